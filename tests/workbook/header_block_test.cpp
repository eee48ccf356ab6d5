/*
 * Checks HeaderTexts, which turns the run settings and a given day text into the header's column
 * texts. Each text carries the "： " prefix and goes in its own row from row 5 down. Shape
 * measurement yields eight texts; hole position yields seven, leaving out the probe radius.
 */
#include "workbook/header_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace verolin {
namespace {

// Settings with every header entry filled in; each test sets the run kind itself.
RunSettings Entered() {
  RunSettings s;
  s.tKensa = "山田";
  s.tPartsNo = "AB-123";
  s.tLimitMin = "-0.1";
  s.tLimitMax = "0.2";
  s.tProbe = "1.5";
  s.tPointFile = "/data/pts.csv";
  s.tModelName = "/data/part.step";
  s.tUpModelName = "/data/part-Verolin.step";
  return s;
}

TEST(HeaderTexts, ShapeMeasurementFillsRowsFiveToTwelve) {
  RunSettings s = Entered();
  s.cSyubetu = kShapeMeasurement;
  EXPECT_THAT(HeaderTexts(s, "2026-03-05"),
              ::testing::ElementsAre("： 2026-03-05", "： 山田", "： AB-123", "： -0.1  <==>  0.2",
                                     "： 1.5", "： /data/pts.csv", "： /data/part.step",
                                     "： /data/part-Verolin.step"));
}

TEST(HeaderTexts, HolePositionLeavesOutTheProbeRadius) {
  RunSettings s = Entered();
  s.cSyubetu = kHolePosition;
  EXPECT_THAT(HeaderTexts(s, "2026-03-05"),
              ::testing::ElementsAre("： 2026-03-05", "： 山田", "： AB-123", "： -0.1  <==>  0.2",
                                     "： /data/pts.csv", "： /data/part.step",
                                     "： /data/part-Verolin.step"));
}

TEST(HeaderTexts, EmptyEntriesKeepTheirPrefix) {
  // A default RunSettings: empty entries still get the prefix, and the tolerance keeps its
  // separator with both ends empty (texts[1] is the inspector entry, texts[3] the tolerance).
  RunSettings s;
  const auto texts = HeaderTexts(s, "2026-03-05");
  EXPECT_EQ(texts[1], "： ");
  EXPECT_EQ(texts[3], "：   <==>  ");
}

}  // namespace
}  // namespace verolin
