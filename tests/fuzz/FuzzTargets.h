#pragma once
// The fuzz targets: each takes one input and aborts when an invariant breaks. libFuzzer
// drives them (LibFuzzerEntry.cpp, one program per target); ReplayTest.cpp runs every
// file of their corpora in an ordinary test.
#include <cstddef>
#include <cstdint>

namespace kit::fuzz {

// A state text through qor::Dunlo's loadState: an accepted text leaves finite values in
// range, and save, load, save gives the same bytes.
int state(const uint8_t* data, size_t size);
// Byte 0 is the length of a preset name, the rest a file text: the name's path stays in
// the folder, the favourites reader and the preset text reader keep their invariants.
int presetPath(const uint8_t* data, size_t size);
// Byte 0 picks a parameter of every unit kind, the rest is typed text: parseValue gives
// nothing or a finite value in range.
int valueText(const uint8_t* data, size_t size);

// Prints `what` and aborts when `ok` is false.
void require(bool ok, const char* what);

}  // namespace kit::fuzz
