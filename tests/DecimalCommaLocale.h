#pragma once
// Switches the process to a locale whose decimal separator is a comma (de_DE.UTF-8, the
// copy the build compiles into its folder when the machine has none) for the lifetime of
// the object, then back to the locale before. Texts meant for files and other programs
// must not change under it; printf's "%f" would write "47,36".
#include <clocale>
#include <cstdlib>
#include <string>

namespace kittest {

class DecimalCommaLocale {
public:
  DecimalCommaLocale() {
#ifdef KIT_TEST_LOCALE_PATH
    setenv("LOCPATH", KIT_TEST_LOCALE_PATH, 1);
#endif
    const char* previous = std::setlocale(LC_ALL, nullptr);
    saved_ = previous ? previous : "C";
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
              std::string(std::localeconv()->decimal_point) == ",";
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // False when no such locale could be set (the test then skips).
  bool active() const { return active_; }

private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace kittest
