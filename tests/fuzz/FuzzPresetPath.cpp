#include <cmath>
#include <string>

#include "kit/param/Param.h"
#include "kit/param/Utf8.h"
#include "kit/state/PresetLibrary.h"
#include "kit/state/PresetName.h"
#include "kit/state/StateText.h"
#include "product/DunloParams.h"
#include "tests/fuzz/FuzzTargets.h"

namespace kit::fuzz {

namespace {

void checkName(std::string_view name) {
  const std::string stem = sanitizePresetName(name);
  require(stem.size() <= kMaxPresetStemBytes, "stem length");
  for (std::string_view rest = stem; !rest.empty();) {
    char32_t c = 0;
    const size_t length = utf8Character(rest, c);
    require(length > 0, "stem is well-formed UTF-8");
    require(c >= 0x20 && (c < 0x7F || c >= 0xA0) &&
                (c >= 0x80 ||
                 std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) == std::string_view::npos),
            "stem characters are portable");
    rest.remove_prefix(length);
  }
  require(stem.empty() ||
              (stem.front() != ' ' && stem.front() != '.' && stem.back() != ' ' && stem.back() != '.'),
          "stem trimmed");
  require(sanitizePresetName(stem) == stem, "a stem is its own stem");
  if (stem.empty()) return;
  const std::filesystem::path folder = "/presets/com.example.dunlo";
  const std::filesystem::path path = PresetLibrary(folder).presetPath(name);
  require(path.parent_path() == folder, "the path stays in the folder");
  require(path.filename() == stem + ".txt", "the file is the stem");
  require(path.lexically_normal() == path, "no dot components");
}

void checkFavourites(std::string_view text) {
  const auto names = readFavouritesText(text);
  for (const std::string& name : names) require(!name.empty() && !hasControlByte(name), "favourite name");
  require(readFavouritesText(writeFavouritesText(names)) == names, "favourites round trip");
}

void checkPresetText(std::string_view text) {
  ParamSet params(qor::dunloParams());
  std::vector<StateNumber> numbers;
  std::vector<StateString> strings;
  if (!readStateText(text, params, numbers, &strings)) return;
  for (size_t i = 0; i < params.count(); ++i) {
    const double value = params.value(i);
    require(std::isfinite(value) && value >= params.table()[i].min && value <= params.table()[i].max,
            "preset parameter in range");
  }
  // Text values are written raw: one that ends in a carriage return loses it on reading
  // (a line end), so only the values the format can hold must survive.
  std::erase_if(strings,
                [](const StateString& entry) { return !entry.value.empty() && entry.value.back() == '\r'; });
  const std::string written = writeStateText(params, {}, strings);
  ParamSet again(qor::dunloParams());
  std::vector<StateString> readBack;
  require(readStateText(written, again, numbers, &readBack), "a written preset reads");
  require(writeStateText(again, {}, readBack) == written, "write, read, write gives the same bytes");
}

}  // namespace

int presetPath(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view name = input.substr(0, data[0]);
  const std::string_view text = input.substr(name.size());
  checkName(name);
  checkFavourites(text);
  checkPresetText(text);
  return 0;
}

}  // namespace kit::fuzz
