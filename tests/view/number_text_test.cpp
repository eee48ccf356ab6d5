#include "view/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace verolin {
namespace {

TEST(NumberTextTest, NumbersShowAsTheirCellFormatShowsThem) {
  const struct {
    double value;
    const char* format;
    const char* shown;
  } cases[] = {
      {0.0123, "0.000_ ", "0.012"},    // millimetre rows
      {0.0123, "0.0000_ ", "0.0123"},  // inch rows
      {-2.25, "0.000_ ", "-2.250"},
      {9999.0, "0.0000_ ", "9999.0000"},  // no nearest element
      {0.49212, "0.0000_ ", "0.4921"},
      {3.7, "0", "4"},
      {1234.5, "#,##0.00", "1234.50"},
      {1.23456, "0.00;[Red]-0.00", "1.23"},  // the first section counts
      {2.5, "\"mm \"0.0", "2.5"},            // a quoted 0 is no placeholder
      {1.5, "General", "1.5"},
      {0.1, "", "0.1"},
      {0.125, "0.00%", "0.125"},  // not fixed-point: as General
      {1.0 / 3.0, "General", "0.3333333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownNumber(c.value, c.format), c.shown) << c.value << " " << c.format;
  }
}

TEST(NumberTextTest, DecimalsOfFixedPointFormatsOnly) {
  EXPECT_EQ(DecimalsOf("0.000_ "), 3);
  EXPECT_EQ(DecimalsOf("0.0000_ "), 4);
  EXPECT_EQ(DecimalsOf("0"), 0);
  EXPECT_EQ(DecimalsOf("General"), -1);
  EXPECT_EQ(DecimalsOf("@"), -1);
  EXPECT_EQ(DecimalsOf("0.00E+00"), -1);
}

TEST(NumberTextTest, HugeAndNonFiniteValuesStayWithinTheText) {
  EXPECT_EQ(ShownNumber(NAN, "0.000_ "), "");
  EXPECT_EQ(ShownNumber(INFINITY, "General"), "");
  const std::string huge = ShownNumber(1e300, "0." + std::string(200, '0'));
  EXPECT_EQ(huge.substr(0, 2), "10");
  EXPECT_EQ(huge.size(), 301u + 31u);  // all digits, the point and at most 30 decimals
}

}  // namespace
}  // namespace verolin
