#include "tools/vst3host/ModuleInfo.h"

#include <cstdio>
#include <sstream>

namespace kit::vst3host {

using namespace Steinberg;

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string subCategoryList(const std::string& joined) {
  std::string out = "[";
  size_t start = 0;
  while (start <= joined.size() && !joined.empty()) {
    const size_t bar = joined.find('|', start);
    const std::string part = joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    out += (out.size() > 1 ? ", " : "") + quoted(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out + "]";
}

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string uidText(const Steinberg::TUID bytes, bool dashed) {
#if defined(_WIN32)
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  std::string text;
  char hex[3];
  for (int i = 0; i < 16; ++i) {
    if (dashed && (i == 4 || i == 6 || i == 8 || i == 10)) text += '-';
    std::snprintf(hex, sizeof hex, "%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(bytes[order[i]])));
    text += hex;
  }
  return text;
}

std::string moduleInfoJson(const Vst3Module& module) {
  IPluginFactory* factory = module.factory();
  PFactoryInfo info{};
  if (factory->getFactoryInfo(&info) != kResultOk) return {};
  IPluginFactory2* factory2 = module.factoryAs<IPluginFactory2>();
  if (!factory2) return {};

  std::ostringstream classes;
  std::string firstName, firstVersion;
  const int32 count = factory->countClasses();
  for (int32 i = 0; i < count; ++i) {
    PClassInfo2 c{};
    if (factory2->getClassInfo2(i, &c) != kResultOk) {
      factory2->release();
      return {};
    }
    if (i == 0) {
      firstName = c.name;
      firstVersion = c.version;
    }
    classes << (i ? ",\n" : "") << "    {\n"
            << "      \"CID\": " << quoted(uidText(c.cid, false)) << ",\n"
            << "      \"Category\": " << quoted(c.category) << ",\n"
            << "      \"Name\": " << quoted(c.name) << ",\n"
            << "      \"Vendor\": " << quoted(c.vendor) << ",\n"
            << "      \"Version\": " << quoted(c.version) << ",\n"
            << "      \"SDKVersion\": " << quoted(c.sdkVersion) << ",\n"
            << "      \"Sub Categories\": " << subCategoryList(c.subCategories) << ",\n"
            << "      \"Class Flags\": " << c.classFlags << ",\n"
            << "      \"Cardinality\": " << c.cardinality << ",\n"
            << "      \"Snapshots\": []\n"
            << "    }";
  }
  factory2->release();

  std::ostringstream json;
  json << "{\n"
       << "  \"Name\": " << quoted(firstName) << ",\n"
       << "  \"Version\": " << quoted(firstVersion) << ",\n"
       << "  \"Factory Info\": {\n"
       << "    \"Vendor\": " << quoted(info.vendor) << ",\n"
       << "    \"URL\": " << quoted(info.url) << ",\n"
       << "    \"E-Mail\": " << quoted(info.email) << ",\n"
       << "    \"Flags\": {\n"
       << "      \"Unicode\": " << boolText(info.flags & PFactoryInfo::kUnicode) << ",\n"
       << "      \"Classes Discardable\": " << boolText(info.flags & PFactoryInfo::kClassesDiscardable)
       << ",\n"
       << "      \"Component Non Discardable\": "
       << boolText(info.flags & PFactoryInfo::kComponentNonDiscardable) << "\n"
       << "    }\n"
       << "  },\n"
       << "  \"Compatibility\": [],\n"
       << "  \"Classes\": [\n"
       << classes.str() << "\n  ]\n"
       << "}\n";
  return json.str();
}

}  // namespace kit::vst3host
