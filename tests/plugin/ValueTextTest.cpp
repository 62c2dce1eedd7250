// Value text: formatting and parsing per unit, and their independence from the locale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/param/ValueText.h"
#include "product/DunloParams.h"
#include "tests/DecimalCommaLocale.h"

namespace {

using kit::formatValue;
using kit::Param;
using kit::parseValue;
using kit::Unit;

// Uses the id as an index, so it relies on the table being ordered by id. The result refers into
// that table, and the case rows below keep that reference.
const Param& dunlo(uint32_t id) { return qor::dunloParams()[id]; }

constexpr std::string_view shapes[] = {"Sine", "Saw", "Square"};
const Param hertz{.id = 0, .unit = Unit::hertz, .min = 0, .max = 20000};
const Param millis{.id = 0, .unit = Unit::milliseconds, .min = 0, .max = 5000};
const Param pan{.id = 0, .unit = Unit::pan, .min = -100, .max = 100};
// The range goes one past the three labels on purpose: index 3 is a legal value with no label to
// show.
const Param choice{.id = 0, .unit = Unit::choice, .min = 0, .max = 3, .labels = shapes};
// Allows values below zero, which must not be used as an index into the labels.
const Param negativeChoice{.id = 0, .unit = Unit::choice, .min = -2, .max = 2, .labels = shapes};
// The range is wide enough that clamping does not interfere with the huge values tested below.
const Param number{.id = 0, .unit = Unit::number, .min = -1e300, .max = 1e300};
const Param decibels{.id = 0, .unit = Unit::decibels, .min = -24, .max = 24};

// Holds its parameter by reference, so each one must outlive the table. The named ones are defined
// above it because objects in one source file are initialised in the order they are written.
struct FormatCase {
  const Param& param;
  double value;
  const char* text;
};

// Three tests share these rows: plain formatting, the read-back test and the comma locale. A new
// row whose value is not NaN must therefore also parse back to the same text.
const FormatCase formatCases[] = {
    {dunlo(qor::amount), 50, "50 %"},
    {dunlo(qor::tone), -0.4, "0 %"},  // never "-0"
    {dunlo(qor::tone), -100, "-100 %"},
    {dunlo(qor::frequency), 100, "100 Hz"},
    {hertz, 999.4, "999 Hz"},
    {hertz, 999.5, "1.00 kHz"},  // the unit follows the rounded value
    {hertz, 1500, "1.50 kHz"},
    {dunlo(qor::sub), -60, "-inf dB"},
    {dunlo(qor::sub), -59.96, "-inf dB"},  // shown as the minimum: it reads back as one
    {dunlo(qor::sub), -59.94, "-59.9 dB"},
    {dunlo(qor::sub), -0.04, "0.0 dB"},
    {dunlo(qor::sub), -0.05, "-0.1 dB"},
    {dunlo(qor::sub), -12, "-12.0 dB"},
    {decibels, 6, "+6.0 dB"},
    {decibels, -24, "-24.0 dB"},  // no infAtMin: the minimum is a number
    {millis, 250, "250 ms"},
    {millis, 1500, "1.50 s"},
    {pan, 0.4, "C"},
    {pan, 0.5, "C"},  // its figure prints as 0: "R0" would read back as C
    {pan, 0.51, "R1"},
    {pan, -50, "L50"},
    {pan, 30, "R30"},
    {dunlo(qor::hq), 1, "On"},
    {dunlo(qor::hq), 0.4, "Off"},
    {choice, 1, "Saw"},
    {choice, 3, "3"},            // past the labels: a plain number
    {negativeChoice, -1, "-1"},  // no index for a negative value
    {number, -0.001, "0.00"},
    {number, 1.005, "1.00"},  // 1.005 is stored as 1.00499...
    {dunlo(qor::amount), std::nan(""), "0 %"},
};

TEST(ValueText, FormatsEachUnit) {
  for (const FormatCase& c : formatCases) EXPECT_EQ(formatValue(c.param, c.value), c.text) << c.value;
}

TEST(ValueText, TextsStayShortForHugeValues) {
  for (double v : {1e300, -1e300, 1e20, -123456789012345678.0}) {
    // The length limit is only half of the check: the shortened text must still carry the
    // magnitude. The ratio to the original is compared, because an absolute tolerance would mean
    // nothing at 1e300.
    const std::string text = formatValue(number, v);
    EXPECT_LE(text.size(), kit::maxValueTextBytes) << text;
    EXPECT_NEAR(*parseValue(number, text) / v, 1.0, 1e-3) << text;
  }
}

TEST(ValueText, LabelsAreCutOnCharacterBoundaries) {
  // 15 two-byte characters (30 bytes) and a third byte sequence that would end at 33.
  static constexpr std::string_view longLabel[] = {
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC"};
  const Param labelled{.id = 0, .unit = Unit::choice, .min = 0, .max = 0, .labels = longLabel};
  // The text is 33 bytes and its last character takes bytes 31 to 33. A cut inside that character
  // would leave broken UTF-8, so it has to go as a whole and 30 bytes remain.
  EXPECT_EQ(formatValue(labelled, 0), std::string(longLabel[0].substr(0, 30)));
}

// An empty value means that the parser must refuse the text, as opposed to reading it as zero.
struct ParseCase {
  const Param& param;
  const char* text;
  std::optional<double> value;
};

// Numbers outside the range are clamped, not refused: 1.5 kHz is 1500 and becomes 200 for the
// Frequency parameter, and choice 9 becomes 3. Toggles are stricter, as "2" is refused. Where a
// comma ends the number, the kHz after it is lost too, so "1,5 kHz" gives 1 and not 1000.
const ParseCase parseCases[] = {
    {hertz, "1.5 kHz", 1500},
    {hertz, "1.5khz", 1500},
    {hertz, " 1 . 5 K H z ", 1500},  // white space anywhere, ASCII case folding
    {dunlo(qor::frequency), "1.5 kHz", 200},
    {dunlo(qor::frequency), "1,5 kHz", 40},  // reads 1, the rest is ignored; then clamps
    {hertz, "1,5 kHz", 1},
    {millis, "250ms", 250},
    {millis, "1.5 s", 1500},
    {dunlo(qor::hq), "yes", std::nullopt},
    {dunlo(qor::hq), "2", std::nullopt},
    {dunlo(qor::hq), "ON", 1},
    {dunlo(qor::hq), "0", 0},
    {choice, "2", 2},
    {choice, "square", 2},
    {choice, "S a w", 1},
    {choice, "9", 3},
    {pan, "l", std::nullopt},
    {pan, "L 30", -30},
    {pan, "r200", 100},
    {pan, "c", 0},
    {pan, "-20", -20},
    {dunlo(qor::sub), "-inf dB", -60},
    {dunlo(qor::sub), "-infinity", -60},
    {dunlo(qor::sub), "-12.0 dB", -12},
    {dunlo(qor::sub), "+3", 0},
    {dunlo(qor::amount), "1e999", 100},  // overflows to infinity, then clamps
    {dunlo(qor::amount), "-1e999", 0},
    {dunlo(qor::amount), "1e-999", 0},
    {dunlo(qor::amount), "inf", 100},
    {dunlo(qor::amount), ".5", 0.5},
    {dunlo(qor::amount), "0x10", 0},  // no hexadecimal: 0 and an ignored suffix
    {dunlo(qor::amount), "nan", std::nullopt},
    {dunlo(qor::amount), "NaN %", std::nullopt},
    {dunlo(qor::amount), "+-5", std::nullopt},
    {dunlo(qor::amount), "", std::nullopt},
    {dunlo(qor::amount), " \t\r\n", std::nullopt},
    {dunlo(qor::amount), "abc", std::nullopt},
    {dunlo(qor::amount), "-", std::nullopt},
};

TEST(ValueText, ParsesEachUnit) {
  for (const ParseCase& c : parseCases) {
    const std::optional<double> v = parseValue(c.param, c.text);
    // Presence is compared first and with ASSERT, so the values below are only read when both
    // sides have one.
    ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value) << '"' << c.text << '"';
    }
  }
}

