// The product's own icon and colours, as the icon export and the header draw them.
#include "kit/glyph/SvgPen.h"
#include "kit/shot/IconExport.h"
#include "product/Dunlo.h"
#include "tools/host/Host.h"

#include <gtest/gtest.h>

TEST(ProductIcon, GivesTheDocumentedPathDataAndAccent) {
  kit::host::Host host;
  qor::Dunlo plugin(host.clapHost());
  ASSERT_EQ(plugin.icon.size(), 11U);
  kit::glyph::SvgPen pen;
  kit::glyph::drawGlyph(plugin.icon, {32, 32, 192, 192}, pen);
  EXPECT_EQ(pen.d(),
            "M 47.36 103.04 L 74.24 103.04 L 112.64 58.88 L 112.64 197.12 L 74.24 152.96 "
            "L 47.36 152.96 L 47.36 103.04 M 143.36 93.44 Q 166.40 128.00 143.36 162.56 "
            "M 172.16 62.72 Q 216.32 128.00 172.16 193.28");
  ASSERT_NE(plugin.theme, nullptr);
  const std::string svg = kit::shot::iconSvg(plugin.icon, *plugin.theme);
  EXPECT_NE(svg.find("<g fill=\"none\" stroke=\"#edb793\""), std::string::npos);
}
