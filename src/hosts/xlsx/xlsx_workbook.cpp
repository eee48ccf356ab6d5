/*
 * Holds an opened package as a list of parts, each kept as raw bytes until XmlOf parses it on
 * first use. Load checks the package, follows the relationships to the workbook part and its
 * worksheets, and sets up styles and shared strings when the package has them. Strings() and
 * Styles() create those parts on first write and link them into the workbook's relationships and
 * the content types. Opening also removes the calculation chain and the cached formula values.
 * Serialize refreshes the counts and the dimensions, then writes every parsed part from its
 * document and every other part from its stored bytes.
 */
#include "hosts/xlsx/xlsx_workbook.h"

#include <cmath>
#include <cstring>
#include <set>

#include "hosts/parse_number.h"
#include "hosts/xlsx/content_types.h"
#include "hosts/xlsx/file_bytes.h"
#include "hosts/xlsx/package_limits.h"
#include "hosts/xlsx/package_path.h"
#include "hosts/xlsx/text_checks.h"
#include "hosts/xlsx/well_formed_xml.h"
#include "hosts/xlsx/xlsx_error.h"
#include "hosts/xlsx/xml_part.h"
#include "hosts/xlsx/zip_archive.h"

namespace verolin::xlsx {
namespace {

// The schema order of <workbook>'s children, for ChildInOrder. For example, in a workbook that has
// <definedNames> and <extLst>, a new <calcPr> is inserted before <extLst>, which puts it after
// <definedNames>.
constexpr std::initializer_list<const char*> kWorkbookOrder = {
    "fileVersion",    "fileSharing",
    "workbookPr",     "workbookProtection",
    "bookViews",      "sheets",
    "functionGroups", "externalReferences",
    "definedNames",   "calcPr",
    "oleSize",        "customWorkbookViews",
    "pivotCaches",    "smartTagPr",
    "smartTagTypes",  "webPublishing",
    "fileRecoveryPr", "webPublishObjects",
    "extLst"};

// The table a workbook gets when it had none and a text is first written; Serialize refreshes its
// counts before saving.
constexpr const char* kEmptySharedStringsXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="0" uniqueCount="0"/>)";

// The relationship id of a <sheet>: the attribute "id" in whatever prefix the file gave the
// relationships namespace.
std::string SheetRelationshipId(pugi::xml_node sheet) {
  for (pugi::xml_attribute a : sheet.attributes()) {
    // An attribute without a prefix has no colon and is never taken for the id.
    const char* colon = std::strchr(a.name(), ':');
    if (colon != nullptr && std::strcmp(colon + 1, "id") == 0) return a.value();
  }
  return {};
}

// Linear search; the first relationship with the id wins.
const Relationship* FindById(const std::vector<Relationship>& rels, const std::string& id) {
  for (const Relationship& r : rels) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// External relationships are skipped, so a match always names a part inside the package; the first
// match wins.
const Relationship* FindByType(const std::vector<Relationship>& rels, const char* type) {
  for (const Relationship& r : rels) {
    if (!r.external && HasType(r, type)) return &r;
  }
  return nullptr;
}

}  // namespace

// The constructor is private, so make_unique cannot reach it and new is used. A workbook whose
// Load throws is freed by the unique_ptr before the exception leaves.
std::unique_ptr<XlsxWorkbook> XlsxWorkbook::Open(const std::string& path) {
  std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook());
  book->Load(path);
  return book;
}

// The pointer points into parts_ and is good only until parts_ gains or loses an element.
XlsxWorkbook::Part* XlsxWorkbook::FindPart(const std::string& name) {
  for (Part& p : parts_) {
    if (SamePartName(p.name, name)) return &p;
  }
  return nullptr;
}

pugi::xml_document& XlsxWorkbook::XmlOf(const std::string& name) {
  Part* part = FindPart(name);
  if (part == nullptr) {
    ThrowXlsxError(sourcePath_ + ": the part " + name + " is missing", kBadPackage);
  }
  // The part is parsed once and the document is kept; from then on its bytes are stale and
  // Serialize writes the document. The document sits behind a unique_ptr, so a reference to it,
  // such as the one a Worksheet holds, survives parts_ reallocating.
  if (!part->doc) part->doc = ParseXmlPart(part->bytes, sourcePath_ + ": " + part->name);
  return *part->doc;
}

