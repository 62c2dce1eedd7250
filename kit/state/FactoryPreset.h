#pragma once
#include <string_view>

namespace kit {

// A preset built into the product (kit::Plugin::factoryPresets).
struct FactoryPreset {
  std::string_view name;
  std::string_view category;
  std::string_view stateText;  // a complete state text
};

}  // namespace kit
