#include "product/DunloParams.h"

namespace qor {

namespace {

using kit::Param;
using kit::Unit;

// The parameter table, row by row from ParamList.h.
constexpr Param table[paramCount] = {
#define QOR_PARAM_RECORD(id_, field_, key_, name_, unit_, min_, max_, def_, absent_, flags_, labels_, help_) \
  {.id = id_,                                                                                                \
   .key = key_,                                                                                              \
   .name = name_,                                                                                            \
   .unit = Unit::unit_,                                                                                      \
   .min = min_,                                                                                              \
   .max = max_,                                                                                              \
   .def = def_,                                                                                              \
   .labels = labels_,                                                                                        \
   .logarithmic = ((flags_)&paramLog) != 0,                                                                  \
   .infAtMin = ((flags_)&paramOffAtMin) != 0,                                                                \
   .help = help_,                                                                                            \
   .modulatable = ((flags_)&paramModulatable) != 0,                                                          \
   .absent = absent_},
    QOR_DUNLO_PARAMS(QOR_PARAM_RECORD)
#undef QOR_PARAM_RECORD
};

// ParamValues are filled by id from the value slots, which are in table order; the
// defaults are the engine's.
constexpr bool recordsMatchTheEngine() {
  for (uint32_t i = 0; i < paramCount; ++i) {
    if (table[i].id != i || table[i].def != paramDefaults[i]) return false;
    if (table[i].modulatable && table[i].stepped()) return false;  // the host offsets continuous ones only
  }
  return true;
}
static_assert(recordsMatchTheEngine());

}  // namespace

std::span<const kit::Param> dunloParams() { return table; }

}  // namespace qor
