#pragma once
// The fixed neutral colours (0xRRGGBB), the same under every theme.
#include <cstdint>

namespace kit::ui::palette {

inline constexpr uint32_t background = 0x121110;    // view background rgb(18, 17, 16)
inline constexpr uint32_t keyFace = 0x2A2724;       // rgb(42, 39, 36)
inline constexpr uint32_t keyFaceHover = 0x34302C;  // rgb(52, 48, 44)
inline constexpr uint32_t nearBlack = 0x050505;     // help panel, help dimming, dark logo background
inline constexpr uint32_t helpBorder = 0x2F2B28;    // rgb(47, 43, 40)
inline constexpr uint32_t brightText = 0xECE7E1;    // rgb(236, 231, 225)
inline constexpr uint32_t dimText = 0x9B948B;       // rgb(155, 148, 139)
inline constexpr uint32_t grip = 0x7A736B;          // resize grip rgb(122, 115, 107)
inline constexpr uint32_t makerMark = 0xF37E63;     // rgb(243, 126, 99)

inline constexpr float helpDimAlpha = 0.62F;

}  // namespace kit::ui::palette
