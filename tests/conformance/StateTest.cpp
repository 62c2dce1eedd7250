// "clap.state" of the built Dunlo.clap as a validator exercises it: random settings
// saved and reloaded through streams moving random small pieces give the same values
// bit for bit and the same bytes, in the state text's format; random, mutated,
// truncated and broken states never crash, never store a value outside its range, and
// a refused load changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/state/DunloHost.h"
#include "tools/host/AudioBuffers.h"

namespace kit {
namespace {

using test::DunloInstance;

const char* const kKeys[] = {"frequency",  "amount",        "character", "sub",   "tone",
                             "hq",         "small_speaker", "mix",       "delta", "output",
                             "clip_guard", "match",         "mono_bass", "reach"};

std::string printed(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// A random setting through the params flush (inactive) or process events (active).
void randomSetting(DunloInstance& dunlo, std::mt19937& random) {
  host::InputEvents in;
  for (uint32_t i = 0; i < dunlo->paramCount(); ++i) {
    if (random() % 4 == 0) continue;
    const auto info = dunlo->paramInfo(i).value();
    double value = std::uniform_real_distribution<double>(info.min_value, info.max_value)(random);
    if (random() % 5 == 0) value = random() % 2 ? info.min_value : info.max_value;
    in.paramValue(0, info.id, value);
  }
  host::OutputEvents out;
  if (random() % 2) {
    dunlo->flush(in, out);
    return;
  }
  host::AudioBuffers buffers = host::AudioBuffers::stereo(32, true);
  ASSERT_TRUE(dunlo->activate(48000, 1, 32));
  ASSERT_TRUE(dunlo->startProcessing());
  dunlo->process(buffers, 32, in, out);
  dunlo->deactivate();
}

std::vector<double> values(const DunloInstance& dunlo) {
  std::vector<double> all;
  for (clap_id id = 0; id < dunlo->paramCount(); ++id) all.push_back(dunlo->paramValue(id).value());
  return all;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    all.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "the text ends with a line feed";
  return all;
}

// The saved bytes in the state text's format: the header, one "%.17g" line per parameter
// in table order with the value the host reads, then number lines and "text." lines.
void expectStateFormat(const std::string& saved, const std::vector<double>& current) {
  const std::vector<std::string> all = lines(saved);
  ASSERT_GE(all.size(), 1 + current.size());
  EXPECT_EQ(all[0], "kit-state 1");
  for (size_t i = 0; i < current.size(); ++i)
    EXPECT_EQ(all[1 + i], std::string(kKeys[i]) + "=" + printed(current[i]));
  for (size_t i = 1 + current.size(); i < all.size(); ++i) {
    const std::string& line = all[i];
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    const size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    if (line.rfind("text.", 0) == 0) continue;
    const std::string number = line.substr(equals + 1);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    EXPECT_EQ(*end, '\0') << line;
    EXPECT_TRUE(std::isfinite(value)) << line;
    EXPECT_EQ(printed(value), number) << line;
  }
}

TEST(ConformanceState, RandomSettingsReloadedInRandomPiecesGiveTheSameValuesAndBytes) {
  std::mt19937 random(777);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DunloInstance original;
    randomSetting(original, random);
    const std::vector<double> set = values(original);
    const std::string whole = original.save();
    expectStateFormat(whole, set);

    const host::StreamBehaviour pieces{.piece = 1 + random() % 13, .randomPieces = uint32_t(random())};
    host::OutputStream written(pieces);
    ASSERT_TRUE(original->state()->save(original->plugin(), written.stream()));
    EXPECT_EQ(written.data(), whole);

    DunloInstance reloaded;
    randomSetting(reloaded, random);  // whatever it held before is replaced
    ASSERT_TRUE(reloaded.load(whole, {.piece = 1 + random() % 13, .randomPieces = uint32_t(random())}));
    EXPECT_TRUE(sameBits(values(reloaded), set));
    EXPECT_EQ(reloaded.save(), whole);
  }
}

// A saved text changed the ways a broken host or disk changes it.
std::string mutated(const std::string& text, std::mt19937& random) {
  static const char* const keys[] = {
      "frequency",      "amount",    "sub",     "hq",        "mix",    "ui.zoom",
      "ui.width",       "ui.height", "ui.glow", "ui.trails", "kit.ab", "text.kit.preset",
      "text.kit.other", "",          "=",       "text."};
  static const char* const numbers[] = {"nan", "-nan",  "inf", "-inf", "1e999", "-1e999", "1e-320", "0",
                                        "-0",  "1e308", "x",   "",     "\\",    "\\n",    "0x10",   "5e"};
  std::string out = text;
  switch (random() % 5) {
  case 0: out.resize(random() % (out.size() + 1)); break;  // truncated
  case 1:                                                  // bytes overwritten
    for (int i = 0, n = 1 + random() % 8; i < n && !out.empty(); ++i)
      out[random() % out.size()] = static_cast<char>(random());
    break;
  case 2:  // hostile lines inserted after the header
    for (int i = 0, n = 1 + random() % 6; i < n; ++i)
      out.insert(std::min<size_t>(12, out.size()), std::string(keys[random() % std::size(keys)]) + "=" +
                                                       numbers[random() % std::size(numbers)] + "\n");
    break;
  case 3:  // random bytes, with or without a header
    out = random() % 2 ? "kit-state 1\n" : "";
    for (int i = 0, n = random() % 600; i < n; ++i)
      out.push_back(static_cast<char>(random() % 4 ? 32 + random() % 95 : random()));
    break;
  default:  // line feeds and carriage returns moved around
    for (int i = 0, n = 1 + random() % 6; i < n && !out.empty(); ++i)
      out.insert(out.begin() + long(random() % out.size()), random() % 2 ? '\n' : '\r');
  }
  return out;
}

TEST(ConformanceState, RandomAndTruncatedStatesNeverHarmAndARefusedLoadChangesNothing) {
  std::mt19937 random(99);
  DunloInstance source;
  randomSetting(source, random);
  ASSERT_TRUE(source.load(source.save() + "text.kit.preset=Mine\n"));
  const std::string base = source.save();

  DunloInstance dunlo;
  for (int round = 0; round < 400; ++round) {
    const std::string text = mutated(base, random);
    const std::string before = dunlo.save();
    const size_t rescans = dunlo.valueRescans();
    host::StreamBehaviour stream{.piece = 1 + random() % 64, .randomPieces = uint32_t(random())};
    if (random() % 6 == 0) stream.failAfter = random() % (text.size() + 1);
    const bool broken = stream.failAfter != UINT64_MAX;  // the read fails before the end
    const bool accepted = dunlo.load(text, stream);
    const std::string context = "round " + std::to_string(round);
    if (broken) {
      EXPECT_FALSE(accepted) << context;
    }
    if (!accepted) {
      EXPECT_EQ(dunlo.save(), before) << context << ": a refused load changed the state";
      EXPECT_EQ(dunlo.valueRescans(), rescans) << context;
      continue;
    }
    dunlo.expectSaneValues(context);
    const std::string saved = dunlo.save();
    expectStateFormat(saved, values(dunlo));
    DunloInstance again;
    ASSERT_TRUE(again.load(saved)) << context;
    EXPECT_EQ(again.save(), saved) << context;
  }
}

}  // namespace
}  // namespace kit
