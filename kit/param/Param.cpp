/*
 * Maps plain parameter values to and from 0..1 and keeps current values and modulation offsets in
 * two atomic arrays that share the table's indices. Access by id first resolves the index; values
 * are clamped before they are stored, while offsets are stored as given and limited only when
 * combined with a value.
 */
#include "kit/param/Param.h"

#include <algorithm>
#include <cmath>

namespace kit {

double Param::clampValue(double x) const {
  if (std::isnan(x)) return x;
  x = std::clamp(x, min, max);
  if (stepped()) x = std::round(x);  // std::round: halves away from zero
  return x;
}

double Param::toNormalized(double x) const {
  const double v = clampValue(x);
  // An empty range has no span to divide by, so it maps to 0, as NaN does.
  if (std::isnan(v) || !(max > min)) return 0.0;
  // Equal ratios take equal distances: with 20 to 20000, 200 gives log 10 / log 1000, about 0.333.
  if (logarithmic && min > 0.0) return std::log(v / min) / std::log(max / min);
  return (v - min) / (max - min);
}

double Param::fromNormalized(double n) const {
  if (std::isnan(n)) n = 0.0;
  n = std::clamp(n, 0.0, 1.0);
  // The inverse: 0.5 over 20 to 20000 gives about 632.5. Clamping again catches rounding past the
  // limits and snaps stepped parameters.
  if (logarithmic && min > 0.0) return clampValue(min * std::pow(max / min, n));
  return clampValue(min + (max - min) * n);
}

bool Param::sameMapping(const Param& other) const {
  return min == other.min && max == other.max && logarithmic == other.logarithmic;
}

// The table is viewed, not copied, so it must outlive the set.
ParamSet::ParamSet(std::span<const Param> table)
    : table_(table),
      values_(std::make_unique<std::atomic<double>[]>(table.size())),
      offsets_(std::make_unique<std::atomic<double>[]>(table.size())) {
  for (size_t i = 0; i < table.size(); ++i) {
    values_[i].store(table[i].def, std::memory_order_relaxed);
    offsets_[i].store(0.0, std::memory_order_relaxed);
  }
}

ptrdiff_t ParamSet::indexOf(uint32_t id) const {
  if (id < table_.size() && table_[id].id == id) return static_cast<ptrdiff_t>(id);
  for (size_t i = 0; i < table_.size(); ++i)
    if (table_[i].id == id) return static_cast<ptrdiff_t>(i);
  return -1;
}

const Param* ParamSet::lookup(uint32_t id) const {
  const ptrdiff_t i = indexOf(id);
  return i < 0 ? nullptr : &table_[static_cast<size_t>(i)];
}

bool ParamSet::set(uint32_t id, double x) {
  const ptrdiff_t i = indexOf(id);
  return i >= 0 && setAt(static_cast<size_t>(i), x);
}

bool ParamSet::setAt(size_t index, double x) {
  // NaN is refused here because clamping would let it through into the stored value.
  if (index >= table_.size() || std::isnan(x)) return false;
  values_[index].store(table_[index].clampValue(x), std::memory_order_relaxed);
  return true;
}

bool ParamSet::setOffset(uint32_t id, double amount) {
  const ptrdiff_t i = indexOf(id);
  if (i < 0 || std::isnan(amount)) return false;
  const Param& param = table_[static_cast<size_t>(i)];
  if (!param.modulatable || param.stepped()) return false;
  offsets_[static_cast<size_t>(i)].store(amount, std::memory_order_relaxed);
  return true;
}

void ParamSet::clearOffsets() {
  for (size_t i = 0; i < table_.size(); ++i) offsets_[i].store(0.0, std::memory_order_relaxed);
}

}  // namespace kit
