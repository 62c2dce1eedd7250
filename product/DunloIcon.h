#pragma once
// The product's icon: a loudspeaker (commands 1-7, the body) with two sound waves
// (8-9 and 10-11, open arcs), in unit coordinates. Always drawn stroked.
#include "kit/glyph/Glyph.h"

#include <array>

namespace qor {

inline constexpr std::array<kit::glyph::GlyphCommand, 11> dunloIcon{{
    {kit::glyph::move, 0.08F, 0.37F},
    {kit::glyph::line, 0.22F, 0.37F},
    {kit::glyph::line, 0.42F, 0.14F},
    {kit::glyph::line, 0.42F, 0.86F},
    {kit::glyph::line, 0.22F, 0.63F},
    {kit::glyph::line, 0.08F, 0.63F},
    {kit::glyph::line, 0.08F, 0.37F},
    {kit::glyph::move, 0.58F, 0.32F},
    {kit::glyph::quadratic, 0.58F, 0.68F, 0.70F, 0.50F},
    {kit::glyph::move, 0.73F, 0.16F},
    {kit::glyph::quadratic, 0.73F, 0.84F, 0.96F, 0.50F},
}};

} // namespace qor
