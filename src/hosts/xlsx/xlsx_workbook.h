#pragma once
// One open workbook package: its parts in memory, its worksheets in tab order, its styles and
// shared strings. Opening removes the calculation chain and the cached formula values, so that
// the values written here never sit beside stale results. All failures throw HostError.

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/xlsx/cell_content.h"
#include "hosts/xlsx/relationships.h"
#include "hosts/xlsx/shared_strings.h"
#include "hosts/xlsx/style_sheet.h"
#include "hosts/xlsx/worksheet.h"

namespace verolin::xlsx {

class XlsxWorkbook {
 public:
  // Reads the package at `path`. Throws for file errors (strerror, errno), for anything but a
  // regular file, for a package beyond the limits of package_limits.h and for a file that is not a
  // workbook or holds an XML part that is not well-formed (kBadPackage); the text names the file.
  static std::unique_ptr<XlsxWorkbook> Open(const std::string& path);

  // Worksheets (not chart sheets) in tab order, numbered from 1.
  int WorksheetCount() const { return static_cast<int>(sheets_.size()); }
  const std::string& WorksheetName(int number) const;
  const std::string& WorksheetPart(int number) const;
  // The worksheet on the workbook's active tab, else the first one.
  int ActiveWorksheet() const { return active_; }
  void SetActiveWorksheet(int number);

  // Cell operations on worksheet `number`. A format or border copies the cell's style and changes
  // only that; an empty text leaves the cell without a value.
  void SetText(int number, int row, int column, const std::string& text);
  void SetNumber(int number, int row, int column, double value);
  void SetNumberFormat(int number, int row, int column, const std::string& format);
  void SetBorderWeight(int number, int row, int column, int edge, int weight);

  // Worksheet::LastFilledRow of worksheet `number`.
  int LastFilledRow(int number) { return SheetAt(number).sheet->LastFilledRow(); }

  // The values of worksheet `number`'s cells, row by row; cells without a value are left out.
  std::vector<CellContent> CellsOf(int number);

  // The whole package as a zip archive, as it would be saved.
  std::string Serialize();
  // Writes the package atomically to `path`; later Save() calls go there too.
  void SaveAs(const std::string& path);
  // Writes to the last SaveAs path; refused before the first SaveAs (it would overwrite the
  // template the workbook came from).
  void Save();
  const std::optional<std::string>& savedPath() const { return savedPath_; }

 private:
  struct Part {
    std::string name;
    std::string bytes;                        // stored bytes; stale once `doc` exists
    std::unique_ptr<pugi::xml_document> doc;  // parsed on demand, written back on save
  };
  struct SheetEntry {
    std::string name;
    std::string partName;
    std::unique_ptr<Worksheet> sheet;
  };

  XlsxWorkbook() = default;
  void Load(const std::string& path);
  // Every XML part, used or only carried along, must be well-formed: it goes into every saved
  // workbook, and a stricter reader refuses the whole workbook for one bad part.
  void CheckXmlParts();
  Part* FindPart(const std::string& name);
  pugi::xml_document& XmlOf(const std::string& name);
  Part& AddXmlPart(const std::string& name, const std::string& bytes);
  void RemovePart(const std::string& name);
  std::string NewPartName(const std::string& wanted);
  void RemoveCalcChain(const std::vector<Relationship>& rels);
  void RequestFullCalculation();
  void LinkNewPart(const std::string& partName, const char* relType, const char* contentType);
  SheetEntry& SheetAt(int number);
  SharedStrings& Strings();
  StyleSheet& Styles();

  std::string sourcePath_;
  std::vector<Part> parts_;
  std::string workbookPart_;
  std::vector<SheetEntry> sheets_;
  int active_ = 1;
  std::unique_ptr<SharedStrings> strings_;
  std::unique_ptr<StyleSheet> styles_;
  std::optional<std::string> savedPath_;
};

}  // namespace verolin::xlsx
