#include "GlTest.h"

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

using namespace kit::ui;

namespace {
constexpr uint32_t black = 0x000000FF;
// The product's colours: a theme unlike the default in every field.
constexpr Theme productTheme{"product", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110};

// The current theme is held by address, as the Themes test checks, so a local theme left current
// would dangle. The destructor also runs when an ASSERT leaves the test early.
struct ThemeGuard {
  ~ThemeGuard() { setCurrentTheme(nullptr); }
};

// Bounding box of the ink in an image: {left, top, right, bottom}, inclusive.
struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;
};
// Rows are scanned from the top, so the first inked row is the top and the last one seen is the
// bottom; left and right need comparisons because x restarts on each row. Ink at (5, 2) and (3, 4)
// gives {3, 2, 5, 4}; a blank image keeps -1 in all four.
Ink ink(const Image& image) {
  Ink box;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.inked(x, y, black)) {
        if (box.left < 0 || x < box.left) box.left = x;
        if (box.top < 0) box.top = y;
        box.right = std::max(box.right, x);
        box.bottom = y;
      }
  return box;
}
}  // namespace

TEST(Upper, MapsAsciiLettersOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The bytes C3 A9 are one accented letter in UTF-8 and must pass through unchanged, as must
  // bytes that are not valid UTF-8.
  for (const Case& c : {Case{"knob", "KNOB"}, Case{"Mix 50%", "MIX 50%"}, Case{"", ""},
                        Case{"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"}, Case{"\xFF\x80z", "\xFF\x80Z"}})
    EXPECT_EQ(upper(c.in), c.out);
}

TEST(Geometry, RectContainsItsTopLeftEdgesOnly) {
  // Position then size: x runs from 10 up to 40 and y from 20 up to 60, with 40 and 60 themselves
  // outside.
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_TRUE(r.contains({39.9F, 59.9F}));
  EXPECT_FALSE(r.contains({40, 30}));
  EXPECT_FALSE(r.contains({20, 60}));
  EXPECT_FALSE(r.contains({9.9F, 30}));
  // The face is the key without its 2-pixel lip: 40 - 2 = 38.
  EXPECT_EQ(faceRect(r).h, 38.0F);
}

TEST(Themes, WithoutAThemeTheDefaultIsCurrent) {
  EXPECT_EQ(&currentTheme(), kit::findTheme(kit::defaultThemeName));
  EXPECT_EQ(currentTheme().accent, 0xA4A4A4U);
  const Theme other{"test", 1, 2, 3, 4, 5};
  setCurrentTheme(&other);
  EXPECT_EQ(&currentTheme(), &other);
  // Must happen before the local theme goes out of scope, since its address is what is current.
  setCurrentTheme(nullptr);
  EXPECT_EQ(&currentTheme(), &defaultTheme());
}

using Draw = GlTest;

TEST_F(Draw, RoundedRectRadiusIsLimitedByTheShorterSide) {
  // A negative radius selects the reference: NanoVG's own rounded rectangle with radius 2, half of
  // the height 4.
  const auto fill = [&](float radius) {
    return render(30, 10,
                  [&](NVGcontext* v) {
                    if (radius < 0) {
                      nvgBeginPath(v);
                      nvgRoundedRect(v, 2, 3, 20, 4, 2);
                    } else {
                      roundedRect(v, {2, 3, 20, 4}, radius);
                    }
                    nvgFillColor(v, nvgRGB(255, 255, 255));
                    nvgFill(v);
                  })
        .rgba;
  };
  EXPECT_EQ(fill(3), fill(-1)) << "radius 3 on a 4-high rectangle must draw as radius 2";
  // Shows that the byte comparison can tell two radii apart, so the equality above is not trivial.
  EXPECT_NE(fill(1), fill(-1));
}

TEST_F(Draw, KeysUseTheCurrentThemeWhenActiveAndNeutralFacesOtherwise) {
  ThemeGuard guard;
  const Theme product = productTheme;
  struct Case {
    const Theme* theme;
    bool active, hovered;
    uint32_t face;
  };
  // Hover changes the face only while the key is inactive; an active key shows the accent either
  // way.
  const Case cases[] = {
      {&product, true, false, product.accent},        {&product, true, true, product.accent},
      {&product, false, true, palette::keyFaceHover}, {&product, false, false, palette::keyFace},
      {nullptr, true, false, defaultTheme().accent},  // no theme keeps the default
  };
  for (const Case& c : cases) {
    setCurrentTheme(c.theme);
    // The empty label keeps text off the probed column. On this 30-high key the face is rows 0 to
    // 27 and the lip rows 28 and 29.
    const Image image = render(80, 30, [&](NVGcontext* v) {
      drawKey(v, {0, 0, 80, 30}, "", c.active, c.hovered);
    });
    EXPECT_TRUE(near(image.rgb(40, 5), c.face)) << std::hex << image.rgb(40, 5) << " want " << c.face;
    // The 2-pixel lip at the bottom is the mean of the key face and near black.
    EXPECT_TRUE(near(image.rgb(40, 29), 0x171615)) << std::hex << image.rgb(40, 29);
    EXPECT_TRUE(near(image.rgb(40, 28), 0x171615));
    EXPECT_TRUE(near(image.rgb(40, 27), c.face));
  }
}