TEST(ValueText, EveryFormattedTextReadsBack) {
  for (const Param& param : qor::dunloParams()) {
    for (int i = 0; i <= 40; ++i) {
      // Steps of 1/40 from 0 to 1 inclusive, so both ends of the range are covered, where special
      // texts such as "-inf dB" appear.
      const double v = param.fromNormalized(i / 40.0);
      const std::string text = formatValue(param, v);
      const std::optional<double> back = parseValue(param, text);
      ASSERT_TRUE(back) << text;
      // Compares texts, not values, because formatting rounds: 999.4 Hz prints as "999 Hz" and
      // reads back as 999, which must print the same again.
      EXPECT_EQ(formatValue(param, *back), text) << param.key << " " << v;
    }
  }
  for (const FormatCase& c : formatCases) {
    if (std::isnan(c.value)) continue;
    const std::optional<double> back = parseValue(c.param, c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(formatValue(c.param, *back), c.text);
  }
}

// Under a locale whose decimal separator is a comma the texts stay the same.
TEST(ValueText, SameUnderADecimalCommaLocale) {
  // Stays in scope for both loops, so formatting and parsing run while it exists. The rows are
  // unchanged, which means that "1,5 kHz" must still stop at the comma.
  const kittest::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  for (const FormatCase& c : formatCases) EXPECT_EQ(formatValue(c.param, c.value), c.text) << c.value;
  for (const ParseCase& c : parseCases) {
    const std::optional<double> v = parseValue(c.param, c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value) << c.text;
    }
  }
}

}  // namespace
