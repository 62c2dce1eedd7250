// A DLL built the wrong way on purpose: the compiler runtime linked dynamically and one
// export too many. The table check must reject it.
#include <string>

extern "C" __declspec(dllexport) const int clap_entry = 1;

extern "C" __declspec(dllexport) int extra_export(const char* text) {
  return static_cast<int>(std::string(text).size());
}
