/*
 * Drives XlsxWorkbook end to end against small packages built in memory. Each test edits the
 * `parts` map, which starts from MinimalWorkbook; Open writes it to a temporary template file and
 * opens that, and the book is then edited through calls that count sheets, rows and columns from
 * 1. Results are checked by parsing the parts the book would save (PartsOf, Saved), or, after
 * SaveAs and Save, by reading the written file back. XfOf and BorderOf follow a saved cell's style
 * index into styles.xml, and refusals are checked by exact description and error code.
 */
#include "hosts/xlsx/xlsx_workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "hosts/host_error.h"
#include "hosts/xlsx/xlsx_error.h"
#include "xlsx_test_package.h"

namespace verolin::xlsx::testing {
namespace {

// Part names of the template's first worksheet, style sheet and shared-string table as
// MinimalWorkbook lays them out; saved parts are looked up under these names.
constexpr const char* kSheet = "xl/worksheets/sheet1.xml";
constexpr const char* kStyles = "xl/styles.xml";
constexpr const char* kStrings = "xl/sharedStrings.xml";

class XlsxWorkbookTest : public ::testing::Test {
 protected:
  // Writes the current `parts` to template.xlsx and opens it, so every change a test makes to
  // `parts` must come before this call; calling it again rewrites the file.
  std::unique_ptr<XlsxWorkbook> Open() {
    WritePackage(folder.File("template.xlsx"), parts);
    return XlsxWorkbook::Open(folder.File("template.xlsx"));
  }
  // A saved part, parsed.
  std::unique_ptr<pugi::xml_document> Saved(XlsxWorkbook& book, const std::string& part) {
    // at() throws when the book would not save this part, which fails the test instead of yielding
    // an empty document.
    return Xml(PartsOf(book).at(part));
  }
  // The cellXfs entry a saved cell uses.
  static pugi::xml_node XfOf(const pugi::xml_document& styles, pugi::xml_node cell) {
    // A cell without s uses xf 0. The loop counts i down past each xf, so s="2" skips two entries
    // and returns the third; an index past the end yields an empty node, whose attributes read as
    // empty.
    int i = cell.attribute("s").as_int(0);
    for (pugi::xml_node xf : styles.document_element().child("cellXfs").children("xf")) {
      if (i-- == 0) return xf;
    }
    return {};
  }
  // Same walk as XfOf, over the borders list and keyed by the xf's borderId, which is 0 when
  // absent.
  static pugi::xml_node BorderOf(const pugi::xml_document& styles, pugi::xml_node xf) {
    int i = xf.attribute("borderId").as_int(0);
    for (pugi::xml_node b : styles.document_element().child("borders").children("border")) {
      if (i-- == 0) return b;
    }
    return {};
  }

