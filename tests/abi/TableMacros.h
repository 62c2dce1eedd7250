#pragma once

// Turns the SharedLayout.inc lines into AbiEntry rows. Include after the CLAP
// headers, then include SharedLayout.inc inside a braced initializer list.

#include <cstddef>
#include <string>
#include <typeinfo>

#include "AbiTable.h"

// The type of a field, spelled by the compiler's type mangling, so two translation
// units agree exactly when the declared types (function signatures included) agree.
#define ABI_FIELD_TYPE(S, f) typeid(decltype(static_cast<S*>(nullptr)->f)).name()

#define ABI_STRUCT(S) {#S " sizeof", std::to_string(sizeof(S))}, {#S " alignof", std::to_string(alignof(S))},
#define ABI_FIELD(S, f) \
  {#S "." #f " offset", std::to_string(offsetof(S, f))}, {#S "." #f " type", ABI_FIELD_TYPE(S, f)},
// Unary + turns an enumerator into its promoted integer type, which anonymous enums
// of both translation units share.
#define ABI_ENUM(X) {#X, std::to_string(+(X))}, {#X " type", typeid(+(X)).name()},
#define ABI_OBJECT(X) {#X, std::to_string(X)}, {#X " type", typeid(X).name()},
#define ABI_TEXT(X) {#X, std::string(X)}, {#X " sizeof", std::to_string(sizeof(X))},