XlsxWorkbook::Part& XlsxWorkbook::AddXmlPart(const std::string& name, const std::string& bytes) {
  // The returned reference is to the last element and, like FindPart's pointer, becomes invalid
  // when parts_ next changes size.
  parts_.push_back({name, bytes, ParseXmlPart(bytes, name)});
  return parts_.back();
}

// Removes at most one part; a name that matches nothing is ignored.
void XlsxWorkbook::RemovePart(const std::string& name) {
  for (auto it = parts_.begin(); it != parts_.end(); ++it) {
    if (SamePartName(it->name, name)) {
      parts_.erase(it);
      return;
    }
  }
}

// The number goes before the last dot. For example, when xl/styles.xml is taken, the loop tries
// xl/styles1.xml, then xl/styles2.xml, until a name is free.
std::string XlsxWorkbook::NewPartName(const std::string& wanted) {
  std::string name = wanted;
  const auto dot = wanted.rfind('.');
  for (int n = 1; FindPart(name) != nullptr; ++n) {
    name = wanted.substr(0, dot) + std::to_string(n) + wanted.substr(dot);
  }
  return name;
}

void XlsxWorkbook::Load(const std::string& path) {
  sourcePath_ = path;
  // Names are folded before they are compared, so two entries that FoldPartName maps to one name
  // count as stored twice.
  std::set<std::string> seen;
  for (ZipEntry& e : ReadZipEntries(ReadFileBytes(path, kMaxPackageBytes), path)) {
    if (!seen.insert(FoldPartName(e.name)).second) {
      ThrowXlsxError(path + ": the part " + e.name + " is stored twice", kBadPackage);
    }
    parts_.push_back({std::move(e.name), std::move(e.data), nullptr});
  }
  if (FindPart(kContentTypesPart) == nullptr) {
    ThrowXlsxError(path + ": not a workbook ([Content_Types].xml is missing)", kBadPackage);
  }
  // Every XML part is checked before any is parsed, so a single malformed part makes the whole
  // open fail with kBadPackage.
  CheckXmlParts();
  RootOf(XmlOf(kContentTypesPart), "Types", path + ": " + kContentTypesPart);

  // The package relationships name the workbook part; its own relationships name the rest.
  if (FindPart(RelsPathOf("")) == nullptr) {
    ThrowXlsxError(path + ": not a workbook (_rels/.rels is missing)", kBadPackage);
  }
  const auto rootRels = ReadRelationships(XmlOf(RelsPathOf("")), path + ": " + RelsPathOf(""));
  const Relationship* office = FindByType(rootRels, kOfficeDocumentType);
  if (office == nullptr) {
    ThrowXlsxError(path + ": not a workbook (no office document)", kBadPackage);
  }
  // workbookPart_ first holds the resolved target. Once XmlOf has found the part, it is replaced
  // by the name as stored, and later relationship and content-type paths build on that name.
  // FindPart cannot return null there, because XmlOf throws for a missing part.
  workbookPart_ = ResolveTarget("", office->target);
  const pugi::xml_node workbook =
      RootOf(XmlOf(workbookPart_), "workbook", path + ": " + workbookPart_);
  workbookPart_ = FindPart(workbookPart_)->name;

  const std::string relsName = RelsPathOf(workbookPart_);
  if (FindPart(relsName) == nullptr) {
    ThrowXlsxError(path + ": the part " + relsName + " is missing", kBadPackage);
  }
  const auto rels = ReadRelationships(XmlOf(relsName), path + ": " + relsName);

  // tab counts every <sheet>, chart sheets included, while active_ counts worksheets only. For
  // example, with tabs chart, A, B and activeTab 2, B is pushed second, so active_ becomes 2. When
  // the active tab is a chart sheet, active_ keeps its default of 1.
  int tab = 0;
  const int activeTab =
      workbook.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
  for (pugi::xml_node s : workbook.child("sheets").children("sheet")) {
    const Relationship* rel = FindById(rels, SheetRelationshipId(s));
    if (rel == nullptr) {
      ThrowXlsxError(
          path + ": the sheet \"" + s.attribute("name").value() + "\" has no relationship",
          kBadPackage);
    }
    // Chart sheets and external targets are passed over but still advance tab.
    if (HasType(*rel, kWorksheetType) && !rel->external) {
      const std::string partName = ResolveTarget(workbookPart_, rel->target);
      pugi::xml_document& doc = XmlOf(partName);
      const std::string stored = FindPart(partName)->name;
      sheets_.push_back({s.attribute("name").value(), stored,
                         std::make_unique<Worksheet>(doc, path + ": " + stored)});
      if (tab == activeTab) active_ = WorksheetCount();
    }
    ++tab;
  }
  if (sheets_.empty()) ThrowXlsxError(path + ": the workbook has no worksheet", kBadPackage);

  // Both parts are optional. When they are missing, Styles() and Strings() create them on the
  // first write that needs them.
  if (const Relationship* r = FindByType(rels, kStylesType)) {
    const std::string name = ResolveTarget(workbookPart_, r->target);
    styles_ = std::make_unique<StyleSheet>(XmlOf(name), path + ": " + name);
  }
  if (const Relationship* r = FindByType(rels, kSharedStringsType)) {
    const std::string name = ResolveTarget(workbookPart_, r->target);
    strings_ = std::make_unique<SharedStrings>(XmlOf(name), path + ": " + name);
  }

  // The chain goes before the cached values are stripped. Full recalculation is requested only
  // when some worksheet has a formula, so a template without formulas keeps its <calcPr>
  // unchanged.
  RemoveCalcChain(rels);
  int formulas = 0;
  for (SheetEntry& s : sheets_) formulas += s.sheet->StripFormulaValues();
  if (formulas > 0) RequestFullCalculation();
}

