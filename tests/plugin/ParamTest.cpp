// The parameter record's mapping and the value store's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/param/Param.h"
#include "product/DunloParams.h"

namespace {

using kit::Param;
using kit::Unit;

// Checks how a parameter record clamps, rounds and normalises values, and how a set built on a
// table stores them and finds ids. The mapping tests call records directly, either small local
// ones or those from dunlo(), which picks a record by its position in the product's table. The set
// tests go through ParamSet, which adds the refusals that a lone record does not make.
const Param& dunlo(uint32_t id) { return qor::dunloParams()[id]; }

TEST(ParamMapping, ClampRoundsOnlySteppedUnits) {
  const Param choice{.id = 0, .unit = Unit::choice, .min = 0, .max = 4};
  const Param percent{.id = 0, .unit = Unit::percent, .min = -100, .max = 100};
  struct Case {
    const Param& param;
    double in, out;
  } cases[] = {
      {dunlo(qor::hq), 0.7, 1.0},
      {dunlo(qor::hq), 0.5, 1.0},  // halves away from zero
      {dunlo(qor::hq), 0.49, 0.0},
      {dunlo(qor::hq), 7.0, 1.0},
      {choice, 2.5, 3.0},
      {choice, -3.0, 0.0},
      {percent, 12.34, 12.34},
      {percent, -150.0, -100.0},
      {dunlo(qor::amount), 150.0, 100.0},
      {dunlo(qor::frequency), std::numeric_limits<double>::infinity(), 200.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.param.clampValue(c.in), c.out) << c.in;
  // Clamping lets NaN through, so the refusal has to come from ParamSet::set. It is tested apart
  // because NaN never compares equal.
  EXPECT_TRUE(std::isnan(percent.clampValue(std::nan(""))));
}

TEST(ParamMapping, LogarithmicAndLinearNormalisation) {
  const Param& frequency = dunlo(qor::frequency);
  EXPECT_NEAR(frequency.fromNormalized(0.5), 89.4427191, 1e-6);  // 40 * 5^0.5
  // The range is 40 to 200, so 100 lies at log(100/40) / log(200/40), about 0.569.
  EXPECT_NEAR(frequency.toNormalized(100.0), std::log(2.5) / std::log(5.0), 1e-12);
  EXPECT_DOUBLE_EQ(frequency.fromNormalized(0.0), 40.0);
  EXPECT_DOUBLE_EQ(frequency.fromNormalized(1.0), 200.0);
  EXPECT_DOUBLE_EQ(frequency.fromNormalized(-1.0), 40.0);
  EXPECT_DOUBLE_EQ(frequency.fromNormalized(std::nan("")), 40.0);

  const Param& tone = dunlo(qor::tone);
  EXPECT_DOUBLE_EQ(tone.toNormalized(0.0), 0.5);
  // Linear from -100 to 100: -100 + 0.75 * 200 = 50.
  EXPECT_DOUBLE_EQ(tone.fromNormalized(0.75), 50.0);
  EXPECT_DOUBLE_EQ(tone.toNormalized(500.0), 1.0);
  for (double n : {0.0, 0.1, 0.33, 0.9, 1.0})
    EXPECT_NEAR(frequency.toNormalized(frequency.fromNormalized(n)), n, 1e-12);
}

TEST(ParamSet, SetClampsAndRefusesUnknownIdsAndNaN) {
  kit::ParamSet set(qor::dunloParams());
  EXPECT_DOUBLE_EQ(set.value(qor::frequency), 100.0);
  EXPECT_DOUBLE_EQ(set.value(qor::mix), 100.0);
  // A value out of range is stored clamped and still counts as accepted; NaN and unknown ids
  // return false.
  EXPECT_TRUE(set.set(qor::amount, 150.0));
  EXPECT_DOUBLE_EQ(set.value(qor::amount), 100.0);
  EXPECT_FALSE(set.set(qor::amount, std::nan("")));
  EXPECT_DOUBLE_EQ(set.value(qor::amount), 100.0);
  EXPECT_FALSE(set.set(qor::paramCount, 1.0));
  EXPECT_EQ(set.lookup(qor::paramCount), nullptr);
}

TEST(ParamSet, LooksUpIdsThatAreNotTheirIndex) {
  static const Param table[] = {{.id = 7, .key = "a"}, {.id = 0, .key = "b"}, {.id = 1, .key = "c"}};
  kit::ParamSet set(table);
  EXPECT_EQ(set.lookup(7)->key, "a");
  EXPECT_EQ(set.lookup(0)->key, "b");  // id 0 is not at index 0
  EXPECT_EQ(set.lookup(1)->key, "c");  // index 1 holds id 0, so the search goes on
  // 2 is a valid index here but no record has it as an id, so falling back to the position would
  // be wrong.
  EXPECT_EQ(set.indexOf(2), -1);
}

}  // namespace
