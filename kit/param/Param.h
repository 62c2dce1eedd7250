#pragma once
// The parameter model: constant Param records described by a product, and the ParamSet
// that holds one current plain value per record.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

namespace kit {

// Stored in every Param record; selects the value text format and stepping.
enum class Unit : uint32_t {
  number = 0,
  decibels = 1,
  percent = 2,
  hertz = 3,
  milliseconds = 4,
  pan = 5,
  toggle = 6,  // stepped: 0 or 1
  choice = 7,  // stepped: index into labels
};

// One parameter, described once by the product. Values are plain (Hz, %, dB, 0/1).
struct Param {
  uint32_t id = 0;             // CLAP parameter id
  std::string_view key = {};   // name in the state text; never changes once released
  std::string_view name = {};  // display name for host and editor
  Unit unit = Unit::number;
  double min = 0.0;
  double max = 1.0;
  double def = 0.0;
  std::span<const std::string_view> labels = {};  // texts of a choice's values 0, 1, 2, ...
  bool logarithmic = false;                       // normalisation is logarithmic (needs min > 0)
  bool infAtMin = false;                          // decibels: the minimum means silence
  std::string_view help = {};                     // the editor's help line
  bool hidden = false;                            // hidden from the host and not automatable
  bool modulatable = false;                       // the host may offset it (continuous ones only)
  // What a state text without the key means: NaN leaves the current value, a number
  // sets it (a control added later, whose older states mean it off).
  double absent = std::numeric_limits<double>::quiet_NaN();

  constexpr bool stepped() const { return unit == Unit::toggle || unit == Unit::choice; }
  // Limits to min..max; toggle and choice round halves away from zero. NaN stays NaN.
  double clampValue(double x) const;
  double toNormalized(double x) const;
  double fromNormalized(double n) const;
  // Whether a display record maps values differently from this one.
  bool sameMapping(const Param& other) const;
};

// The product's table and its current values. Each value is read and written whole with
// relaxed atomics: main thread (host queries, editor, state) and audio thread (events,
// DSP) share them without ordering between parameters. The modulation offsets follow
// the same rule.
class ParamSet {
public:
  explicit ParamSet(std::span<const Param> table);

  std::span<const Param> table() const { return table_; }
  size_t count() const { return table_.size(); }
  // Constant time when ids equal their table index, linear otherwise; -1 when unknown.
  ptrdiff_t indexOf(uint32_t id) const;
  const Param* lookup(uint32_t id) const;

  double value(size_t index) const { return values_[index].load(std::memory_order_relaxed); }
  // Stores clampValue(x). Unknown ids and NaN are refused (false); the old value stays.
  bool set(uint32_t id, double x);
  bool setAt(size_t index, double x);

  // The host's modulation: an offset in plain units per parameter, added to the value
  // and clamped to the range, never saved and never sent back to the host. Written on
  // the audio thread (process, and the params flush, which never runs at the same time);
  // the editor only reads it, to show what the parameter plays at. Refused (false) for
  // unknown ids, NaN and parameters that are not modulatable or are stepped.
  bool setOffset(uint32_t id, double amount);
  void clearOffsets();
  double offset(size_t index) const { return offsets_[index].load(std::memory_order_relaxed); }
  double modulated(size_t index) const {
    const double o = offset(index);
    return o == 0.0 ? value(index) : table_[index].clampValue(value(index) + o);
  }

private:
  std::span<const Param> table_;
  std::unique_ptr<std::atomic<double>[]> values_;
  std::unique_ptr<std::atomic<double>[]> offsets_;
};

}  // namespace kit