void XlsxWorkbook::CheckXmlParts() {
  // Load has already made sure this part exists. It is checked first and on its own, because its
  // table is what decides which of the other parts are XML.
  const Part& types = *FindPart(kContentTypesPart);
  CheckWellFormedXml(types.bytes, sourcePath_ + ": " + types.name);
  const pugi::xml_document& table = XmlOf(kContentTypesPart);
  for (const Part& p : parts_) {
    // Parts the table does not call XML are carried along as bytes and are not checked.
    if (&p != &types && IsXmlPart(table, p.name)) {
      CheckWellFormedXml(p.bytes, sourcePath_ + ": " + p.name);
    }
  }
}

void XlsxWorkbook::RemoveCalcChain(const std::vector<Relationship>& rels) {
  const Relationship* r = FindByType(rels, kCalcChainType);
  if (r == nullptr) return;
  // The chain lists formula cells in calculation order; after edits it may list cells that no
  // longer hold formulas, which spreadsheet applications report as a damaged file.
  const std::string name = ResolveTarget(workbookPart_, r->target);
  // The part, its relationship and its content-type override are removed together; a relationship
  // or override left behind would name a part that is no longer in the package.
  RemovePart(name);
  RemoveRelationships(XmlOf(RelsPathOf(workbookPart_)), kCalcChainType);
  RemoveOverride(XmlOf(kContentTypesPart), name);
}

void XlsxWorkbook::RequestFullCalculation() {
  pugi::xml_node workbook = XmlOf(workbookPart_).document_element();
  // ChildInOrder places a new <calcPr> in schema order; an existing one is reused.
  pugi::xml_node calcPr = ChildInOrder(workbook, "calcPr", kWorkbookOrder);
  pugi::xml_attribute full = calcPr.attribute("fullCalcOnLoad");
  // The value ends up 1, whether the attribute was absent, 0 or already 1.
  if (!full) full = calcPr.append_attribute("fullCalcOnLoad");
  full.set_value("1");
}

