/*
 * Checks the text forms of numbers in the result sheet: point numbers zero-padded to at least four
 * digits, and the pass rate with exactly one decimal and no zero before the point when it is below
 * 1.
 */
#include "workbook/number_text.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

TEST(PointNumberText, HasAtLeastFourDigits) {
  struct Case {
    int j;
    const char* expected;
  };
  // 12345 shows that longer numbers are widened, never cut to four digits.
  for (const Case& c : {Case{1, "0001"}, Case{7, "0007"}, Case{123, "0123"}, Case{2000, "2000"},
                        Case{12345, "12345"}}) {
    SCOPED_TRACE(c.j);
    EXPECT_EQ(PointNumberText(c.j), c.expected);
  }
}

// The rate as the summary stores it: computed in double, kept as a float.
float Rate(int passCount, int ptCnt) {
  // For example 12 of 14 gives 85.714285… in double, which is then narrowed to float before
  // RateText sees it.
  return static_cast<float>(static_cast<double>(passCount) / ptCnt * 100.0);
}

TEST(RateText, OneDecimalWithoutLeadingZero) {
  struct Case {
    const char* name;
    float rate;
    const char* expected;
  };
  // 1/16·100 is exactly 6.25 and gives "6.3", so the half rounds up rather than to even. 1/200·100
  // gives "0.5" with its zero dropped, written ".5".
  const Case cases[] = {
      {"twelve of fourteen", Rate(12, 14), "85.7"},
      {"all passed", Rate(40, 40), "100.0"},
      {"one of two hundred", Rate(1, 200), ".5"},
      {"one of three", Rate(1, 3), "33.3"},
      {"two of three rounds up", Rate(2, 3), "66.7"},
      {"an exact half rounds away from zero", Rate(1, 16), "6.3"},
      // 0.35 is stored as 0.3499999940; its seven digits read 0.3500000.
      {"seven of two thousand", Rate(7, 2000), ".4"},
      {"one of two thousand", Rate(1, 2000), ".1"},
      {"integral rate", Rate(1, 2), "50.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RateText(c.rate), c.expected);
  }
}

}  // namespace
}  // namespace verolin
