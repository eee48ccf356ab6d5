#pragma once
// Small workbook packages written from XML text, and a look inside saved ones.

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "hosts/xlsx/xlsx_workbook.h"

namespace verolin::xlsx::testing {

using Parts = std::map<std::string, std::string>;  // part name -> content

inline constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A worksheet part around the given <sheetData> content; `after` follows </sheetData>.
std::string SheetXml(const std::string& rows, const std::string& after = "");

// One worksheet "Data" at xl/worksheets/sheet1.xml with styles and shared strings:
//   styles: 0 plain; 1 bold font with a medium top edge (border 1); 2 text format "@".
//   strings: 0 "Title" (used once, by B2).
//   sheet: B2 = "Title" in style 1; column A has style 2; <dimension ref="A1"/> (stale).
Parts MinimalWorkbook();

// A folder under the test temp dir, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WritePackage(const std::string& path, const Parts& parts);
Parts ReadPackage(const std::string& path);
Parts PartsOf(XlsxWorkbook& book);  // as Serialize() would save it

std::unique_ptr<pugi::xml_document> Xml(const std::string& text);
// The <c> element of a cell ("B2") in a worksheet part, or an empty node.
pugi::xml_node CellNode(const pugi::xml_document& sheet, const std::string& name);

// Runs `call` and checks that it throws HostError with exactly this description and code.
void ExpectHostError(const std::function<void()>& call, const std::string& description, long code);

}  // namespace verolin::xlsx::testing