TEST_F(Draw, KeyLabelsAreCentredOnTheFaceInTheStateColour) {
  ThemeGuard guard;
  setCurrentTheme(&productTheme);
  for (const bool active : {true, false}) {
    const Image image = render(120, 32, [&](NVGcontext* v) {
      drawKey(v, {0, 0, 120, 32}, "ab", active, false);
    });
    const Image face = render(120, 32, [&](NVGcontext* v) {
      drawKey(v, {0, 0, 120, 32}, "", active, false);
    });
    // Ink that differs from the bare key is the label.
    Image diff = image;
    for (size_t i = 0; i < diff.rgba.size(); i += 4)
      if (std::equal(&image.rgba[i], &image.rgba[i + 4], &face.rgba[i])) {
        // Pixels the label did not touch become opaque black, the background that ink() ignores.
        diff.rgba[i] = diff.rgba[i + 1] = diff.rgba[i + 2] = 0;
        diff.rgba[i + 3] = 255;
      }
    const Ink label = ink(diff);
    // Stops here when no label was drawn, because the -1 markers would make the centre sums
    // meaningless.
    ASSERT_GE(label.left, 0);
    // The edges are inclusive, so 1 is added before halving: ink in columns 50 to 69 has its
    // centre at 60.
    EXPECT_NEAR((label.left + label.right + 1) / 2.0, 60.0, 1.5);
    // The centre is that of the face, (32 - 2) / 2 = 15, not the 16 of the whole key.
    EXPECT_NEAR((label.top + label.bottom + 1) / 2.0, 15.0, 1.5);
    const float width = labelWidth(vg, "ab");
    EXPECT_NEAR(label.right + 1 - label.left, width, 3.0);
  }
}

TEST_F(Draw, LabelsAreUpperCaseMonoMediumWithSpacingThatIsSetBack) {
  EXPECT_FLOAT_EQ(labelWidth(vg, "mix"), labelWidth(vg, "MIX"));
  const float spaced = textWidth(vg, "MIX", fonts::monoMedium, 11.0F, 1.0F);
  EXPECT_FLOAT_EQ(labelWidth(vg, "mix"), spaced);
  // Measured without a spacing argument right after a spaced call, so it comes out narrower only
  // if that call's spacing did not stick.
  EXPECT_LT(textWidth(vg, "MIX", fonts::monoMedium, 11.0F), spaced) << "letter spacing left set";

  // A lower-case word is drawn in capitals: the same ink as the upper-case word.
  const auto label = [&](const char* text) {
    return render(60, 20,
                  [&](NVGcontext* v) {
                    drawLabel(v, 4, 4, text, nvgRGB(255, 255, 255), NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
                  })
        .rgba;
  };
  EXPECT_EQ(label("mix"), label("MIX"));
  // drawText gets the same face, size and spacing but keeps the case, so the difference comes from
  // the capitals alone.
  EXPECT_NE(label("mix"), render(60, 20, [&](NVGcontext* v) {
                            drawText(v, 4, 4, "mix", fonts::monoMedium, 11, nvgRGB(255, 255, 255),
                                     NVG_ALIGN_LEFT | NVG_ALIGN_TOP, 1);
                          }).rgba);
}

TEST_F(Draw, FitTextCutsWholeCharactersAndEndsWithAnEllipsis) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const float em = textWidth(vg, "M", fonts::mono, 12.0F);  // every character of the mono face
  const struct {
    const char* text;
    float width;  // in characters of the mono face
    const char* fitted;
  } cases[] = {
      {"Deep Sub Lift", 13.0F, "Deep Sub Lift"},             // fits exactly
      {"Deep Sub Lift", 12.5F, "Deep Sub Li\xE2\x80\xA6"},   // cut
      {"Deep Sub Lift", 6.0F, "Deep\xE2\x80\xA6"},           // no space before the ellipsis
      {"B\xC3\xA4sse warm", 3.2F, "B\xC3\xA4\xE2\x80\xA6"},  // a two-byte character kept whole
      {"Bass", 1.0F, "\xE2\x80\xA6"},                        // only the ellipsis
      {"Bass", 0.5F, ""},                                    // not even that
      {"", 0.0F, ""},
  };
  for (const auto& c : cases) {
    const std::string fitted = fitText(vg, c.text, fonts::mono, 12.0F, c.width * em + 0.01F);
    EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
    EXPECT_LE(textWidth(vg, fitted, fonts::mono, 12.0F), c.width * em + 0.01F) << c.text;
  }
  // A name in Chinese (wider characters from a system face) is cut between characters.
  const std::string chinese = "\xE4\xBD\x8E\xE9\x9F\xB3\xE4\xBD\x8E\xE9\x9F\xB3";
  const float whole = textWidth(vg, chinese, fonts::mono, 12.0F);
  const std::string cut = fitText(vg, chinese, fonts::mono, 12.0F, whole - 1.0F);
  ASSERT_GE(cut.size(), 3U + ellipsis.size());
  EXPECT_EQ(cut.substr(cut.size() - ellipsis.size()), ellipsis);
  EXPECT_EQ((cut.size() - ellipsis.size()) % 3, 0U) << "cut inside a character";
}

