#pragma once

#include <cstdint>

#include "product/dsp/ParamList.h"

namespace qor {

// The product's parameter ids, equal to their index in its parameter table
// (ParamList.h). Keys and ids are stored in every saved project and preset, so none ever
// changes.
enum ParamId : std::uint32_t {
#define QOR_PARAM_ID(id, field, ...) field = id,
  QOR_DUNLO_PARAMS(QOR_PARAM_ID)
#undef QOR_PARAM_ID
};

#define QOR_PARAM_ONE(...) +1
inline constexpr std::uint32_t paramCount = 0 QOR_DUNLO_PARAMS(QOR_PARAM_ONE);
#undef QOR_PARAM_ONE

// The parameters' defaults by id.
inline constexpr double paramDefaults[paramCount] = {
#define QOR_PARAM_DEFAULT(id, field, key, name, unit, min, max, def, ...) def,
    QOR_DUNLO_PARAMS(QOR_PARAM_DEFAULT)
#undef QOR_PARAM_DEFAULT
};

// The plain parameter values the signal path reads, one field per parameter, in the
// product's units (Hz, %, dB, toggles as 0/1); a default one holds the defaults.
struct ParamValues {
#define QOR_PARAM_FIELD(id, field, ...) double field = paramDefaults[id];
  QOR_DUNLO_PARAMS(QOR_PARAM_FIELD)
#undef QOR_PARAM_FIELD
};

// The field of each parameter, indexed by its id: what ties a parameter to the value the
// engine reads.
inline constexpr double ParamValues::*const paramField[paramCount] = {
#define QOR_PARAM_MEMBER(id, field, ...) &ParamValues::field,
    QOR_DUNLO_PARAMS(QOR_PARAM_MEMBER)
#undef QOR_PARAM_MEMBER
};

// The ids in row order: appended rows take the next id, and a row put in between, or an
// id given twice, would renumber what is stored.
inline constexpr std::uint32_t rowIds[paramCount] = {
#define QOR_PARAM_ROW_ID(id, ...) id,
    QOR_DUNLO_PARAMS(QOR_PARAM_ROW_ID)
#undef QOR_PARAM_ROW_ID
};
constexpr bool idsAreIndices() {
  for (std::uint32_t i = 0; i < paramCount; ++i)
    if (rowIds[i] != i) return false;
  return true;
}
static_assert(idsAreIndices());
constexpr bool everyIdHasItsField() {
  for (std::uint32_t id = 0; id < paramCount; ++id)
    if (paramField[id] == nullptr) return false;
  return true;
}
static_assert(everyIdHasItsField());
static_assert(sizeof(ParamValues) == paramCount * sizeof(double), "one field per parameter, nothing else");

}  // namespace qor
