#include "tools/dunlo/Command.h"

namespace kit::dunlo {

std::span<const Command> commands() {
  static const Command table[] = {
      {"info", "[path]",
       "print what a host sees: descriptor, ports, latency and every parameter",
       {"plugin-id", "sample-rate"}, runInfo},
  };
  return table;
}

} // namespace kit::dunlo
