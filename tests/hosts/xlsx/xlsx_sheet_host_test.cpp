/*
 * Tests XlsxSheetHost, once through MakeXlsxSheetHost and the SheetHost interface and otherwise
 * directly. Each fixture writes MinimalWorkbook to template.xlsx in a fresh TempFolder, and every
 * test opens it to get workbook and sheet handles. Covered are the open, write, save-as and save
 * flow; refusals for unknown handles and worksheets, for non-finite numbers and for saving over
 * the template; two opens of one file staying separate; ReleaseWorkbooks invalidating all handles;
 * and lock-file detection beside a result file.
 */
#include "hosts/xlsx/xlsx_sheet_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "hosts/xlsx/make_xlsx_sheet_host.h"
#include "hosts/xlsx/xlsx_error.h"
#include "xlsx_test_package.h"

namespace verolin::xlsx::testing {
namespace {

class XlsxSheetHostTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order before this body runs, so folder and templatePath
  // already exist when the template is written.
  XlsxSheetHostTest() { WritePackage(templatePath, MinimalWorkbook()); }
  TempFolder folder;
  // Relies on folder being declared above it.
  std::string templatePath = folder.File("template.xlsx");
  XlsxSheetHost host;
};

TEST_F(XlsxSheetHostTest, OpensWritesAndSavesUnderANewName) {
  // This test alone goes through the factory and the abstract interface; the others use the
  // fixture's host directly.
  std::unique_ptr<SheetHost> engine = MakeXlsxSheetHost();
  const WorkbookHandle book = engine->OpenWorkbook(templatePath);
  const SheetHandle sheet = engine->WorksheetAt(book, 1);
  engine->Activate(sheet);
  // Only B2 is filled in the template, so the last filled row is 2.
  EXPECT_EQ(engine->LastFilledRow(sheet), 2);  // the template's title in B2
  // Arguments are (sheet, row, column): row 5, column 3 is cell C5, which is where the check below
  // looks.
  engine->SetCellText(sheet, 5, 3, "： 2026-03-05");
  const std::string path = folder.File("r1.xlsx.xlsx");
  // SaveWorkbookAs gives the book a name of its own, so the later SaveWorkbook writes to path; the
  // last check confirms the template is byte-for-byte unchanged.
  engine->SaveWorkbookAs(book, path);
  engine->SetNumberFormat(sheet, 15, 2, "0.000_ ");
  engine->SetCellNumber(sheet, 15, 2, 12.5);
  engine->SetBorderWeight(sheet, 15, 2, kEdgeLeft, kWeightThin);
  engine->SaveWorkbook(book);
  // Row 15 was filled after the save-as, so the last filled row now reaches it.
  EXPECT_EQ(engine->LastFilledRow(sheet), 15);

  // The saved file holds both the text written before SaveWorkbookAs and the number written after
  // it.
  const Parts saved = ReadPackage(path);
  const auto xml = Xml(saved.at("xl/worksheets/sheet1.xml"));
  EXPECT_STREQ(CellNode(*xml, "B15").child_value("v"), "12.5");
  // t="s" marks a shared-string cell, so the text went into the shared strings table rather than
  // inline.
  EXPECT_STREQ(CellNode(*xml, "C5").attribute("t").value(), "s");
  EXPECT_EQ(ReadPackage(templatePath), MinimalWorkbook());
}

TEST_F(XlsxSheetHostTest, RefusesWhatItDoesNotHave) {
  const WorkbookHandle book = host.OpenWorkbook(templatePath);
  // The template has a single worksheet, and indices start at 1, so 2 is refused with kNotFound.
  ExpectHostError([&] { host.WorksheetAt(book, 2); }, "the workbook has no worksheet 2", kNotFound);
  ExpectHostError([&] { host.WorksheetAt(WorkbookHandle{99}, 1); }, "no such workbook is open",
                  kBadRequest);
  ExpectHostError([&] { host.SetCellText(SheetHandle{99}, 1, 1, "x"); },
                  "no such worksheet is open", kBadRequest);
  // A book opened from a template still carries the template's path, so a plain save is refused
  // with kRefused until SaveWorkbookAs names it.
  ExpectHostError([&] { host.SaveWorkbook(book); },
                  "the workbook has no name of its own yet; saving would overwrite its template " +
                      templatePath,
                  kRefused);
}

TEST_F(XlsxSheetHostTest, RefusesANumberThatIsNotFiniteAndKeepsTheCell) {
  const WorkbookHandle book = host.OpenWorkbook(templatePath);
  const SheetHandle sheet = host.WorksheetAt(book, 1);
  // 0.25 is stored first so the test can show that each refused value leaves it in place.
  host.SetCellNumber(sheet, 15, 2, 0.25);
  const struct {
    double value;
    const char* description;
  } cases[] = {
      {std::nan(""), "cell B15: a cell cannot hold NaN"},
      {HUGE_VAL, "cell B15: a cell cannot hold an infinite number"},
      {-HUGE_VAL, "cell B15: a cell cannot hold an infinite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    ExpectHostError([&] { host.SetCellNumber(sheet, 15, 2, c.value); }, c.description, kBadRequest);
  }
  host.SaveWorkbookAs(book, folder.File("finite.xlsx"));
  const auto xml = Xml(ReadPackage(folder.File("finite.xlsx")).at("xl/worksheets/sheet1.xml"));
  EXPECT_STREQ(CellNode(*xml, "B15").child_value("v"), "0.25");
}

TEST_F(XlsxSheetHostTest, EachOpenIsItsOwnWorkbook) {
  const WorkbookHandle a = host.OpenWorkbook(templatePath);
  const WorkbookHandle b = host.OpenWorkbook(templatePath);
  // Two opens of the same path yield distinct handles and separate contents: A15 written through a
  // is absent from what b saves.
  ASSERT_NE(a, b);
  host.SetCellNumber(host.WorksheetAt(a, 1), 15, 1, 1.0);
  host.SaveWorkbookAs(b, folder.File("b.xlsx"));
  EXPECT_FALSE(
      CellNode(*Xml(ReadPackage(folder.File("b.xlsx")).at("xl/worksheets/sheet1.xml")), "A15"));
}

TEST_F(XlsxSheetHostTest, ReleasingLetsGoOfEveryWorkbookAndTheirHandlesFail) {
  const WorkbookHandle a = host.OpenWorkbook(templatePath);
  const WorkbookHandle b = host.OpenWorkbook(templatePath);
  const SheetHandle sheetOfA = host.WorksheetAt(a, 1);
  EXPECT_EQ(host.HeldWorkbookCount(), 2u);

  host.ReleaseWorkbooks();
  EXPECT_EQ(host.HeldWorkbookCount(), 0u);
  ExpectHostError([&] { host.WorksheetAt(b, 1); }, "no such workbook is open", kBadRequest);
  ExpectHostError([&] { host.SetCellNumber(sheetOfA, 15, 1, 1.0); }, "no such worksheet is open",
                  kBadRequest);

  // Handles are not reused after a release: the new book and its sheet differ from every earlier
  // handle.
  const WorkbookHandle c = host.OpenWorkbook(templatePath);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_NE(host.WorksheetAt(c, 1), sheetOfA);
  EXPECT_EQ(host.HeldWorkbookCount(), 1u);
}

TEST_F(XlsxSheetHostTest, RunningMeansALockFileBesideTheResult) {
  const std::string result = folder.File("r1.xlsx");
  EXPECT_FALSE(host.IsSpreadsheetRunning(result));
  // An empty string means no lock file was found.
  EXPECT_EQ(host.SpreadsheetLockFile(result), "");
  std::ofstream(folder.File("~$r1.xlsx")) << "user";
  EXPECT_TRUE(host.IsSpreadsheetRunning(result));
  EXPECT_EQ(host.SpreadsheetLockFile(result), folder.File("~$r1.xlsx"));
  // Once both kinds of lock are present, the LibreOffice one is the file named.
  std::ofstream(folder.File(".~lock.r1.xlsx#")) << "user";
  EXPECT_EQ(host.SpreadsheetLockFile(result), folder.File(".~lock.r1.xlsx#"));
}

}  // namespace
}  // namespace verolin::xlsx::testing