void XlsxWorkbook::LinkNewPart(const std::string& partName, const char* relType,
                               const char* contentType) {
  // The target is written relative to the workbook part, which is where its relationships are
  // resolved.
  AddRelationship(XmlOf(RelsPathOf(workbookPart_)), relType,
                  RelativeTarget(workbookPart_, partName));
  AddOverride(XmlOf(kContentTypesPart), partName, contentType);
}

SharedStrings& XlsxWorkbook::Strings() {
  if (!strings_) {
    // The new part is resolved against the workbook part's location and gets a numbered name when
    // that name is taken.
    const std::string name = NewPartName(ResolveTarget(workbookPart_, "sharedStrings.xml"));
    Part& part = AddXmlPart(name, kEmptySharedStringsXml);
    // LinkNewPart only parses parts that already exist and adds none, so `part` still refers into
    // parts_ after it.
    LinkNewPart(name, kSharedStringsType, kSharedStringsContentType);
    strings_ = std::make_unique<SharedStrings>(*part.doc, sourcePath_ + ": " + name);
  }
  return *strings_;
}

StyleSheet& XlsxWorkbook::Styles() {
  if (!styles_) {
    const std::string name = NewPartName(ResolveTarget(workbookPart_, "styles.xml"));
    Part& part = AddXmlPart(name, kDefaultStylesXml);
    LinkNewPart(name, kStylesType, kStylesContentType);
    styles_ = std::make_unique<StyleSheet>(*part.doc, sourcePath_ + ": " + name);
  }
  return *styles_;
}

XlsxWorkbook::SheetEntry& XlsxWorkbook::SheetAt(int number) {
  // Worksheet numbers start at 1; index 0 of sheets_ is worksheet 1.
  if (number < 1 || number > WorksheetCount()) {
    ThrowXlsxError("the workbook has no worksheet " + std::to_string(number), kNotFound);
  }
  return sheets_[static_cast<std::size_t>(number - 1)];
}

const std::string& XlsxWorkbook::WorksheetName(int number) const {
  // SheetAt only reads here; casting away const lets the const accessors share its range check.
  return const_cast<XlsxWorkbook*>(this)->SheetAt(number).name;
}

const std::string& XlsxWorkbook::WorksheetPart(int number) const {
  return const_cast<XlsxWorkbook*>(this)->SheetAt(number).partName;
}

void XlsxWorkbook::SetActiveWorksheet(int number) {
  // Called only for its range check: an invalid number throws before active_ changes.
  SheetAt(number);
  active_ = number;
}

std::vector<CellContent> XlsxWorkbook::CellsOf(int number) {
  const Worksheet& sheet = *SheetAt(number).sheet;
  // The texts are copied once. A workbook without a table has none, so every "s" cell fails the
  // index check below and is left out.
  const std::vector<std::string> shared = strings_ ? strings_->Texts() : std::vector<std::string>{};
  std::vector<CellContent> cells;
  sheet.ForEachCell([&](int row, int column, pugi::xml_node c) {
    CellContent cell{row, column, {}, std::nullopt, {}};
    const std::string type = c.attribute("t").value();
    const char* v = c.child_value("v");
    if (type == "s") {
      // -1 when <v> is missing, so such a cell is skipped like an index outside the table.
      const int index = c.child("v").text().as_int(-1);
      if (index < 0 || index >= static_cast<int>(shared.size())) return;
      cell.text = shared[static_cast<std::size_t>(index)];
    } else if (type == "inlineStr") {
      pugi::xml_node is = c.child("is");
      // An inline string is its plain <t> followed by the <t> of each rich-text run.
      cell.text = is.child("t").child_value();
      for (pugi::xml_node run : is.children("r")) cell.text += run.child("t").child_value();
    } else if (type == "str" || type == "b" || type == "e") {
      cell.text = v;
    } else {
      // Any other cell, whether typed "n" or untyped, gets a number when its text parses as one. A
      // format is added only for such a number whose style index lies inside the style sheet.
      cell.text = v;
      cell.number = ParseNumber(cell.text);
      const int xf = c.attribute("s").as_int(0);
      if (cell.number && styles_ && xf >= 0 && xf < styles_->StyleCount()) {
        cell.format = styles_->FormatCodeOf(xf);
      }
    }
    // Cells with no text, such as blanks that carry only a style, are left out.
    if (cell.text.empty()) return;
    cells.push_back(std::move(cell));
  });
  return cells;
}

