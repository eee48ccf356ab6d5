#include "hosts/parse_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace verolin {
namespace {

struct Case {
  const char* text;
  std::optional<double> expected;
};

void Check(const Case& c) {
  SCOPED_TRACE(std::string("\"") + c.text + "\"");
  EXPECT_EQ(ParseNumber(c.text), c.expected);
}

// Settings, console options, coordinate change and text size, and the point file's items and
// the parameter file's values: the decimal texts a person types or a program writes.
TEST(ParseNumber, TypedAndWrittenNumbers) {
  const Case cases[] = {
      {"0", 0.0},
      {"-0.05", -0.05},
      {"+3", 3.0},
      {" 12.5 ", 12.5},
      {"\t12.5\t", 12.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5", -0.5},
      {"1e3", 1000.0},
      {"1.5E-2", 0.015},
      {"-2e+1", -20.0},
      {"00012", 12.0},
      {"2000", 2000.0},
      {"1E-05", 1e-5},
      {"-0", -0.0},
      {"3.5", 3.5},
      {"123456.789", 123456.789},
      {"1e-310", 1e-310},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ParseNumber, RefusesAnythingElse) {
  const Case cases[] = {
      {"", {}},     {" ", {}},     {"\t", {}},    {"abc", {}},       {"1,000", {}}, {"0,5", {}},
      {"0x10", {}}, {"0x1p3", {}}, {"inf", {}},   {"-infinity", {}}, {"nan", {}},   {"1e", {}},
      {"1e+", {}},  {"e5", {}},    {"-", {}},     {".", {}},         {"-.", {}},    {"1.2.3", {}},
      {"5mm", {}},  {"--1", {}},   {"+-1", {}},   {"1 2", {}},       {"1\n", {}},   {"\n1", {}},
      {"1\r", {}},  {"１２", {}},  {"1e400", {}}, {"-1e400", {}},
  };
  for (const Case& c : cases) Check(c);
}

// The result workbook read back: cell values as spreadsheet programs store them, and the
// tolerance texts of the header around its "<==>", which hold the settings as they were typed.
TEST(ParseNumber, WorkbookValuesAndHeaderTexts) {
  const Case cases[] = {
      {"0.1", 0.1},
      {"-2.5000000000000001E-2", -0.025},
      {"5.0000000000000001E-3", 0.005},
      {"1.0E-3", 0.001},
      {"9999", 9999.0},
      {"85.714285714285708", 85.714285714285708},
      {"-0.1  ", -0.1},
      {"  0.1", 0.1},
      {"-0.004\t  ", -0.004},
      {"\t.1", 0.1},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace verolin
