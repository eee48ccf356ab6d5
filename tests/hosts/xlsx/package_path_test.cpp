/*
 * Checks the package path helpers. ResolveTarget joins a relationship target to the folder of its
 * source part, handling leading slashes, "..", "." and percent escapes. RelsPathOf places a part's
 * relationships in a _rels folder beside it. RelativeTarget turns a target back into one relative
 * to the source, or into an absolute one with a leading slash when it lies in another folder.
 * SamePartName compares names ignoring ASCII case.
 */
#include "hosts/xlsx/package_path.h"

#include <gtest/gtest.h>

namespace verolin::xlsx {
namespace {

TEST(ResolveTarget, AgainstTheSourcePartsFolder) {
  struct Case {
    const char* source;
    const char* target;
    const char* expected;
  };
  const Case cases[] = {
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/worksheets/a.xml", "xl/worksheets/a.xml"},
      {"xl/worksheets/sheet1.xml", "../drawings/d1.xml", "xl/drawings/d1.xml"},
      {"xl/workbook.xml", "./styles.xml", "xl/styles.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "worksheets/my%20sheet.xml", "xl/worksheets/my sheet.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Example: source xl/worksheets/sheet1.xml has the folder xl/worksheets, so
    // "../drawings/d1.xml" climbs to xl and ends at xl/drawings/d1.xml.
    EXPECT_EQ(ResolveTarget(c.source, c.target), c.expected);
  }
}

TEST(RelsPathOf, BesideThePartInRels) {
  EXPECT_EQ(RelsPathOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  // An empty source stands for the package root, whose relationships live at _rels/.rels;
  // ResolveTarget likewise treats "" as the root.
  EXPECT_EQ(RelsPathOf(""), "_rels/.rels");
  EXPECT_EQ(RelativeTarget("xl/workbook.xml", "xl/sharedStrings.xml"), "sharedStrings.xml");
  EXPECT_EQ(RelativeTarget("xl/workbook.xml", "other/x.xml"), "/other/x.xml");
}

TEST(SamePartName, IgnoresAsciiCase) {
  EXPECT_TRUE(SamePartName("xl/Worksheets/Sheet1.XML", "xl/worksheets/sheet1.xml"));
  EXPECT_FALSE(SamePartName("xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"));
}

}  // namespace
}  // namespace verolin::xlsx