  // Each test gets its own temporary folder, and the template and any SaveAs target live there.
  TempFolder folder;
  // Tests may replace or erase entries here before calling Open.
  Parts parts = MinimalWorkbook();
};

// --- Finding the first worksheet

TEST_F(XlsxWorkbookTest, FirstWorksheetFollowsTheRelationshipsNotThePartName) {
  struct Case {
    const char* name;
    const char* target;
  };
  // Three spellings of the same Target must each resolve to the stored part
  // xl/worksheets/results.xml, including one whose letter case differs from that part name.
  const Case cases[] = {
      {"relative target", "worksheets/results.xml"},
      {"absolute target", "/xl/worksheets/results.xml"},
      {"target in other letter case", "Worksheets/Results.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case so the rels insert below does not stack on the previous case's edit.
    parts = MinimalWorkbook();
    // Tab order: a chart sheet, then "Results" (results.xml), then "Data" (sheet1.xml).
    parts["xl/workbook.xml"] =
        std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
        "\"><sheets><sheet name=\"Chart\" sheetId=\"3\" r:id=\"rId9\"/>"
        "<sheet name=\"Results\" sheetId=\"2\" r:id=\"rId5\"/>"
        "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Adds rId5 and rId9 just before the closing tag; the template already has rId1 for Data.
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                std::string("<Relationship Id=\"rId5\" Type=\"") + kRelNs +
                    "/worksheet\" Target=\"" + c.target + "\"/><Relationship Id=\"rId9\" Type=\"" +
                    kRelNs + "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>");
    parts["xl/chartsheets/sheet1.xml"] = std::string("<chartsheet xmlns=\"") + kMainNs + "\"/>";
    parts["xl/worksheets/results.xml"] = SheetXml("");

    auto book = Open();
    // A count of 2 for three sheet entries shows that the chartsheet is skipped, so worksheet 1 is
    // Results: neither the first tab nor sheet1.xml.
    ASSERT_EQ(book->WorksheetCount(), 2);
    EXPECT_EQ(book->WorksheetName(1), "Results");
    EXPECT_EQ(book->WorksheetPart(1), "xl/worksheets/results.xml");
    // Writing through index 1 must land in results.xml, while sheet1.xml, the template's first
    // sheet by part name, stays without A15.
    book->SetText(1, 15, 1, "0001");
    const Parts saved = PartsOf(*book);
    EXPECT_TRUE(CellNode(*Xml(saved.at("xl/worksheets/results.xml")), "A15"));
    EXPECT_FALSE(CellNode(*Xml(saved.at(kSheet)), "A15"));
  }
}

TEST_F(XlsxWorkbookTest, WorkbookPartIsWhereThePackageRelationshipsSay) {
  // Moves every xl/ part under book/ and renames the workbook part and its rels, so only
  // _rels/.rels can tell where the workbook is.
  Parts moved;
  for (auto& [name, data] : parts) {
    std::string n = name;
    if (n.rfind("xl/", 0) == 0) n = "book/" + n.substr(3);
    moved[n == "book/workbook.xml"              ? "book/main.xml"
          : n == "book/_rels/workbook.xml.rels" ? "book/_rels/main.xml.rels"
                                                : n] = data;
  }
  // 15 is the length of "xl/workbook.xml"; only its first occurrence in the package rels is
  // rewritten.
  moved["_rels/.rels"].replace(moved["_rels/.rels"].find("xl/workbook.xml"), 15, "book/main.xml");
  parts = moved;
  auto book = Open();
  book->SetNumber(1, 3, 2, 1.5);
  // The worksheet's relative target now resolves under book/, so B3 (row 3, column 2) appears in
  // book/worksheets/sheet1.xml.
  EXPECT_TRUE(CellNode(*Saved(*book, "book/worksheets/sheet1.xml"), "B3"));
}

TEST_F(XlsxWorkbookTest, ActiveWorksheetIsTheWorkbooksActiveTab) {
  parts["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                             kRelNs +
                             "\"><bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
                             "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId5\"/></sheets></workbook>";
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.insert(rels.find("</Relationships>"), std::string("<Relationship Id=\"rId5\" Type=\"") +
                                                 kRelNs +
                                                 "/worksheet\" Target=\"worksheets/b.xml\"/>");
  parts["xl/worksheets/b.xml"] = SheetXml("");
  auto book = Open();
  // activeTab is zero-based in the file while the API counts from 1, so activeTab="1" reads back
  // as worksheet 2.
  EXPECT_EQ(book->ActiveWorksheet(), 2);
  book->SetActiveWorksheet(1);
  EXPECT_EQ(book->ActiveWorksheet(), 1);
  // With two worksheets, 3 is out of range and is reported with kNotFound.
  ExpectHostError([&] { book->SetActiveWorksheet(3); }, "the workbook has no worksheet 3",
                  kNotFound);
}

// --- Shared strings

TEST_F(XlsxWorkbookTest, TextsAreSharedStringsStoredOnce) {
  auto book = Open();
  book->SetText(1, 15, 1, "0001");
  book->SetText(1, 16, 1, "0001");
  book->SetText(1, 17, 1, "Title");  // already in the template's table
  book->SetText(1, 18, 1, " 12 leading blank");
  const Parts saved = PartsOf(*book);
  const auto sst = Xml(saved.at(kStrings));
  const auto sheet = Xml(saved.at(kSheet));

  const pugi::xml_node root = sst->document_element();
  // Three distinct strings: the template's Title plus the two new ones, with 0001 stored once
  // although it was written twice. count is 5: the template's own reference from B2 plus A15
  // through A18.
  EXPECT_STREQ(root.attribute("uniqueCount").value(), "3");
  EXPECT_STREQ(root.attribute("count").value(), "5");
  std::vector<std::string> items;
  for (pugi::xml_node si : root.children("si")) items.push_back(si.child("t").child_value());
  EXPECT_EQ(items, (std::vector<std::string>{"Title", "0001", " 12 leading blank"}));
  // The string with a leading blank is the last item and carries xml:space="preserve" so the blank
  // survives.
  const pugi::xml_node blank = root.last_child().child("t");
  EXPECT_STREQ(blank.attribute("xml:space").value(), "preserve");

  struct Case {
    const char* cell;
    const char* index;
  };
  // Every text cell is t="s" with the zero-based table index as its value: both 0001 cells point
  // at 1, and the reused Title at 0.
  for (const Case& c : {Case{"A15", "1"}, Case{"A16", "1"}, Case{"A17", "0"}, Case{"A18", "2"}}) {
    SCOPED_TRACE(c.cell);
    const pugi::xml_node cell = CellNode(*sheet, c.cell);
    EXPECT_STREQ(cell.attribute("t").value(), "s");
    EXPECT_STREQ(cell.child_value("v"), c.index);
  }
}

TEST_F(XlsxWorkbookTest, OverwritingATextKeepsTheReferenceCountRight) {
  auto book = Open();
  book->SetNumber(1, 2, 2, 7.0);  // B2 held "Title"
  book->SetText(1, 3, 2, "x");
  // The reference that "x" took is released when the empty text replaces it, and B2's only
  // reference went with the number, so count ends at 0; uniqueCount is not checked.
  book->SetText(1, 3, 2, "");  // empty: no value at all
  const Parts saved = PartsOf(*book);
  EXPECT_STREQ(Xml(saved.at(kStrings))->document_element().attribute("count").value(), "0");
  const auto sheet = Xml(saved.at(kSheet));
  const pugi::xml_node b2 = CellNode(*sheet, "B2");
  EXPECT_FALSE(b2.attribute("t"));
  EXPECT_STREQ(b2.child_value("v"), "7");
  // The number replaces the value but keeps B2's style index 1.
  EXPECT_STREQ(b2.attribute("s").value(), "1");
  const pugi::xml_node b3 = CellNode(*sheet, "B3");
  // An empty text leaves B3 with neither a type nor a value element.
  EXPECT_FALSE(b3.attribute("t"));
  EXPECT_FALSE(b3.child("v"));
}

TEST_F(XlsxWorkbookTest, WorkbookWithoutSharedStringsGetsATable) {
  parts.erase(kStrings);
  // The template sheet's B2 points into the shared-string table, so the sheet is emptied along
  // with the table.
  parts["xl/worksheets/sheet1.xml"] = SheetXml("");
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  const auto at = rels.find("<Relationship Id=\"rId3\"");
  // Erases from the start of the rId3 element through its closing "/>", the + 2 covering those two
  // characters.
  rels.erase(at, rels.find("/>", at) + 2 - at);
  auto book = Open();
  book->SetText(1, 5, 3, "： 2026-03-05");
  const std::string path = folder.File("out.xlsx");
  // The table is checked in the file on disk after SaveAs: the part, a relationship targeting
  // sharedStrings.xml and a content-type override must all be written.
  book->SaveAs(path);

  const Parts saved = ReadPackage(path);
  ASSERT_EQ(saved.count(kStrings), 1U);
  EXPECT_NE(saved.at("xl/_rels/workbook.xml.rels").find("Target=\"sharedStrings.xml\""),
            std::string::npos);
  EXPECT_NE(saved.at("[Content_Types].xml").find("PartName=\"/xl/sharedStrings.xml\""),
            std::string::npos);
  // Opens again and still holds the text.
  auto again = XlsxWorkbook::Open(path);
  const auto sst = Xml(PartsOf(*again).at(kStrings));
  EXPECT_STREQ(sst->document_element().child("si").child_value("t"), "： 2026-03-05");
}

// --- Numbers

TEST_F(XlsxWorkbookTest, NumbersAreWrittenToRoundTrip) {
  auto book = Open();
  // 123456.789012345 needs 15 significant digits, so a shorter fixed precision would not read back
  // equal under the exact comparison below.
  const double values[] = {0.0123, -2.25, 9999.0, 1e-5, 123456.789012345};
  int row = 15;
  for (double v : values) book->SetNumber(1, row++, 2, v);
  const auto sheet = Saved(*book, kSheet);
  row = 15;
  for (double v : values) {
    SCOPED_TRACE(v);
    const pugi::xml_node c = CellNode(*sheet, "B" + std::to_string(row++));
    // No t attribute marks the cell as a number.
    EXPECT_FALSE(c.attribute("t"));
    EXPECT_EQ(std::strtod(c.child_value("v"), nullptr), v);  // exact: shortest round-trip text
  }
}

TEST_F(XlsxWorkbookTest, RefusesNumbersACellCannotHold) {
  auto book = Open();
  // The description names the target cell in A1 form, B15 for row 15 and column 2; both refusals
  // use kBadRequest.
  ExpectHostError([&] { book->SetNumber(1, 15, 2, std::nan("")); },
                  "cell B15: a cell cannot hold NaN", kBadRequest);
  ExpectHostError([&] { book->SetNumber(1, 15, 2, HUGE_VAL); },
                  "cell B15: a cell cannot hold an infinite number", kBadRequest);
}

// --- Styles

TEST_F(XlsxWorkbookTest, NumberFormatCopiesTheCellsStyleAndChangesOnlyTheFormat) {
  auto book = Open();
  book->SetNumberFormat(1, 2, 2, "0.000_ ");  // B2: bold, red top edge
  book->SetNumberFormat(1, 3, 2, "0.000_ ");  // B3: new cell, plain
  book->SetNumberFormat(1, 4, 2, "0.000_ ");  // B4: same as B3
  book->SetNumberFormat(1, 5, 2, "@");        // built in
  const Parts saved = PartsOf(*book);
  const auto styles = Xml(saved.at(kStyles));
  const auto sheet = Xml(saved.at(kSheet));

  // The custom format gets id 164, and B2, B3 and B4 all use that one entry, so the numFmts list
  // that is created holds a count of 1 and is placed as styleSheet's first child.
  const pugi::xml_node numFmt = styles->document_element().child("numFmts").child("numFmt");
  EXPECT_STREQ(numFmt.attribute("formatCode").value(), "0.000_ ");
  EXPECT_STREQ(numFmt.attribute("numFmtId").value(), "164");
  EXPECT_STREQ(styles->document_element().child("numFmts").attribute("count").value(), "1");
  EXPECT_EQ(std::string(styles->document_element().first_child().name()), "numFmts");

  // B2's new xf copies the font and border of its template style 1 and only switches the number
  // format, flagging it with applyNumberFormat.
  const pugi::xml_node b2 = XfOf(*styles, CellNode(*sheet, "B2"));
  EXPECT_STREQ(b2.attribute("numFmtId").value(), "164");
  EXPECT_STREQ(b2.attribute("fontId").value(), "1");
  EXPECT_STREQ(b2.attribute("borderId").value(), "1");
  EXPECT_STREQ(b2.attribute("applyNumberFormat").value(), "1");
  // The template's style itself is unchanged.
  const pugi::xml_node xf1 = styles->document_element().child("cellXfs").child("xf").next_sibling();
  EXPECT_STREQ(xf1.attribute("numFmtId").value(), "0");

  // B3 and B4 ask for the same format on the same base style, so they share one new xf instead of
  // getting two.
  EXPECT_STREQ(CellNode(*sheet, "B3").attribute("s").value(),
               CellNode(*sheet, "B4").attribute("s").value());
  EXPECT_STREQ(XfOf(*styles, CellNode(*sheet, "B3")).attribute("fontId").value(), "0");
  // "@" maps to the built-in id 49, so no numFmt entry is added for it.
  EXPECT_STREQ(XfOf(*styles, CellNode(*sheet, "B5")).attribute("numFmtId").value(), "49");
  // "@" on a plain cell is the template's text style 2 again, not a new style.
  EXPECT_STREQ(CellNode(*sheet, "B5").attribute("s").value(), "2");
  // Count 5: the template's three xfs (0 to 2), one new xf for B2 and one shared by B3 and B4; B5
  // added none.
  EXPECT_STREQ(styles->document_element().child("cellXfs").attribute("count").value(), "5");
}

TEST_F(XlsxWorkbookTest, CellsReadBackCarryTheNumberFormatTheyAreShownWith) {
  auto book = Open();
  // The format is set first and the number after it, and the format still reads back, so setting a
  // value keeps the cell's style.
  book->SetNumberFormat(1, 15, 2, "0.0000_ ");
  book->SetNumber(1, 15, 2, 1.25);
  book->SetNumber(1, 16, 2, 2.5);  // plain cell: General
  book->SetText(1, 17, 2, "x");
  std::map<std::string, CellContent> cells;
  // Keyed by "row:column" so each cell can be looked up whatever order CellsOf returns them in.
  for (CellContent& c : book->CellsOf(1)) {
    cells[std::to_string(c.row) + ":" + std::to_string(c.column)] = c;
  }
  EXPECT_EQ(cells.at("15:2").format, "0.0000_ ");
  EXPECT_EQ(cells.at("16:2").format, "General");
  EXPECT_EQ(cells.at("17:2").format, "");  // texts have none
}

// A number cell's value is read as the decimal text the file stores; a value that is no such
// text stays a text with no number instead of turning into 0 or its leading digits.
TEST_F(XlsxWorkbookTest, NumberCellsReadTheirValueAsADecimalText) {
  // All cells are in row 2, columns A to G, and only A, B and C hold decimal text. 1e999 overflows
  // a double, 0x10 is hexadecimal, and the other two carry letters, so those four read as no
  // number.
  parts[kSheet] =
      SheetXml(R"(<row r="2"><c r="A2"><v>-2.5000000000000001E-2</v></c><c r="B2"><v>9999</v></c>)"
               R"(<c r="C2" t="n"><v>.5</v></c><c r="D2"><v>1.5abc</v></c><c r="E2"><v>abc</v></c>)"
               R"(<c r="F2"><v>0x10</v></c><c r="G2"><v>1e999</v></c></row>)");
  auto book = Open();
  std::map<int, CellContent> cells;
  // Keyed by column alone since every cell is in row 2.
  for (CellContent& c : book->CellsOf(1)) cells[c.column] = c;
  const std::map<int, std::optional<double>> expected = {
      {1, -0.025},       {2, 9999.0},       {3, 0.5},          {4, std::nullopt},
      {5, std::nullopt}, {6, std::nullopt}, {7, std::nullopt},
  };
  for (const auto& [column, number] : expected) {
    SCOPED_TRACE(column);
    ASSERT_EQ(cells.count(column), 1U);
    EXPECT_EQ(cells.at(column).number, number);
  }
  // The rejected value is kept as the cell's text exactly as stored.
  EXPECT_EQ(cells.at(4).text, "1.5abc");
}

TEST_F(XlsxWorkbookTest, BordersChangeOneEdgeAndAreShared) {
  auto book = Open();
  // Columns B to D and rows 2 to 101 give 300 cells, and each gets three edges in turn at weight
  // 2.
  for (int column : {2, 3, 4}) {
    for (int row = 2; row <= 101; ++row) {
      for (int edge : {7, 10, 9}) book->SetBorderWeight(1, row, column, edge, 2);
    }
  }
  const Parts saved = PartsOf(*book);
  const auto styles = Xml(saved.at(kStyles));
  const auto sheet = Xml(saved.at(kSheet));

  // B2 keeps its bold font and red medium top edge.
  const pugi::xml_node b2 = XfOf(*styles, CellNode(*sheet, "B2"));
  EXPECT_STREQ(b2.attribute("fontId").value(), "1");
  const pugi::xml_node border = BorderOf(*styles, b2);
  // The template's red medium top edge survives, and weight 2 shows up as thin on the three edges
  // that were set.
  EXPECT_STREQ(border.child("top").attribute("style").value(), "medium");
  EXPECT_STREQ(border.child("top").child("color").attribute("rgb").value(), "FFFF0000");
  for (const char* edge : {"left", "right", "bottom"}) {
    EXPECT_STREQ(border.child(edge).attribute("style").value(), "thin") << edge;
  }
  // 300 cells from two base styles: three steps (left, left+right, all three) each.
  EXPECT_STREQ(styles->document_element().child("cellXfs").attribute("count").value(), "9");
  // Borders count 8: the template's two borders plus one new border for each of the six new xfs.
  EXPECT_STREQ(styles->document_element().child("borders").attribute("count").value(), "8");
  // Cells that reached the same base style and edges share one xf, so C50 and D101 carry the same
  // index.
  EXPECT_STREQ(CellNode(*sheet, "C50").attribute("s").value(),
               CellNode(*sheet, "D101").attribute("s").value());
}

TEST_F(XlsxWorkbookTest, RefusesBordersItCannotDraw) {
  auto book = Open();
  // Edge 5 and weight 3 are both kBadRequest, and each description names the rejected value.
  ExpectHostError([&] { book->SetBorderWeight(1, 2, 2, 5, 2); }, "border edge 5 is not supported",
                  kBadRequest);
  ExpectHostError([&] { book->SetBorderWeight(1, 2, 2, 7, 3); }, "border weight 3 is not supported",
                  kBadRequest);
}

TEST_F(XlsxWorkbookTest, NewCellsTakeTheStyleOfTheirRowOrColumn) {
  // Row 20 carries style 1 with customFormat, so a new cell in it inherits s="1".
  parts[kSheet] = SheetXml(R"(<row r="20" s="1" customFormat="1"/>)");
  auto book = Open();
  book->SetNumber(1, 20, 5, 1.0);
  book->SetText(1, 30, 1, "0001");  // column A has the text style
  book->SetNumber(1, 30, 2, 2.0);
  const auto sheet = Saved(*book, kSheet);
  EXPECT_STREQ(CellNode(*sheet, "E20").attribute("s").value(), "1");
  EXPECT_STREQ(CellNode(*sheet, "A30").attribute("s").value(), "2");
  // Neither row 30 nor column B has a style, so B30 is written without any s attribute.
  EXPECT_FALSE(CellNode(*sheet, "B30").attribute("s"));
}

TEST_F(XlsxWorkbookTest, WorkbookWithoutStylesGetsAStyleSheet) {
  // Drops styles.xml, its rId2 relationship and the sheet content, whose B2 uses style 1, so the
  // book must build a style sheet from nothing.
  parts.erase(kStyles);
  parts[kSheet] = SheetXml("");
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  const auto at = rels.find("<Relationship Id=\"rId2\"");
  rels.erase(at, rels.find("/>", at) + 2 - at);
  auto book = Open();
  book->SetNumberFormat(1, 15, 2, "0.0000_ ");
  // The format and the border on the same cell both end up in the one xf that B15 uses in the new
  // style sheet.
  book->SetBorderWeight(1, 15, 2, 9, 2);
  const Parts saved = PartsOf(*book);
  ASSERT_EQ(saved.count(kStyles), 1U);
  EXPECT_NE(saved.at("xl/_rels/workbook.xml.rels").find("Target=\"styles.xml\""),
            std::string::npos);
  const auto styles = Xml(saved.at(kStyles));
  const pugi::xml_node xf = XfOf(*styles, CellNode(*Xml(saved.at(kSheet)), "B15"));
  EXPECT_STREQ(xf.attribute("numFmtId").value(), "164");
  EXPECT_STREQ(BorderOf(*styles, xf).child("bottom").attribute("style").value(), "thin");
  // The new part also needs a content-type entry, found by its part name.
  EXPECT_NE(saved.at("[Content_Types].xml").find("/xl/styles.xml"), std::string::npos);
}

// --- Sheet structure

TEST_F(XlsxWorkbookTest, KeepsRowsAndCellsInOrderAndTheDimensionRight) {
  // The second row has no r and neither do its two cells, so the engine numbers them from their
  // position.
  parts[kSheet] =
      SheetXml(R"(<row r="2"><c r="B2" s="1" t="s"><v>0</v></c></row><row><c/><c/></row>)");
  auto book = Open();
  // Cells are added out of order, one of them in row 16 between existing rows, to check sorted
  // insertion.
  book->SetNumber(1, 20, 3, 3.0);
  book->SetNumber(1, 20, 1, 1.0);
  book->SetNumber(1, 16, 11, 2.0);
  book->SetNumber(1, 20, 2, 2.0);
  const auto sheet = Saved(*book, kSheet);

  std::vector<std::string> order;
  for (pugi::xml_node row : sheet->document_element().child("sheetData").children("row")) {
    for (pugi::xml_node c : row.children("c")) order.push_back(c.attribute("r").value());
  }
  // The template's unnumbered row after row 2 is row 3 with cells A3 and B3.
  EXPECT_EQ(order, (std::vector<std::string>{"B2", "A3", "B3", "K16", "A20", "B20", "C20"}));
  // A2:K20 spans from the smallest row (2) and column (A, from A3 and A20) to the largest row (20)
  // and column (K16, column 11).
  EXPECT_STREQ(sheet->document_element().child("dimension").attribute("ref").value(), "A2:K20");
}

TEST_F(XlsxWorkbookTest, AddsAMissingDimensionInItsPlace) {
  // No dimension element: sheetPr comes before the place where it belongs and sheetViews after it.
  parts[kSheet] = std::string("<worksheet xmlns=\"") + kMainNs +
                  "\"><sheetPr/><sheetViews/><sheetData/></worksheet>";
  auto book = Open();
  book->SetText(1, 7, 3, "x");
  const auto sheet = Saved(*book, kSheet);
  // The new dimension must sit directly after sheetPr, and a single cell gives the one-cell ref
  // "C7" instead of a range.
  const pugi::xml_node dimension = sheet->document_element().child("sheetPr").next_sibling();
  EXPECT_STREQ(dimension.name(), "dimension");
  EXPECT_STREQ(dimension.attribute("ref").value(), "C7");
}

TEST_F(XlsxWorkbookTest, RemovesTheCalcChainAndCachedFormulaValues) {
  // C2 has a formula with a cached value, D2 a string formula with t="str", and A2 a plain value
  // that must stay.
  parts[kSheet] = SheetXml(R"(<row r="2"><c r="A2"><v>2</v></c><c r="C2"><f>A2*2</f><v>4</v></c>)"
                           R"(<c r="D2" t="str"><f>"x"&amp;A2</f><v>x2</v></c></row>)");
  parts["xl/calcChain.xml"] = std::string("<calcChain xmlns=\"") + kMainNs +
                              "\"><c r=\"C2\" i=\"1\"/><c r=\"D2\"/></calcChain>";
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.insert(rels.find("</Relationships>"), std::string("<Relationship Id=\"rId4\" Type=\"") +
                                                 kRelNs +
                                                 "/calcChain\" Target=\"calcChain.xml\"/>");
  std::string& types = parts["[Content_Types].xml"];
  types.insert(types.find("</Types>"),
               "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>");
  auto book = Open();
  // No edits are made: the parts a book produces right after Open already lack the calc chain and
  // the cached results.
  const Parts saved = PartsOf(*book);

  EXPECT_EQ(saved.count("xl/calcChain.xml"), 0U);
  EXPECT_EQ(saved.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(saved.at("[Content_Types].xml").find("calcChain"), std::string::npos);
  const auto sheet = Xml(saved.at(kSheet));
  EXPECT_FALSE(CellNode(*sheet, "C2").child("v"));
  EXPECT_STREQ(CellNode(*sheet, "C2").child_value("f"), "A2*2");
  EXPECT_FALSE(CellNode(*sheet, "D2").child("v"));
  // With its cached string gone, D2 also loses t="str", so no type is claimed for a missing value.
  EXPECT_FALSE(CellNode(*sheet, "D2").attribute("t"));
  EXPECT_STREQ(CellNode(*sheet, "A2").child_value("v"), "2");
  const auto workbook = Xml(saved.at("xl/workbook.xml"));
  // fullCalcOnLoad="1" makes the spreadsheet application recompute every formula on opening, which
  // the dropped cached values depend on.
  EXPECT_STREQ(workbook->document_element().child("calcPr").attribute("fullCalcOnLoad").value(),
               "1");
}

// --- Refusals

TEST_F(XlsxWorkbookTest, RefusesValuesThatWouldBreakFormulasOrMergedCells) {
  // C2 anchors a shared formula over C2:C4 that C3 uses, E2:E3 holds an array formula, and B5:D5
  // is merged.
  parts[kSheet] = SheetXml(R"(<row r="2"><c r="C2"><f t="shared" ref="C2:C4" si="0">A2*2</f></c>)"
                           R"(<c r="E2"><f t="array" ref="E2:E3">A2:A3*2</f></c></row>)"
                           R"(<row r="3"><c r="C3"><f t="shared" si="0"/></c><c r="E3"/></row>)",
                           R"(<mergeCells count="1"><mergeCell ref="B5:D5"/></mergeCells>)");
  auto book = Open();

  struct Case {
    const char* name;
    int row;
    int column;
    const char* description;
  };
  const Case refused[] = {
      {"shared formula anchor", 2, 3, "cell C2 holds a shared formula that other cells use"},
      {"array formula anchor", 2, 5, "cell E2 is part of the array formula over E2:E3"},
      {"inside an array formula", 3, 5, "cell E3 is part of the array formula over E2:E3"},
      {"inside merged cells", 5, 3,
       "cell C5 lies inside the merged cells B5:D5; only B5 can take a value"},
      {"row 0", 0, 1, "cell (0, 1) lies outside the sheet"},
      {"beyond the last column", 1, 16385, "cell (1, 16385) lies outside the sheet"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Coordinates outside the sheet are bad requests, while cells protected by the sheet's
    // structure are kRefused.
    const long code = c.row == 0 || c.column > 16384 ? kBadRequest : kRefused;
    ExpectHostError([&] { book->SetNumber(1, c.row, c.column, 1.0); }, c.description, code);
    // Texts are refused exactly like numbers, with the same description.
    ExpectHostError([&] { book->SetText(1, c.row, c.column, "x"); }, c.description, code);
  }
  // Allowed: a cell that only uses a shared formula, the merge anchor, and formats anywhere.
  book->SetNumber(1, 3, 3, 5.0);
  book->SetText(1, 5, 2, "anchor");
  book->SetNumberFormat(1, 5, 3, "0.000_ ");
  book->SetBorderWeight(1, 2, 3, 9, 2);
  const auto sheet = Saved(*book, kSheet);
  // Overwriting C3 drops its shared-formula reference and keeps the value, and the formula text
  // stays in the anchor C2.
  EXPECT_FALSE(CellNode(*sheet, "C3").child("f"));
  EXPECT_STREQ(CellNode(*sheet, "C3").child_value("v"), "5");
  EXPECT_STREQ(CellNode(*sheet, "C2").child_value("f"), "A2*2");
  // Nothing was added to the table for the refused texts.
  EXPECT_STREQ(Saved(*book, kStrings)->document_element().attribute("uniqueCount").value(), "2");
}

TEST_F(XlsxWorkbookTest, RefusesTextsXmlCannotCarry) {
  auto book = Open();
  // One description covers every byte string in the loop below, and each is refused with
  // kBadRequest.
  const std::string description = "the text is not valid UTF-8 or holds a control character";
  for (const std::string& text : {std::string("\xff\xfe"), std::string("a\x01"),
                                  std::string("\xe3\x81"), std::string("\xed\xa0\x80")}) {
    ExpectHostError([&] { book->SetText(1, 15, 1, text); }, description, kBadRequest);
  }
  // 32768 characters is one more than the limit named in the description.
  ExpectHostError([&] { book->SetText(1, 15, 1, std::string(32768, 'x')); },
                  "the text is longer than the 32767 characters a cell can hold", kBadRequest);
  // An empty format code is refused too, shown quoted in the description.
  ExpectHostError([&] { book->SetNumberFormat(1, 15, 2, ""); }, "invalid number format \"\"",
                  kBadRequest);
  // Newline and tab are accepted and stored unchanged, along with the non-ASCII text.
  book->SetText(1, 15, 1, "改行\nと\tタブ");
  EXPECT_EQ(std::string(Saved(*book, kStrings)->document_element().last_child().child_value("t")),
            "改行\nと\tタブ");
}

TEST_F(XlsxWorkbookTest, RefusesFilesThatAreNotWorkbooks) {
  const std::string path = folder.File("bad.xlsx");
  // A missing file reports the system message with ENOENT as the code.
  ExpectHostError([&] { XlsxWorkbook::Open(path); }, path + ": No such file or directory", ENOENT);

  // Overwrites the path with text that is no zip archive.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("not a zip archive at all", f);
  std::fclose(f);
  ExpectHostError([&] { XlsxWorkbook::Open(path); }, path + ": Not a zip archive", kBadPackage);

  Parts noTypes = MinimalWorkbook();
  noTypes.erase("[Content_Types].xml");
  WritePackage(path, noTypes);
  ExpectHostError([&] { XlsxWorkbook::Open(path); },
                  path + ": not a workbook ([Content_Types].xml is missing)", kBadPackage);

  Parts prefixed = MinimalWorkbook();
  // The namespace is right but bound to a prefix, and this is refused with kRefused instead of
  // being treated as a broken package.
  prefixed[kSheet] =
      std::string("<x:worksheet xmlns:x=\"") + kMainNs + "\"><x:sheetData/></x:worksheet>";
  WritePackage(path, prefixed);
  ExpectHostError(
      [&] { XlsxWorkbook::Open(path); },
      path + ": xl/worksheets/sheet1.xml: elements with a namespace prefix are not supported",
      kRefused);

  Parts unordered = MinimalWorkbook();
  // Row 5 before row 3 fails at open, and the description names row 3, the one that goes
  // backwards.
  unordered[kSheet] = SheetXml(R"(<row r="5"/><row r="3"/>)");
  WritePackage(path, unordered);
  ExpectHostError([&] { XlsxWorkbook::Open(path); },
                  path + ": xl/worksheets/sheet1.xml: row 3 is out of order", kBadPackage);

  Parts broken = MinimalWorkbook();
  broken[kStyles] = "<styleSheet><cellXfs>";
  WritePackage(path, broken);
  // The parser's own message and byte offset follow the part name.
  ExpectHostError([&] { XlsxWorkbook::Open(path); },
                  path + ": xl/styles.xml: Start-end tags mismatch at offset 20", kBadPackage);
}

// Every XML part goes into every saved workbook, so each is checked when the package is opened,
// whether the engine uses it or only carries it along.
TEST_F(XlsxWorkbookTest, RefusesAPackageWithAnyXmlPartThatIsNotWellFormed) {
  const std::string path = folder.File("template.xlsx");
  constexpr const char* kCore = "docProps/core.xml";
  struct Case {
    const char* name;
    std::string part;
    std::string content;
    std::string contentType;  // an Override for the part when not empty
    const char* fault;        // nullptr: opens
  };
  // Each case names its part and a fragment expected in the description, which must also start
  // with the path and the part name.
  const Case cases[] = {
      {"document properties with an undeclared prefix", kCore,
       "<cp:coreProperties><dc:title>t</dc:title></cp:coreProperties>", "",
       "not well-formed XML: the prefix of cp:coreProperties is not declared"},
      {"theme cut short", "xl/theme/theme1.xml", "<a:theme xmlns:a=\"urn:a\"><a:themeElements>", "",
       "at offset"},
      {"relationships of the sheet with an attribute twice", "xl/worksheets/_rels/sheet1.xml.rels",
       R"(<Relationships xmlns="urn:r"><Relationship Id="a" Id="b"/></Relationships>)", "",
       "not well-formed XML: the attribute Id twice"},
      {"the sheet with an undefined entity", kSheet, SheetXml("<row r=\"2\"/>&nbsp;"), "",
       "not well-formed XML: a reference that names no character"},
      {"XML by its content type, whatever the name", "xl/custom.dat", "<a/><b/>",
       "application/vnd.example+xml", "not well-formed XML: more than one root element"},
      {"binary parts are carried as they are", "xl/custom.dat", "<a/><b/>",
       "application/octet-stream", nullptr},
      {"a well-formed part the engine does not use", kCore,
       R"(<cp:coreProperties xmlns:cp="urn:cp"/>)", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parts = MinimalWorkbook();
    parts[c.part] = c.content;
    // The Override makes the part's content type explicit; for a part whose name does not end in
    // .xml, that type decides whether it is parsed.
    if (!c.contentType.empty()) {
      std::string& types = parts["[Content_Types].xml"];
      types.insert(types.find("</Types>"), "<Override PartName=\"/" + c.part + "\" ContentType=\"" +
                                               c.contentType + "\"/>");
    }
    WritePackage(path, parts);
    // Opening either succeeds, which is allowed only for cases without a fault, or throws a
    // HostError that must carry kBadPackage.
    try {
      XlsxWorkbook::Open(path);
      EXPECT_EQ(c.fault, nullptr) << "opened";
    } catch (const HostError& e) {
      ASSERT_NE(c.fault, nullptr) << e.description();
      EXPECT_EQ(e.description().rfind(path + ": " + c.part + ": ", 0), 0U) << e.description();
      EXPECT_NE(e.description().find(c.fault), std::string::npos) << e.description();
      EXPECT_EQ(e.code(), kBadPackage);
    }
  }

  parts = MinimalWorkbook();
  // A comment before the root that holds "--" is not well-formed, and [Content_Types].xml itself
  // is checked the same way.
  parts["[Content_Types].xml"].insert(0, "<!-- -- -->");
  WritePackage(path, parts);
  ExpectHostError([&] { XlsxWorkbook::Open(path); },
                  path + ": [Content_Types].xml: not well-formed XML: \"--\" in a comment",
                  kBadPackage);
}

TEST_F(XlsxWorkbookTest, LastFilledRowCountsValuesFormulasAndMergedAreasNotFormats) {
  struct Case {
    const char* name;
    std::string rows;
    std::string after;  // after </sheetData>
    int expected;
  };
  // Rows that only carry a style or a height do not count, and a merged area counts down to its
  // last row, 17 for A15:C17.
  const Case cases[] = {
      {"empty sheet", "", "", 0},
      {"a text", R"(<row r="14"><c r="A14" t="s"><v>0</v></c></row>)", "", 14},
      {"formats only below",
       R"(<row r="2"><c r="B2" t="s"><v>0</v></c></row>)"
       R"(<row r="15" s="1" customFormat="1"><c r="A15" s="1"/></row>)"
       R"(<row r="40" ht="20" customHeight="1"/>)",
       "", 2},
      {"a number far below",
       R"(<row r="2"><c r="B2" t="s"><v>0</v></c></row>)"
       R"(<row r="300"><c r="C300"><v>1.5</v></c></row>)",
       "", 300},
      {"a formula without a cached value", R"(<row r="16"><c r="A16"><f>1+1</f></c></row>)", "",
       16},
      {"an inline string", R"(<row r="15"><c r="D15" t="inlineStr"><is><t>x</t></is></c></row>)",
       "", 15},
      {"a merged area", R"(<row r="2"><c r="B2" t="s"><v>0</v></c></row>)",
       R"(<mergeCells count="1"><mergeCell ref="A15:C17"/></mergeCells>)", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parts = MinimalWorkbook();
    // SheetXml takes the sheetData rows and the markup that follows sheetData, here mergeCells.
    parts[kSheet] = SheetXml(c.rows, c.after);
    // 0 means the sheet has no filled row.
    EXPECT_EQ(Open()->LastFilledRow(1), c.expected);
  }
}

// --- Saving

TEST_F(XlsxWorkbookTest, SaveBeforeSaveAsWouldOverwriteTheTemplate) {
  auto book = Open();
  const std::string templatePath = folder.File("template.xlsx");
  // A book opened from a template has no path of its own, so Save is refused and names the
  // template it would have overwritten.
  ExpectHostError([&] { book->Save(); },
                  "the workbook has no name of its own yet; saving would overwrite its template " +
                      templatePath,
                  kRefused);
}

TEST_F(XlsxWorkbookTest, SaveWritesAgainWhereSaveAsWrote) {
  auto book = Open();
  const std::string path = folder.File("r1.xlsx");
  book->SetText(1, 5, 3, "： header");
  // After SaveAs the book keeps r1.xlsx as its path, and the later Save writes there.
  book->SaveAs(path);
  book->SetNumber(1, 15, 2, 1.25);
  book->Save();
  const Parts saved = ReadPackage(path);
  EXPECT_STREQ(CellNode(*Xml(saved.at(kSheet)), "B15").child_value("v"), "1.25");
  // Comparing with `parts` shows the template file still holds exactly what Open wrote.
  EXPECT_EQ(ReadPackage(folder.File("template.xlsx")), parts);  // the template is untouched
}

}  // namespace
}  // namespace verolin::xlsx::testing
