/*
 * Test packages travel as Parts, a map from part name to text. MinimalWorkbook builds one;
 * WritePackage zips it into a file with the engine's own zip and file code; ReadPackage and
 * PartsOf unzip a saved file or a serialized workbook back into the same form. Tests can then
 * compare whole maps or parse a single part with Xml and look up cells with CellNode. TempFolder
 * gives each test a folder that is deleted with its contents when it goes out of scope, and
 * ExpectHostError pins down an exact error description and code.
 */
#include "xlsx_test_package.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hosts/host_error.h"
#include "hosts/xlsx/file_bytes.h"
#include "hosts/xlsx/package_limits.h"
#include "hosts/xlsx/zip_archive.h"

namespace verolin::xlsx::testing {

// The cols element gives column A style index 2, the text format in MinimalWorkbook's styles; the
// dimension stays A1 whatever the rows hold.
std::string SheetXml(const std::string& rows, const std::string& after) {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
         "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">" +
         R"(<dimension ref="A1"/><cols><col min="1" max="1" width="8" style="2"/></cols>)" +
         "<sheetData>" + rows + "</sheetData>" + after + "</worksheet>";
}

Parts MinimalWorkbook() {
  Parts p;
  p["[Content_Types].xml"] =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
      R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
      R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
      R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
      R"(</Types>)";
  // The package-level relationship points at xl/workbook.xml, which every other part hangs off.
  p["_rels/.rels"] =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
      R"(</Relationships>)";
  // The sheet's r:id "rId1" must match the worksheet relationship in xl/_rels/workbook.xml.rels.
  p["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
                         "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                         "</workbook>";
  p["xl/_rels/workbook.xml.rels"] =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
      R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
      R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
      R"(</Relationships>)";
  // Index order matters here. Cell style 1 uses font 1 (bold) and border 1 (medium red top). Style
  // 2 uses built-in number format 49, the text format "@".
  p["xl/styles.xml"] =
      std::string("<styleSheet xmlns=\"") + kMainNs + "\">" +
      R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>)"
      R"(<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>)"
      R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
      R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
      R"(<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>)"
      R"(<border><left/><right/><top style="medium"><color rgb="FFFF0000"/></top><bottom/><diagonal/></border></borders>)"
      R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
      R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
      R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="1" xfId="0" applyFont="1" applyBorder="1"/>)"
      R"(<xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
      R"(</styleSheet>)";
  // String index 0 is "Title", which B2 refers to with t="s" and value 0.
  p["xl/sharedStrings.xml"] = std::string("<sst xmlns=\"") + kMainNs +
                              "\" count=\"1\" uniqueCount=\"1\"><si><t>Title</t></si></sst>";
  p["xl/worksheets/sheet1.xml"] =
      SheetXml(R"(<row r="2"><c r="B2" s="1" t="s"><v>0</v></c></row>)");
  return p;
}

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing six X's in place, which is why a writable std::string buffer is
  // passed and then kept as the path.
  std::string pattern = ::testing::TempDir() + "verolin-xlsx-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a removal failure from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WritePackage(const std::string& path, const Parts& parts) {
  std::vector<ZipEntry> entries;
  // Parts is a std::map, so entries are written in sorted name order whatever order they were
  // inserted in.
  for (const auto& [name, data] : parts) entries.push_back({name, data});
  WriteFileAtomically(path, WriteZipEntries(entries));
}

Parts ReadPackage(const std::string& path) {
  Parts parts;
  // Reading is capped at kMaxPackageBytes. The second argument labels the source: the file path
  // here, the word "saved" in PartsOf.
  for (ZipEntry& e : ReadZipEntries(ReadFileBytes(path, kMaxPackageBytes), path)) {
    parts[e.name] = e.data;
  }
  return parts;
}

Parts PartsOf(XlsxWorkbook& book) {
  Parts parts;
  for (ZipEntry& e : ReadZipEntries(book.Serialize(), "saved")) parts[e.name] = e.data;
  return parts;
}

std::unique_ptr<pugi::xml_document> Xml(const std::string& text) {
  auto doc = std::make_unique<pugi::xml_document>();
  // parse_ws_pcdata_single keeps whitespace-only text when it is an element's only child, so a
  // value such as " " in <t> survives parsing.
  const auto result =
      doc->load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  // A parse failure fails the test, but the document is still returned, possibly empty.
  EXPECT_TRUE(result) << result.description();
  return doc;
}

pugi::xml_node CellNode(const pugi::xml_document& sheet, const std::string& name) {
  for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row")) {
    for (pugi::xml_node c : row.children("c")) {
      // Rows are searched in order and the first c whose r equals name is returned. The empty
      // xml_node returned otherwise tests false, which EachOpenIsItsOwnWorkbook relies on.
      if (name == c.attribute("r").value()) return c;
    }
  }
  return {};
}

void ExpectHostError(const std::function<void()>& call, const std::string& description, long code) {
  try {
    call();
    // Reached only when call returns normally; exceptions of other types are not caught here.
    ADD_FAILURE() << "no HostError; expected \"" << description << "\"";
  } catch (const HostError& e) {
    // Exact equality, unlike the prefix and substring checks used in the package-limit and XML
    // tests.
    EXPECT_EQ(e.description(), description);
    EXPECT_EQ(e.code(), code);
  }
}

}  // namespace verolin::xlsx::testing
