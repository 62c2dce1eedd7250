// vst3-moduleinfo <module or bundle> <moduleinfo.json>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/vst3host/ModuleInfo.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vst3-moduleinfo <module or bundle> <moduleinfo.json>\n");
    return 2;
  }
  std::string error;
  auto module = kit::vst3host::Vst3Module::load(argv[1], error);
  if (!module) {
    std::fprintf(stderr, "vst3-moduleinfo: %s\n", error.c_str());
    return 1;
  }
  const std::string json = kit::vst3host::moduleInfoJson(*module);
  std::ofstream out(argv[2], std::ios::binary);
  if (json.empty() || !(out << json) || !out.flush()) {
    std::fprintf(stderr, "vst3-moduleinfo: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
