#include "run/number_text.h"

#include "hosts/parse_number.h"

#include <gtest/gtest.h>

#include <regex>

namespace verolin {
namespace {

TEST(ParseNumber, AcceptsDecimalNotationOnly) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"0", 0.0},  {"-0.05", -0.05}, {"+3", 3.0},       {" 12.5 ", 12.5}, {".5", 0.5},
      {"5.", 5.0}, {"1e3", 1000.0},  {"1.5E-2", 0.015}, {"-2e+1", -20.0}, {"", {}},
      {" ", {}},   {"abc", {}},      {"1,000", {}},     {"0x10", {}},     {"inf", {}},
      {"nan", {}}, {"1e", {}},       {"-", {}},         {".", {}},        {"1.2.3", {}},
      {"5mm", {}}, {"--1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseNumber(c.text), c.expected);
  }
}

TEST(FormatNumbers, GeneralAndFixed) {
  struct Case {
    double value;
    const char* general;
    const char* fixed;
  } cases[] = {
      {3.5, "3.5", "3.500000"},
      {10, "10", "10.000000"},
      {0, "0", "0.000000"},
      {-0.25, "-0.25", "-0.250000"},
      {0.1 + 0.2, "0.3", "0.300000"},
      {1e-5, "1E-05", "0.000010"},
      {123456.789, "123456.789", "123456.789000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.general);
    EXPECT_EQ(FormatGeneral(c.value), c.general);
    EXPECT_EQ(FormatFixed6(c.value), c.fixed);
  }
}

TEST(FormatNumbers, TimeStampShapes) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 7;
  t.tm_sec = 3;
  EXPECT_EQ(FormatLogTimeStamp(t), "2026-03-05 9:7:3");
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 10;
  EXPECT_EQ(FormatLogTimeStamp(t), "2026-03-05 23:59:10");
  EXPECT_TRUE(std::regex_match(
      LogTimeStamp(), std::regex(R"(\d{4}-\d{2}-\d{2} ([1-9]?\d):([1-9]?\d):([1-9]?\d))")));
  EXPECT_TRUE(std::regex_match(TodayIso(), std::regex(R"(\d{4}-\d{2}-\d{2})")));
}

}  // namespace
}  // namespace verolin
