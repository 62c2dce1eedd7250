#include "GlTest.h"

#include "kit/assets/fonts/FontData.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace fonts = kit::ui::fonts;
using kit::ui::textWidth;

namespace {
// Glyph index 0 is the TrueType "missing glyph", so any other index means the character is
// present. Data that does not parse counts as not having it.
bool hasGlyph(const unsigned char* font, int codepoint) {
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font, stbtt_GetFontOffsetForIndex(font, 0))) return false;
  return stbtt_FindGlyphIndex(&info, codepoint) != 0;
}

struct Face {
  const unsigned char* data;
};
const Face faces[] = {{kit::assets::SpaceGrotesk_400Regular}, {kit::assets::SpaceGrotesk_500Medium},
                      {kit::assets::SpaceGrotesk_700Bold},    {kit::assets::JetBrainsMono_400Regular},
                      {kit::assets::JetBrainsMono_500Medium}, {kit::assets::IBMPlexSans_400Regular},
                      {kit::assets::IBMPlexSans_500Medium}};

// Leftmost and rightmost inked columns of an image (-1 when blank).
std::pair<int, int> inkColumns(const Image& image) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height; ++y)
      if (image.inked(x, y, 0x000000FF)) {
        if (first < 0) first = x;
        last = x;
        // One inked pixel settles the column, so the rest of it need not be read.
        break;
      }
  return {first, last};
}
}  // namespace

using Fonts = GlTest;

TEST_F(Fonts, SizesAreEmSizes) {
  // Advance of "M" at size 100 in each face, as upstream NanoVG (em-square scale) gives.
  struct Case {
    const char* font;
    float advance;
  };
  // At size 100 the advance reads as hundredths of an em, so 60 is a 0.6 em wide letter.
  for (const Case& c : {Case{fonts::text, 87}, Case{fonts::textMedium, 87}, Case{fonts::mono, 60},
                        Case{fonts::monoMedium, 60}, Case{fonts::fallbackRegular, 81}}) {
    EXPECT_NEAR(textWidth(vg, "M", c.font, 100.0F), c.advance, 1.5F) << c.font;
  }
  // Every face resolved: an unknown name measures nothing.
  for (const char* font : {fonts::text, fonts::textMedium, fonts::textBold, fonts::mono, fonts::monoMedium,
                           fonts::fallbackRegular, fonts::fallbackMedium})
    EXPECT_GT(textWidth(vg, "Dunlo", font, 13.0F), 20.0F) << font;
  // The zero gives the loop above its meaning: a face that failed to load under its name would
  // measure 0 too.
  EXPECT_EQ(textWidth(vg, "Dunlo", "no-such-face", 13.0F), 0.0F);
}

TEST_F(Fonts, MissingCharactersComeFromTheFallback) {
  const char* zhe = "\xD0\x96";  // U+0416 CYRILLIC CAPITAL LETTER ZHE
  // These preconditions make the width checks meaningful: the main faces must lack the character
  // and the fallbacks must have it.
  ASSERT_FALSE(hasGlyph(kit::assets::SpaceGrotesk_400Regular, 0x416));
  ASSERT_FALSE(hasGlyph(kit::assets::SpaceGrotesk_700Bold, 0x416));
  ASSERT_TRUE(hasGlyph(kit::assets::IBMPlexSans_400Regular, 0x416));
  ASSERT_TRUE(hasGlyph(kit::assets::IBMPlexSans_500Medium, 0x416));

  // The regular face falls back to the regular fallback, and the bold face to the medium one.
  EXPECT_FLOAT_EQ(textWidth(vg, zhe, fonts::text, 40.0F), textWidth(vg, zhe, fonts::fallbackRegular, 40.0F));
  EXPECT_FLOAT_EQ(textWidth(vg, zhe, fonts::textBold, 40.0F),
                  textWidth(vg, zhe, fonts::fallbackMedium, 40.0F));

  // And it is drawn with the fallback's outline: the same ink as the fallback face.
  const auto ink = [&](const char* font) {
    return inkColumns(render(80, 60, [&](NVGcontext* v) {
      kit::ui::drawText(v, 10, 10, zhe, font, 40.0F, nvgRGB(255, 255, 255), NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
    }));
  };
  const auto drawn = ink(fonts::text);
  // Also rules out a blank image, where -1 and -1 differ by 0 and two blanks would compare equal
  // below.
  EXPECT_GT(drawn.second - drawn.first, 15);
  EXPECT_EQ(drawn, ink(fonts::fallbackRegular));
}

TEST_F(Fonts, CharactersNoEmbeddedFaceHasComeFromTheSystemFonts) {
  // A name in Chinese: the embedded faces have neither character, so without the system's
  // fonts both draw as the missing-glyph box, like a code point no font has at all.
  const char* name = "\xE4\xBD\x8E\xE9\x9F\xB3";             // U+4F4E U+97F3
  const char* noGlyph = "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD";  // U+10FFFD twice: a box each
  for (const Face& f : faces) ASSERT_FALSE(hasGlyph(f.data, 0x4F4E));
  const auto draw = [&](const char* text, const char* font) {
    return render(120, 60, [&](NVGcontext* v) {
      kit::ui::drawText(v, 5, 10, text, font, 40.0F, nvgRGB(255, 255, 255), NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
    });
  };
  const auto inkedPixels = [](const Image& a) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += a.inked(x, y, 0x000000FF);
    return n;
  };
  const auto differing = [](const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
  };
  const Image bassBefore = draw("Bass", fonts::text);
  const float bassWidth = textWidth(vg, "Bass", fonts::text, 40.0F);
  for (const char* font : {fonts::text, fonts::textMedium, fonts::textBold, fonts::mono, fonts::monoMedium}) {
    const Image drawn = draw(name, font);
    const Image boxes = draw(noGlyph, font);
    EXPECT_GT(inkedPixels(drawn), 200) << font;
    EXPECT_GT(differing(drawn, boxes), 300) << font << ": the name draws as boxes";
    EXPECT_GT(textWidth(vg, name, font, 40.0F), 60.0F) << font;  // two full-width characters
  }
  // Everything the embedded faces cover still comes from them.
  EXPECT_EQ(differing(draw("Bass", fonts::text), bassBefore), 0);
  EXPECT_FLOAT_EQ(textWidth(vg, "Bass", fonts::text, 40.0F), bassWidth);
}

TEST(FontData, LicencesAreEmbeddedWithTheFaces) {
  for (const unsigned char* licence :
       {kit::assets::OFL_SpaceGrotesk, kit::assets::OFL_JetBrainsMono, kit::assets::OFL_IBMPlexSans}) {
    // Built from a bare pointer, so the licence data has to end in a zero byte.
    const std::string text(reinterpret_cast<const char*>(licence));
    EXPECT_NE(text.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
  }
  // Each face is embedded whole and parses as a TrueType font.
  using Face = std::pair<const unsigned char*, std::size_t>;
  for (const auto& [data, size] :
       {Face{kit::assets::SpaceGrotesk_400Regular, kit::assets::SpaceGrotesk_400Regular_size},
        Face{kit::assets::JetBrainsMono_400Regular, kit::assets::JetBrainsMono_400Regular_size},
        Face{kit::assets::IBMPlexSans_500Medium, kit::assets::IBMPlexSans_500Medium_size}}) {
    // A floor on the size, not an exact value, so a badly shortened array fails while a small
    // change in the font does not.
    EXPECT_GT(size, 80000U);
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, data, 0));
  }
}
