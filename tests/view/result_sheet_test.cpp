/*
 * Checks ParseResultSheet, which turns a workbook's cells into a ResultSheet. It finds the layout
 * from the captions in row 13 and the header in row 14 and reads data rows from row 15 down. It
 * also pulls out the title, the header block, the tolerance and the pass summary. A row's
 * judgement class comes from its mark together with the parsed limits, and CountJudgements totals
 * them. A sheet without the result captions is rejected with an exception.
 */
#include "view/result_sheet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace verolin {
namespace {

// A text cell with no numeric value and no format.
SheetCell T(int row, int column, const std::string& text) {
  return {row, column, text, std::nullopt, {}};
}
// A numeric cell whose text is std::to_string of the value, with an optional number format. The
// parser takes numbers from the value, as the tests set no other text.
SheetCell N(int row, int column, double value, const std::string& format = "") {
  return {row, column, std::to_string(value), value, format};
}

// The captions and header of the template without design values, rows as a run writes them.
std::vector<SheetCell> SheetWithoutDesignValues() {
  // The tolerance sits at row 8 column 3, the model at row 12 column 3, and the summary at row 20.
  // PT4 carries the 9999 sentinel and no surface cell.
  return {
      T(1, 1, "形状測定 照合結果"),
      T(8, 1, "公差"),
      T(8, 3, "： -0.1  <==>  0.1"),
      T(12, 1, "照合結果モデル"),
      T(12, 3, "： /data/part-Verolin.step"),
      T(13, 2, "測定値"),
      T(14, 1, "No."),
      T(14, 2, "X"),
      T(14, 3, "Y"),
      T(14, 4, "Z"),
      T(14, 5, "誤差"),
      T(14, 6, "判定"),
      T(14, 7, "点名"),
      T(14, 8, "サーフェス名"),
      T(15, 1, "0001"),
      N(15, 2, 1.5),
      N(15, 3, -2.0),
      N(15, 4, 3.25),
      N(15, 5, 0.042),
      T(15, 6, "○"),
      T(15, 7, "PT1"),
      T(15, 8, "Surface.1"),
      T(16, 1, "0002"),
      N(16, 2, 0.0),
      N(16, 3, 0.0),
      N(16, 4, 0.0),
      N(16, 5, 0.124),
      T(16, 6, "×"),
      T(16, 7, "PT2"),
      T(16, 8, "Surface.2"),
      T(17, 1, "0003"),
      N(17, 2, 0.0),
      N(17, 3, 0.0),
      N(17, 4, 0.0),
      N(17, 5, -0.137),
      T(17, 6, "×"),
      T(17, 7, "PT3"),
      T(17, 8, "Surface.2"),
      T(18, 1, "0004"),
      N(18, 2, 0.0),
      N(18, 3, 0.0),
      N(18, 4, 0.0),
      N(18, 5, 9999.0),
      T(18, 6, "×"),
      T(18, 7, "PT4"),
      T(20, 1, "合格数  (率)   ：   1  (25.0 % )"),
  };
}

TEST(ResultSheetTest, ReadsRowsHeaderAndSummaryOfTheLayoutWithoutDesignValues) {
  // With 測定値 in column 2 of row 13, the measured X, Y and Z are read from columns 2 to 4.
  const ResultSheet s = ParseResultSheet(SheetWithoutDesignValues());
  EXPECT_EQ(s.title, "形状測定 照合結果");
  EXPECT_EQ(s.modelPath, "/data/part-Verolin.step");
  EXPECT_EQ(s.elementCaption, "サーフェス名");
  // The limits come from the "： -0.1  <==>  0.1" cell, split at "<==>".
  ASSERT_TRUE(s.limitMin && s.limitMax);
  EXPECT_DOUBLE_EQ(*s.limitMin, -0.1);
  EXPECT_DOUBLE_EQ(*s.limitMax, 0.1);
  ASSERT_EQ(s.rows.size(), 4u);
  const ResultRow& r = s.rows[0];
  EXPECT_EQ(r.number, "0001");
  EXPECT_DOUBLE_EQ(r.x, 1.5);
  EXPECT_DOUBLE_EQ(r.y, -2.0);
  EXPECT_DOUBLE_EQ(r.z, 3.25);
  EXPECT_DOUBLE_EQ(r.deviation, 0.042);
  EXPECT_EQ(r.mark, "○");
  EXPECT_EQ(r.pointName, "PT1");
  EXPECT_EQ(r.elementName, "Surface.1");
  // A row with no cell in the element column gets an empty name.
  EXPECT_EQ(s.rows[3].elementName, "");
  EXPECT_EQ(s.summary, "合格数  (率)   ：   1  (25.0 % )");
  // The header block, captions with their values, for a results window of a saved result.
  ASSERT_EQ(s.header.size(), 2u);
  EXPECT_EQ(s.header[0].caption, "公差");
  EXPECT_EQ(s.header[0].value, "-0.1  <==>  0.1");
  EXPECT_EQ(s.header[1].caption, "照合結果モデル");
  EXPECT_EQ(s.header[1].value, "/data/part-Verolin.step");
  // No 設計値 caption means no design columns, so every row's design values stay empty.
  EXPECT_FALSE(s.hasDesign);
  EXPECT_FALSE(s.rows[0].designX.has_value());
}

TEST(ResultSheetTest, JudgementClassFollowsTheMarkAndTheLimits) {
  const ResultSheet s = ParseResultSheet(SheetWithoutDesignValues());
  // A ○ mark is a pass. A × mark is over when the deviation is above the upper limit and under
  // when below the lower limit, so the 9999 row counts as over.
  const JudgeClass expected[] = {JudgeClass::pass, JudgeClass::over, JudgeClass::under,
                                 JudgeClass::over};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.rows[i].judgeClass, expected[i]) << i;
  const JudgeCounts c = CountJudgements(s.rows);
  EXPECT_EQ(c.pass, 1);
  // The point without a surface has no deviation: it is neither over nor under.
  EXPECT_EQ(c.over, 1);
  EXPECT_EQ(c.under, 1);
  // CountJudgements counts the sentinel row as none even though its class is over.
  EXPECT_EQ(c.none, 1);
}