void XlsxWorkbook::SetText(int number, int row, int column, const std::string& text) {
  Worksheet& sheet = *SheetAt(number).sheet;
  CheckCellText(text);
  // The checks run before Strings(), so a refused write adds nothing to the table and never
  // creates one.
  sheet.CheckValueWritable(row, column);
  CellValue value;
  if (!text.empty()) {
    value.kind = CellValue::Kind::sharedString;
    value.sharedString = Strings().IndexOf(text);
  }
  // SetValue tells whether a shared string was replaced; that reference is dropped before the new
  // one is added. For example, writing "a" over "a" drops one and adds one, and the count stays
  // the same.
  if (sheet.SetValue(row, column, value)) Strings().DropReference();
  if (!text.empty()) Strings().AddReference();
}

void XlsxWorkbook::SetNumber(int number, int row, int column, double value) {
  Worksheet& sheet = *SheetAt(number).sheet;
  // NaN and infinities are refused before the cell is touched.
  if (!std::isfinite(value)) {
    ThrowXlsxError("cell " + CellName(row, column) + ": a cell cannot hold " +
                       (std::isnan(value) ? "NaN" : "an infinite number"),
                   kBadRequest);
  }
  CellValue v;
  v.kind = CellValue::Kind::number;
  v.number = value;
  // Replacing a shared-string cell with a number releases that string's reference.
  if (sheet.SetValue(row, column, v)) Strings().DropReference();
}

void XlsxWorkbook::SetNumberFormat(int number, int row, int column, const std::string& format) {
  Worksheet& sheet = *SheetAt(number).sheet;
  CheckNumberFormat(format);
  // The base is the style in effect, whether the cell's own, its row's, its column's or 0. A
  // format given to an unstyled cell in a styled column therefore keeps the column's other
  // formatting.
  const int style = Styles().WithNumberFormat(sheet.StyleOf(row, column), format);
  sheet.SetStyle(row, column, style);
}

void XlsxWorkbook::SetBorderWeight(int number, int row, int column, int edge, int weight) {
  Worksheet& sheet = *SheetAt(number).sheet;
  // As with the number format, the base is the style in effect, and only the edge changes.
  const int style = Styles().WithBorderEdge(sheet.StyleOf(row, column), edge, weight);
  sheet.SetStyle(row, column, style);
}

std::string XlsxWorkbook::Serialize() {
  // Counts and dimensions live in the parsed documents, so they are refreshed before those
  // documents are written.
  if (strings_) strings_->UpdateCounts();
  if (styles_) styles_->UpdateCounts();
  for (SheetEntry& s : sheets_) s.sheet->UpdateDimension();
  std::vector<ZipEntry> entries;
  entries.reserve(parts_.size());
  for (const Part& p : parts_) {
    // Parsed parts are written from their documents; parts never parsed are stored with their
    // original bytes.
    entries.push_back({p.name, p.doc ? WriteXmlPart(*p.doc) : p.bytes});
  }
  return WriteZipEntries(entries);
}

void XlsxWorkbook::SaveAs(const std::string& path) {
  WriteFileAtomically(path, Serialize());
  // savedPath_ is set only after the write succeeds, so a failed SaveAs leaves Save where it was.
  savedPath_ = path;
}

void XlsxWorkbook::Save() {
  // Without a SaveAs, the only path known is the template's own.
  if (!savedPath_) {
    ThrowXlsxError("the workbook has no name of its own yet; saving would overwrite its template " +
                       sourcePath_,
                   kRefused);
  }
  WriteFileAtomically(*savedPath_, Serialize());
}

}  // namespace verolin::xlsx
