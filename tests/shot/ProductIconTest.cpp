// The product's own icon and colours, as the icon export and the header draw them.
#include "kit/glyph/SvgPen.h"
#include "kit/shot/IconExport.h"
#include "product/Dunlo.h"
#include "tests/DecimalCommaLocale.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

#include <optional>

// The same texts under a decimal-comma locale: the SVG is read by other programs.
TEST(ProductIcon, GivesTheDocumentedPathDataAndAccentUnderEveryLocale) {
  kit::host::Host host;
  qor::Dunlo plugin(host.clapHost());
  ASSERT_EQ(plugin.icon.size(), 11U);
  ASSERT_NE(plugin.theme, nullptr);
  for (const bool comma : {false, true}) {
    std::optional<kittest::DecimalCommaLocale> locale;
    if (comma) {
      locale.emplace();
      if (!locale->active()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    }
    kit::glyph::SvgPen pen;
    kit::glyph::drawGlyph(plugin.icon, {32, 32, 192, 192}, pen);
    EXPECT_EQ(pen.d(),
              "M 47.36 103.04 L 74.24 103.04 L 112.64 58.88 L 112.64 197.12 L 74.24 152.96 "
              "L 47.36 152.96 L 47.36 103.04 M 143.36 93.44 Q 166.40 128.00 143.36 162.56 "
              "M 172.16 62.72 Q 216.32 128.00 172.16 193.28")
        << "comma " << comma;
    const std::string svg = kit::shot::iconSvg(plugin.icon, *plugin.theme);
    EXPECT_NE(svg.find("<g fill=\"none\" stroke=\"#edb793\""), std::string::npos);
    EXPECT_NE(svg.find("<path stroke-width=\"72.96\" stroke-opacity=\"0.050\" d=\"M 47.36 103.04 "),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<path stroke-width=\"15.36\" stroke-opacity=\"1.000\" d=\""), std::string::npos);
  }
}