// With limits 0.05 to 0.2, a failing 0.042 lies below the lower limit. So a positive deviation can
// be under.
TEST(ResultSheetTest, AFailingPositiveDeviationBelowAPositiveLowerLimitIsUnder) {
  std::vector<SheetCell> cells = SheetWithoutDesignValues();
  for (SheetCell& c : cells) {
    if (c.row == 8 && c.column == 3) c.text = "： 0.05  <==>  0.2";
    if (c.row == 15 && c.column == 6) c.text = "×";
  }
  const ResultSheet s = ParseResultSheet(cells);
  EXPECT_EQ(s.rows[0].judgeClass, JudgeClass::under);  // 0.042 < 0.05
  EXPECT_EQ(s.rows[2].judgeClass, JudgeClass::under);
}

// The header holds the tolerances as they were typed; each one the run accepted reads back, a
// tab beside it included, and any other text gives no limit.
TEST(ResultSheetTest, TheToleranceReadsBackAsTheRunAcceptedIt) {
  // The text accepts tabs around the numbers, a leading plus, exponents and a trailing point. Hex,
  // comma decimals, "inf" and an empty side give neither limit.
  struct Case {
    const char* text;
    std::optional<double> limitMin;
    std::optional<double> limitMax;
  } cases[] = {
      {"： -0.1  <==>  0.1", -0.1, 0.1},
      {"： -0.1\t  <==>  \t+.1", -0.1, 0.1},
      {"： -1E-02  <==>  5.", -0.01, 5.0},
      {"： 0x10  <==>  0,1", std::nullopt, std::nullopt},
      {"： inf  <==>  ", std::nullopt, std::nullopt},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.text);
    std::vector<SheetCell> cells = SheetWithoutDesignValues();
    for (SheetCell& c : cells) {
      if (c.row == 8 && c.column == 3) c.text = tc.text;
    }
    const ResultSheet s = ParseResultSheet(cells);
    EXPECT_EQ(s.limitMin, tc.limitMin);
    EXPECT_EQ(s.limitMax, tc.limitMax);
  }
}