TEST_F(Draw, DrawTextReturnsTheAdvanceAndAlignsRight) {
  const float width = textWidth(vg, "Bass", fonts::text, 13.0F);
  float advance = 0;
  const Image image = render(100, 24, [&](NVGcontext* v) {
    advance = drawText(v, 90, 4, "Bass", fonts::text, 13.0F, nvgRGB(255, 255, 255),
                       NVG_ALIGN_RIGHT | NVG_ALIGN_TOP);
  });
  // The returned value is the x where the text ends, not its width: 90 here, although the word
  // starts well to the left.
  EXPECT_NEAR(advance, 90.0F, 0.01F) << "right-aligned text ends at x";
  const Ink box = ink(image);
  EXPECT_LE(box.right, 90);
  EXPECT_NEAR(box.right + 1 - box.left, width, 2.5);
}

TEST_F(Draw, LedsGlowWhenLitInTheAccent) {
  ThemeGuard guard;
  const Theme& product = productTheme;
  setCurrentTheme(&product);
  const Image lit = render(30, 30, [&](NVGcontext* v) { drawLed(v, {15, 15}, true); });
  const Image unlit = render(30, 30, [&](NVGcontext* v) { drawLed(v, {15, 15}, false); });
  EXPECT_TRUE(near(lit.rgb(15, 15), product.accent));
  EXPECT_TRUE(near(unlit.rgb(15, 15), product.accentDark));
  // Glow between radius 4 and 10, fading outwards; none beyond.
  EXPECT_TRUE(lit.inked(15 + 6, 15, black));
  // Shifting 0xRRGGBBAA right by 24 leaves the red channel, which on a black background serves as
  // the strength of the glow.
  EXPECT_GT(lit.at(15 + 5, 15) >> 24, lit.at(15 + 8, 15) >> 24);
  EXPECT_FALSE(lit.inked(15 + 11, 15, black));
  EXPECT_FALSE(unlit.inked(15 + 6, 15, black));
}

TEST_F(Draw, GlowStrokeWidensTheInkByTheGlow) {
  const auto widthOfInk = [&](float glow) {
    const Image image = render(100, 60, [&](NVGcontext* v) {
      nvgBeginPath(v);
      nvgMoveTo(v, 10, 30);
      nvgLineTo(v, 90, 30);
      glowStroke(v, nvgRGB(255, 255, 255), 4.0F, glow);
    });
    const Ink box = ink(image);
    EXPECT_TRUE(near(image.rgb(50, 30), 0xFFFFFF)) << "the core stroke is drawn as given";
    // Counts inked rows, which is the stroke's width because the line is horizontal.
    return box.bottom + 1 - box.top;
  };
  EXPECT_NEAR(widthOfInk(0.0F), 4, 1);
  // With width 4 and glow 1 this is (8 + 1) x 4 = 36 rows, 18 each side of y = 30, which still
  // fits the 60-high image.
  EXPECT_NEAR(widthOfInk(1.0F), 36, 2);  // (8 glow + 1) x width
}

TEST_F(Draw, MakerMarkFillsItsFourShapes) {
  const Image image = render(48, 48, [&](NVGcontext* v) { drawMakerMark(v, {0, 0}, 48); });
  const float s = 4.0F;  // 48 / 12
  // Shape positions are in twelfths of the mark and are cut down to whole pixels: 3.3 x 4 = 13.2
  // reads pixel 13.
  const auto probe = [&](float x, float y) { return image.rgb(static_cast<int>(x), static_cast<int>(y)); };
  EXPECT_TRUE(near(probe(3.3F * s, 3.3F * s), palette::makerMark));  // square
  EXPECT_TRUE(near(probe(8.0F * s, 3.0F * s), palette::makerMark));  // quarter disc
  EXPECT_TRUE(near(probe(3.3F * s, 8.7F * s), palette::makerMark));  // disc
  EXPECT_TRUE(near(probe(8.7F * s, 8.7F * s), palette::makerMark));  // rounded square
  EXPECT_FALSE(image.inked(static_cast<int>(0.5F * s), static_cast<int>(0.5F * s), black));
  EXPECT_FALSE(
      image.inked(static_cast<int>(6.0F * s), static_cast<int>(0.5F * s), black));  // above the quarter disc
}
