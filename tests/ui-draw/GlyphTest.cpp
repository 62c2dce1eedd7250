/*
 * Checks glyph drawing at three levels: SVG text compared character by character, pen calls
 * recorded as strings, and pixels rendered through NanoVG. drawGlyph scales commands given as
 * fractions of a box into a rectangle and sends them to a Pen, so the same icon can go to SvgPen
 * or RecordingPen. The Icon tests build on GlTest and need a display; the others work on strings
 * alone.
 */
#include "GlTest.h"
#include "LoudspeakerIcon.h"

#include "kit/glyph/Glyph.h"
#include "kit/glyph/NanoVgPen.h"
#include "kit/glyph/SvgCanvas.h"
#include "kit/glyph/SvgDocument.h"
#include "kit/glyph/SvgPen.h"
#include "kit/ui/draw/Draw.h"
#include "tests/DecimalCommaLocale.h"

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace kit::glyph;
using kit::ui::drawIcon;

namespace {
// A reference keeps the array type, which std::size needs below.
constexpr auto& dunloIcon = kit::test::loudspeakerIcon;

// Records every pen call as text.
class RecordingPen final : public Pen {
public:
  std::vector<std::string> calls;
  void moveTo(Point p) override { add("M", {p}); }
  void lineTo(Point p) override { add("L", {p}); }
  void quadTo(Point c, Point e) override { add("Q", {c, e}); }
  void bezierTo(Point c1, Point c2, Point e) override { add("C", {c1, c2, e}); }

private:
  // std::fixed without a precision prints six decimals, so 5 becomes "5.000000". One space
  // precedes each point, and the zero-width check below relies on both.
  void add(const char* op, std::initializer_list<Point> points) {
    std::ostringstream call;
    call << op << std::fixed;
    for (const Point& p : points) call << ' ' << p.x << ',' << p.y;
    calls.push_back(call.str());
  }
};
}  // namespace

