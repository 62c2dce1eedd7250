#pragma once
// The product's icon as its table gives it, for the kit's drawing and export tests: a
// loudspeaker (commands 1-7) and two waves, in the unit square.
#include "kit/glyph/GlyphCommand.h"

namespace kit::test {

constexpr kit::glyph::Command loudspeakerIcon[] = {
    {kit::glyph::Op::move, 0.08F, 0.37F},
    {kit::glyph::Op::line, 0.22F, 0.37F},
    {kit::glyph::Op::line, 0.42F, 0.14F},
    {kit::glyph::Op::line, 0.42F, 0.86F},
    {kit::glyph::Op::line, 0.22F, 0.63F},
    {kit::glyph::Op::line, 0.08F, 0.63F},
    {kit::glyph::Op::line, 0.08F, 0.37F},
    {kit::glyph::Op::move, 0.58F, 0.32F},
    {kit::glyph::Op::quad, 0.58F, 0.68F, 0.70F, 0.50F},
    {kit::glyph::Op::move, 0.73F, 0.16F},
    {kit::glyph::Op::quad, 0.73F, 0.84F, 0.96F, 0.50F},
};

}  // namespace kit::test