TEST(ResultSheetTest, DesignValueLayoutTakesTheMeasuredColumns) {
  // Row 13 puts 設計値 at column 2 and 測定値 at column 5. So columns 2 to 4 are design values, 5 to 7
  // are measured, and the deviation, mark, name and element follow from column 8.
  const std::vector<SheetCell> cells = {
      T(13, 2, "設計値"),
      T(13, 5, "測定値"),
      T(14, 1, "No."),
      T(14, 8, "誤差"),
      T(14, 9, "判定"),
      T(14, 10, "点名"),
      T(14, 11, "サーフェス名"),
      T(15, 1, "0007"),
      N(15, 2, 9.0),
      N(15, 3, 9.0),
      N(15, 4, 9.0),
      N(15, 5, 1.0),
      N(15, 6, 2.0),
      N(15, 7, 3.0),
      N(15, 8, -0.02),
      T(15, 9, "○"),
      T(15, 10, "PT7"),
      T(15, 11, "ｻｰﾌｪｽ.6"),
  };
  const ResultSheet s = ParseResultSheet(cells);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(s.rows[0].x, 1.0);
  EXPECT_DOUBLE_EQ(s.rows[0].y, 2.0);
  EXPECT_DOUBLE_EQ(s.rows[0].z, 3.0);
  EXPECT_DOUBLE_EQ(s.rows[0].deviation, -0.02);
  // The half-width kana surface name is kept as written.
  EXPECT_EQ(s.rows[0].elementName, "ｻｰﾌｪｽ.6");
  EXPECT_TRUE(s.hasDesign);
  EXPECT_EQ(s.rows[0].designX, std::optional<double>(9.0));
  EXPECT_EQ(s.rows[0].designZ, std::optional<double>(9.0));
  EXPECT_EQ(s.summary, "");  // a stopped run has none
  // This sheet has no tolerance cell, so no limits are parsed.
  EXPECT_FALSE(s.limitMin.has_value());
}

TEST(ResultSheetTest, HoleLayoutReadsTheDeviationVectorAndTheRowsNumberFormat) {
  const std::string inch = "0.0000_ ";
  // In the hole layout, 偏差ベクトル at column 5 means columns 5 to 7 hold the deviation vector, with
  // measured X, Y and Z before it.
  const std::vector<SheetCell> cells = {
      T(1, 1, "穴位置度 照合結果"),
      T(13, 2, "測定値"),
      T(13, 5, "偏差ベクトル"),
      T(14, 1, "No."),
      T(14, 8, "誤差"),
      T(14, 9, "判定"),
      T(14, 10, "点名"),
      T(14, 11, "直線名"),
      T(15, 1, "0001"),
      N(15, 2, 1.0, inch),
      N(15, 3, 2.0, inch),
      N(15, 4, 3.0, inch),
      N(15, 5, 0.0004, inch),
      N(15, 6, -0.0003, inch),
      N(15, 7, 0.0, inch),
      N(15, 8, 0.0005, inch),
      T(15, 9, "○"),
      T(15, 10, "PT1"),
      T(15, 11, "Line.1"),
      T(16, 1, "0002"),
      N(16, 2, 4.0),
      N(16, 3, 5.0),
      N(16, 4, 6.0),
      N(16, 5, 9999.0),
      N(16, 6, 9999.0),
      N(16, 7, 9999.0),
      N(16, 8, 9999.0),
      T(16, 9, "×"),
      T(16, 10, "PT2"),
  };
  const ResultSheet s = ParseResultSheet(cells);
  EXPECT_TRUE(s.hasOffsets);
  EXPECT_EQ(s.elementCaption, "直線名");
  ASSERT_EQ(s.rows.size(), 2u);
  const ResultRow& r = s.rows[0];
  EXPECT_DOUBLE_EQ(r.x, 1.0);
  EXPECT_DOUBLE_EQ(r.offsetX, 0.0004);
  EXPECT_DOUBLE_EQ(r.offsetY, -0.0003);
  EXPECT_DOUBLE_EQ(r.offsetZ, 0.0);
  EXPECT_DOUBLE_EQ(r.deviation, 0.0005);
  EXPECT_EQ(r.elementName, "Line.1");
  // A row's number format is taken from its cells. Here it is the inch format "0.0000_ ", so the
  // window can show four decimals.
  EXPECT_EQ(r.numberFormat, inch);
  // When no line was found, the sentinel fills the deviation vector as well as the deviation.
  EXPECT_DOUBLE_EQ(s.rows[1].offsetX, 9999.0);
  EXPECT_DOUBLE_EQ(s.rows[1].deviation, 9999.0);
  EXPECT_EQ(s.rows[1].numberFormat, "");  // written without formats
  // The surface layouts have no deviation vector.
  EXPECT_FALSE(ParseResultSheet(SheetWithoutDesignValues()).hasOffsets);
}

TEST(ResultSheetTest, ASheetWithoutTheResultCaptionsIsRefused) {
  // A sheet with unrelated captions, or with no cells at all, throws std::runtime_error instead of
  // giving an empty result.
  EXPECT_THROW(ParseResultSheet({T(1, 1, "売上"), N(2, 1, 3.0)}), std::runtime_error);
  EXPECT_THROW(ParseResultSheet({}), std::runtime_error);
}

}  // namespace
}  // namespace verolin
