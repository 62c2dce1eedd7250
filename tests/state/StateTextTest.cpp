// The state text: number digits in any locale, the line rules, escaping.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <limits>
#include <string>

#include "kit/state/StateText.h"
#include "tests/state/TestParams.h"

namespace kit {
namespace {

struct NumberCase {
  double value;
  const char* text;
};

const NumberCase kNumbers[] = {
    {1.0, "1"},
    {880.0, "880"},
    {0.5, "0.5"},
    {static_cast<double>(0.2f), "0.20000000298023224"},
    {0.00001, "1.0000000000000001e-05"},
    {-60.0, "-60"},
    {1e17, "1e+17"},
    {123456789012345678.0, "1.2345678901234568e+17"},
    {0.0001, "0.0001"},
    {-0.0, "-0"},
    {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
};

void expectNumbers() {
  for (const NumberCase& c : kNumbers) {
    EXPECT_EQ(formatStateNumber(c.value), c.text);
    const std::optional<double> back = parseStateNumber(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(std::memcmp(&*back, &c.value, sizeof(double)), 0) << c.text;
  }
}

TEST(StateNumber, WritesSeventeenDigitsAndReadsThemBackExactly) {
  expectNumbers();
  char printed[64];
  for (const NumberCase& c : kNumbers) {
    std::snprintf(printed, sizeof printed, "%.17g", c.value);
    EXPECT_EQ(formatStateNumber(c.value), printed) << "differs from printf in the C locale";
  }
}

// A host may set a locale whose decimal separator is a comma; the text must not follow it.
TEST(StateNumber, IgnoresADecimalCommaLocale) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kit-locale-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + folder.string() + "/de_DE.UTF-8' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) is needed";
  ::setenv("LOCPATH", folder.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  ASSERT_STREQ(probe, "0,5") << "the locale does not use a decimal comma";

  expectNumbers();
  EXPECT_EQ(parseStateNumber("0,5"), 0.0) << "a comma ends the number";

  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
}

TEST(StateNumber, ReadsLikeTheGeneralFloatingPointConversion) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"80", 80.0},
      {"80Hz", 80.0},
      {"1e2", 100.0},
      {"-1.5e-1x", -0.15},
      {".5", 0.5},
      {"5.", 5.0},
      {" 80", std::nullopt},
      {"+80", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1e999", std::nullopt},
      {"-", std::nullopt},
      {"inf", std::numeric_limits<double>::infinity()},
      {"-Infinity", -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) EXPECT_EQ(parseStateNumber(c.text), c.value) << c.text;
  for (const char* nan : {"nan", "NaN", "nan(123)", "-nan"}) {
    const std::optional<double> value = parseStateNumber(nan);
    ASSERT_TRUE(value) << nan;
    EXPECT_TRUE(std::isnan(*value)) << nan;
  }
}

TEST(StateText, WritesHeaderParametersNumbersThenStrings) {
  ParamSet params(test::kTestParams);
  params.setAt(0, 80.5);
  const std::string text =
      writeStateText(params, {{"ui.zoom", 1.25}, {"", 5}}, {{"kit.preset", "Warm = Sub"}, {"", "x"}});
  EXPECT_EQ(text,
            "kit-state 1\nfrequency=80.5\namount=50\nhq=0\nshape=0\n"
            "ui.zoom=1.25\n=5\ntext.kit.preset=Warm = Sub\ntext.=x\n");
}

// Lines beyond the plug-in's table of single lines (PluginStateTest): numbers out of
// range or not numbers, keys that only look like others, "=" inside values.
TEST(StateText, ReadsEachKindOfLine) {
  const struct {
    const char* line;
    double frequency;       // the parameter afterwards (default 100)
    const char* numberKey;  // the one extra number expected, or null
    double number;
    const char* stringKey;  // the one text entry expected, or null
    const char* string;
  } cases[] = {
      {"frequency=1e999", 100, nullptr, 0, nullptr, nullptr},
      {"frequency=nan", 100, nullptr, 0, nullptr, nullptr},
      {"frequency=inf", 200, nullptr, 0, nullptr, nullptr},
      {"frequency=-inf", 40, nullptr, 0, nullptr, nullptr},
      {"frequency=5000", 200, nullptr, 0, nullptr, nullptr},
      {"frequency=60\r", 60, nullptr, 0, nullptr, nullptr},
      {"Frequency=60", 100, "Frequency", 60, nullptr, nullptr},
      {"frequency2=60", 100, "frequency2", 60, nullptr, nullptr},
      {"text=3", 100, "text", 3, nullptr, nullptr},
      {"text.a=b=c\r", 100, nullptr, 0, "a", "b=c"},
      {"text.frequency=60", 100, nullptr, 0, "frequency", "60"},
  };
  for (const auto& c : cases) {
    ParamSet params(test::kTestParams);
    std::vector<StateNumber> numbers{{"stale", 1}};
    std::vector<StateString> strings;
    ASSERT_TRUE(readStateText(std::string("kit-state 1\n") + c.line + "\n", params, numbers, &strings));
    EXPECT_EQ(params.value(0), c.frequency) << c.line;
    ASSERT_EQ(numbers.size(), c.numberKey ? 1u : 0u) << c.line;
    if (c.numberKey) {
      EXPECT_EQ(numbers[0].key, c.numberKey);
      EXPECT_EQ(numbers[0].value, c.number);
    }
    ASSERT_EQ(strings.size(), c.stringKey ? 1u : 0u) << c.line;
    if (c.stringKey) {
      EXPECT_EQ(strings[0].key, c.stringKey);
      EXPECT_EQ(strings[0].value, c.string);
    }
  }
}

// A control added after states were saved: the older texts, without its key, mean it
// off, whatever a new instance starts at. The others keep their values when not named.
TEST(StateText, AKeyNotNamedGivesItsAbsentValueOrKeepsTheValue) {
  std::array<Param, 4> table = test::kTestParams;
  table[1].def = 80;
  table[1].absent = 0;
  const struct {
    const char* text;
    double frequency, amount;
  } cases[] = {
      {"kit-state 1\nfrequency=60\n", 60, 0},
      {"kit-state 1\namount=30\n", 150, 30},
      {"kit-state 1\namount=oops\n", 150, 70},  // named, but no number: kept
      {"kit-state 1\n", 150, 0},
  };
  for (const auto& c : cases) {
    ParamSet params(table);
    params.set(0, 150);
    params.set(1, 70);
    std::vector<StateNumber> numbers;
    ASSERT_TRUE(readStateText(c.text, params, numbers, nullptr));
    EXPECT_EQ(params.value(0), c.frequency) << c.text;
    EXPECT_EQ(params.value(1), c.amount) << c.text;
  }
  ParamSet params(table);
  params.set(1, 70);
  std::vector<StateNumber> numbers;
  EXPECT_FALSE(readStateText("no header\n", params, numbers, nullptr));
  EXPECT_EQ(params.value(1), 70);
}

TEST(StateText, HeaderRulesLineEndsAndRepeatedKeys) {
  ParamSet params(test::kTestParams);
  std::vector<StateNumber> numbers{{"kept", 1}};
  for (const char* bad : {"", "kit-state", "kit-state 2\nfrequency=60\n", "Kit-state 1\n"}) {
    EXPECT_FALSE(readStateText(bad, params, numbers, nullptr)) << bad;
    EXPECT_EQ(numbers.size(), 1u) << "a refused text changes nothing";
  }
  EXPECT_EQ(params.value(0), 100);

  EXPECT_TRUE(readStateText("kit-state 1", params, numbers, nullptr));
  EXPECT_TRUE(numbers.empty());
  // A continued header line, CR LF line ends, a repeated key: the last line wins for a
  // parameter, every occurrence stays for extra numbers and texts.
  std::vector<StateString> strings;
  ASSERT_TRUE(
      readStateText("kit-state 12 and more=7\r\nfrequency=60\r\n\r\nhq=0.7\r\n"
                    "frequency=70\r\nx=1\r\nx=2\r\ntext.t=a\r\ntext.t=b\r\nshape=1.5",
                    params, numbers, nullptr));
  EXPECT_EQ(params.value(0), 70);
  EXPECT_EQ(params.value(2), 1) << "toggles round";
  EXPECT_EQ(params.value(3), 2) << "choices round halves away from zero";
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[1].value, 2);
  ASSERT_TRUE(readStateText("kit-state 1\ntext.t=a\ntext.t=b\n", params, numbers, &strings));
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[1].value, "b");
}

TEST(StateText, WriteReadWriteGivesTheSameBytes) {
  ParamSet params(test::kTestParams);
  params.setAt(0, 40 * std::pow(5.0, 0.123456789));
  params.setAt(1, 100.0 / 3.0);
  params.setAt(3, 2);
  const std::vector<StateNumber> numbers{{"ui.zoom", 1.0 / 3.0}, {"tiny", 1e-300}};
  const std::string first = writeStateText(params, numbers, {{"k", "v"}});
  ParamSet again(test::kTestParams);
  std::vector<StateNumber> readNumbers;
  std::vector<StateString> readStrings;
  ASSERT_TRUE(readStateText(first, again, readNumbers, &readStrings));
  EXPECT_EQ(writeStateText(again, readNumbers, readStrings), first);
}

TEST(StateEscape, RoundTripsEveryByteAndKeepsATrailingBackslash) {
  const struct {
    std::string raw;
    std::string escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a\\b", "a\\\\b"},
      {"line\nnext\n", "line\\nnext\\n"},
      {"trailing\\", "trailing\\\\"},
      {"\\n", "\\\\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeStateValue(c.raw), c.escaped);
    EXPECT_EQ(unescapeStateValue(c.escaped), c.raw);
    EXPECT_EQ(escapeStateValue(c.raw).find('\n'), std::string::npos);
  }
  EXPECT_EQ(escapeStateValue("a\r\nb"), "a\\nb") << "carriage returns are dropped";
  EXPECT_EQ(unescapeStateValue("a\\rb"), "arb");
  EXPECT_EQ(unescapeStateValue("end\\"), "end\\") << "a lone trailing backslash stays";
  std::string everyByte;
  for (int b = 0; b < 256; ++b)
    if (b != '\r') everyByte.push_back(static_cast<char>(b));
  EXPECT_EQ(unescapeStateValue(escapeStateValue(everyByte)), everyByte);
}

}  // namespace
}  // namespace kit