TEST(SvgDocument, WritesPointDecimalsUnderACommaLocaleAndEscapesText) {
  const kittest::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale";
  // The output is 1600 x 900 but the coordinates run over 800 x 450, so one unit spans two output
  // pixels.
  SvgDocument doc(1600, 900, 800.0F, 450.0F);
  doc.rect({16.0F, 36.5F, 768.0F, 382.0F}, 4.0F, 0x050505);
  doc.fill("M 1.50 2.00 L 3.25 4.00", 0xEDB793, 0.28F);
  doc.stroke("M 1.50 2.00 L 3.25 4.00", 0x9B948B, 0.8F, 1.25F);
  doc.text({20.0F, 30.0F}, "a<b & \"c\"", {"'JetBrains Mono', monospace", 500, 9.5F}, 0xECE7E1, "end");
  EXPECT_EQ(doc.finish(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1600\" height=\"900\" viewBox=\"0 0 800.00 "
            "450.00\">\n"
            "<rect x=\"16.00\" y=\"36.50\" width=\"768.00\" height=\"382.00\" rx=\"4.00\" fill=\"#050505\" "
            "fill-opacity=\"1.00\"/>\n"
            "<path d=\"M 1.50 2.00 L 3.25 4.00\" fill=\"#edb793\" fill-opacity=\"0.28\"/>\n"
            "<path d=\"M 1.50 2.00 L 3.25 4.00\" fill=\"none\" stroke=\"#9b948b\" stroke-opacity=\"0.80\" "
            "stroke-width=\"1.25\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
            "<text x=\"20.00\" y=\"30.00\" font-family=\"'JetBrains Mono', monospace\" font-weight=\"500\" "
            "font-size=\"9.50\" fill=\"#ece7e1\" text-anchor=\"end\" dominant-baseline=\"central\">"
            "a&lt;b &amp; &quot;c&quot;</text>\n"
            "</svg>\n");
}

// What the pictures rely on: fill and stroke paint the path built since beginPath (a new
// path starts empty), butt caps unless asked, text placed by its middle whatever its
// baseline, and a clip that holds exactly what was drawn between clip and unclip.
TEST(SvgCanvas, PaintsThePathSinceBeginPathAndClipsWhatIsBetween) {
  SvgDocument doc(200, 100, 100.0F, 50.0F);
  // Turns the face name of a canvas font into an SVG family: "mono" gives monospace, any other
  // name sans-serif.
  SvgCanvas svg(doc, [](const char* face, float size) {
    return SvgFont{std::string_view(face) == "mono" ? "monospace" : "sans-serif", 400, size};
  });
  Canvas& canvas = svg;  // as the drawings use it
  Pen& area = canvas.beginPath();
  area.moveTo({1, 2});
  area.lineTo({3, 4});
  canvas.fill(Colour::rgb(0xEDB793, 0.28F));
  canvas.stroke(Colour::rgb(0x9B948B, 0.8F), 1.25F);
  canvas.clip({0, 0, 10, 10});
  // Only this point may appear in the next stroke; leftovers from the first path would show up in
  // its path data.
  canvas.beginPath().moveTo({5, 6});
  // Channels are fractions here: 0.5 becomes 128, hence #ff8000 in the expected text.
  canvas.stroke(Colour{1.0F, 0.5F, 0.0F, 1.0F}, 2.0F, Cap::round);
  canvas.unclip();
  // The written y is the middle of the text: top at 20 with size 11 gives 20 + 5.5 = 25.50, and
  // bottom at 20 with size 10 gives 20 - 5 = 15.00.
  canvas.text({10, 20}, "x", {"mono", 11.0F, TextAlign::right, TextBaseline::top},
              Colour::rgb(0x7A736B, 0.5F));
  canvas.text({10, 20}, "y", {"text", 10.0F, TextAlign::centre, TextBaseline::bottom}, Colour::rgb(0x7A736B));
  const std::string written = doc.finish();
  // Drops the header. The first quote, closing bracket and newline in a row end the opening svg
  // element, because the XML declaration has a question mark before its bracket; the 3 skips those
  // characters.
  const std::string body = written.substr(written.find("\">\n") + 3);
  EXPECT_EQ(
      body,
      "<path d=\"M 1.00 2.00 L 3.00 4.00\" fill=\"#edb793\" fill-opacity=\"0.28\"/>\n"
      "<path d=\"M 1.00 2.00 L 3.00 4.00\" fill=\"none\" stroke=\"#9b948b\" stroke-opacity=\"0.80\" "
      "stroke-width=\"1.25\"/>\n"
      "<clipPath id=\"clip1\"><rect x=\"0.00\" y=\"0.00\" width=\"10.00\" height=\"10.00\"/></clipPath>\n"
      "<g clip-path=\"url(#clip1)\">\n"
      "<path d=\"M 5.00 6.00\" fill=\"none\" stroke=\"#ff8000\" stroke-opacity=\"1.00\" "
      "stroke-width=\"2.00\" "
      "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
      "</g>\n"
      "<text x=\"10.00\" y=\"25.50\" font-family=\"monospace\" font-weight=\"400\" font-size=\"11.00\" "
      "fill=\"#7a736b\" fill-opacity=\"0.50\" text-anchor=\"end\" dominant-baseline=\"central\">x</text>\n"
      "<text x=\"10.00\" y=\"15.00\" font-family=\"sans-serif\" font-weight=\"400\" font-size=\"10.00\" "
      "fill=\"#7a736b\" text-anchor=\"middle\" dominant-baseline=\"central\">y</text>\n"
      "</svg>\n");
}

// Each coordinate is the box origin plus a fraction of its side: the first x is 32 + 0.08 * 192 =
// 47.36.
TEST(SvgPen, TheIconGivesExactlyItsPathData) {
  SvgPen pen;
  drawGlyph(dunloIcon, {32, 32, 192, 192}, pen);
  EXPECT_EQ(pen.d(),
            "M 47.36 103.04 L 74.24 103.04 L 112.64 58.88 L 112.64 197.12 L 74.24 152.96 "
            "L 47.36 152.96 L 47.36 103.04 M 143.36 93.44 Q 166.40 128.00 143.36 162.56 "
            "M 172.16 62.72 Q 216.32 128.00 172.16 193.28");
}

TEST(SvgPen, CommandsAreSeparatedBySingleSpaces) {
  SvgPen pen;
  EXPECT_EQ(pen.d(), "");
  pen.lineTo({1, 2});
  EXPECT_EQ(pen.d(), "L 1.00 2.00");
  // 0.125 lies exactly between two hundredths and is written as 0.12, not 0.13.
  pen.bezierTo({0.125F, -3}, {10, 20}, {-0.5F, 0});
  EXPECT_EQ(pen.d(), "L 1.00 2.00 C 0.12 -3.00 10.00 20.00 -0.50 0.00");
}

TEST(Glyph, CommandsMapIntoTheBoxAndUnknownOpsAreSkipped) {
  // A command stores its end point first and its control points after it, while the pen takes the
  // controls first. The cubic ends at (1, 1), which maps to 10 + 100 = 110 and 20 + 40 = 60, and
  // its first control (0.25, 0) maps to (35, 20).
  const Command glyph[] = {
      {Op::move, 0.0F, 0.0F},
      {static_cast<Op>(7), 0.5F, 0.5F},  // not a command
      {Op::cubic, 1.0F, 1.0F, 0.25F, 0.0F, 0.75F, 1.0F},
      {Op::quad, 0.5F, 1.0F, 1.0F, 0.5F},
  };
  RecordingPen pen;
  drawGlyph(glyph, {10, 20, 100, 40}, pen);
  const std::vector<std::string> want = {
      "M 10.000000,20.000000",
      "C 35.000000,20.000000 85.000000,60.000000 110.000000,60.000000",
      "Q 110.000000,40.000000 60.000000,60.000000",
  };
  EXPECT_EQ(pen.calls, want);

  RecordingPen flat;
  // With width 0 every x becomes 5 + 0, yet no command may be dropped, so the call count must
  // equal the icon's length.
  drawGlyph(dunloIcon, {5, 0, 0, 10}, flat);
  ASSERT_EQ(flat.calls.size(), std::size(dunloIcon));
  for (const std::string& call : flat.calls)
    for (size_t at = call.find(' '); at != std::string::npos; at = call.find(' ', at + 1))
      EXPECT_EQ(call.substr(at + 1, 8), "5.000000")
          << "a zero-width box collapses onto its left edge: " << call;
}

using Icon = GlTest;

TEST_F(Icon, StrokeWidthScalesWithTheBox) {
  // The speaker's left edge is the vertical at x = 0.08 of the box; the stroke is
  // 8 % of the box wide, so its ink spans 0.04 to 0.12 of the box at mid height.
  for (const float size : {100.0F, 200.0F}) {
    const int s = static_cast<int>(size);
    const Image image = render(s, s, [&](NVGcontext* v) {
      drawIcon(v, {0, 0, size, size}, dunloIcon, nvgRGB(255, 255, 255), 0.0F);
    });
    const int y = s / 2;
    int left = -1, right = -1;
    // Stopping at a quarter of the width keeps the scan on the left edge; the next vertical, at
    // 0.42 of the box, would otherwise move right.
    for (int x = 0; x < s / 4; ++x)
      if (image.inked(x, y, 0x000000FF)) {
        if (left < 0) left = x;
        right = x;
      }
    EXPECT_NEAR(left, 0.04F * size, 1.0F) << size;
    // right is the last inked column, so its far side is right + 1: at size 100, columns 4 to 11
    // give 12.
    EXPECT_NEAR(right + 1, 0.12F * size, 1.0F) << size;
    // At 0.30 of the width this row is inside the speaker's outline but clear of its strokes, so
    // ink here would mean a fill.
    EXPECT_FALSE(image.inked(s * 30 / 100, y, 0x000000FF)) << "drawn stroked, never filled";
  }
}

TEST_F(Icon, LeavesNanoVgStateAsItWas) {
  const Image image = render(64, 64, [&](NVGcontext* v) {
    // Sets known values before the icon is drawn; the line below sets neither width nor cap, so it
    // shows whatever drawIcon leaves behind.
    nvgStrokeWidth(v, 1.0F);
    nvgLineCap(v, NVG_BUTT);
    drawIcon(v, {0, 0, 32, 32}, dunloIcon, nvgRGB(255, 255, 255), 0.5F);
    nvgBeginPath(v);
    // The half-pixel y centres the line on row 60, so a 1-wide stroke covers exactly that row,
    // from 60 to 61.
    nvgMoveTo(v, 10, 60.5F);
    nvgLineTo(v, 50, 60.5F);
    nvgStrokeColor(v, nvgRGB(255, 0, 0));
    nvgStroke(v);
  });
  // A 1-wide butt-capped line: no ink before x = 10 on its row, and one row only.
  EXPECT_FALSE(image.inked(8, 60, 0x000000FF));
  EXPECT_EQ(image.rgb(30, 60), 0xFF0000U);
  EXPECT_FALSE(image.inked(30, 62, 0x000000FF));
}
