/*
 * Derives cell styles (xf entries) from a workbook's styles part that differ from an existing one
 * in number format or in one border edge. Equal entries are reused instead of copied again.
 * Equality is judged by a text key built from an element's name, sorted attributes, child elements
 * and text. Each edit is made on a copy in scratch_ and appended to cellXfs or borders only when
 * its key is new. Caches keyed by the request answer repeats, and UpdateCounts rewrites the count
 * attributes once something has been added.
 */
#include "hosts/xlsx/style_sheet.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "hosts/sheet_host.h"
#include "hosts/xlsx/xlsx_error.h"
#include "hosts/xlsx/xml_part.h"

namespace verolin::xlsx {

const char* const kDefaultStylesXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill>)"
    R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

namespace {

constexpr std::initializer_list<const char*> kStyleSheetOrder = {
    "numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
    "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};
constexpr std::initializer_list<const char*> kBorderOrder = {
    "start", "end", "left", "right", "top", "bottom", "diagonal", "vertical", "horizontal"};

// Built-in formats whose code is the same in every locale.
const std::map<int, std::string>& BuiltinFormats() {
  static const std::map<int, std::string> formats = {
      {0, "General"},  {1, "0"},          {2, "0.00"},   {3, "#,##0"},
      {4, "#,##0.00"}, {9, "0%"},         {10, "0.00%"}, {11, "0.00E+00"},
      {12, "# ?/?"},   {13, "# ?\?/?\?"}, {49, "@"}};
  return formats;
}

// A key that is equal for equal elements whatever the order of their attributes.
void AppendKey(pugi::xml_node node, std::string& key) {
  key += '<';
  key += node.name();
  std::vector<std::pair<std::string, std::string>> attrs;
  for (pugi::xml_attribute a : node.attributes()) attrs.emplace_back(a.name(), a.value());
  std::sort(attrs.begin(), attrs.end());
  for (const auto& [name, value] : attrs) key += ' ' + name + "=\"" + value + '"';
  key += '>';
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) {
      AppendKey(child, key);
    } else if (child.type() == pugi::node_pcdata) {
      key += child.value();
    }
  }
  key += "</>";
}

std::string KeyOf(pugi::xml_node node) {
  std::string key;
  AppendKey(node, key);
  return key;
}

const char* EdgeName(int edge) {
  switch (edge) {
    case kEdgeLeft:
      return "left";
    case 8:
      return "top";
    case kEdgeBottom:
      return "bottom";
    case kEdgeRight:
      return "right";
    default:
      return nullptr;
  }
}

// The writing-direction name some producers use instead of left and right.
const char* EdgeAlias(int edge) {
  if (edge == kEdgeLeft) return "start";
  if (edge == kEdgeRight) return "end";
  return nullptr;
}

const char* LineStyleOf(int weight) {
  switch (weight) {
    case 1:
      return "hair";
    case kWeightThin:
      return "thin";
    case -4138:
      return "medium";
    case 4:
      return "thick";
    default:
      return nullptr;
  }
}

void SetAttribute(pugi::xml_node node, const char* name, const char* value) {
  pugi::xml_attribute a = node.attribute(name);
  // An existing attribute is overwritten instead of appended, so an element never holds two
  // attributes with the same name.
  if (!a) a = node.append_attribute(name);
  a.set_value(value);
}

void SetCount(pugi::xml_node list, std::size_t count) {
  if (!list) return;
  pugi::xml_attribute a = list.attribute("count");
  if (!a) a = list.append_attribute("count");
  a.set_value(static_cast<unsigned long long>(count));
}

}  // namespace

StyleSheet::StyleSheet(pugi::xml_document& doc, const std::string& partName)
    : partName_(partName), root_(RootOf(doc, "styleSheet", partName)) {
  // cellXfs_ may be null here, but the check below then throws, so a constructed object always has
  // a cellXfs to append to.
  cellXfs_ = root_.child("cellXfs");
  borders_ = root_.child("borders");
  for (pugi::xml_node xf : cellXfs_.children("xf")) {
    xfByKey_.emplace(KeyOf(xf), static_cast<int>(xfs_.size()));
    xfs_.push_back(xf);
  }
  if (xfs_.empty()) ThrowXlsxError(partName + ": the workbook defines no cell style", kBadPackage);
  // Without a borders element, borders_ stays null and no border is indexed. WithBorderEdge then
  // refuses every borderId before AddOrFindBorder could append to the null node.
  for (pugi::xml_node b : borders_.children("border")) {
    borderByKey_.emplace(KeyOf(b), static_cast<int>(borderNodes_.size()));
    borderNodes_.push_back(b);
  }
  for (pugi::xml_node f : root_.child("numFmts").children("numFmt")) {
    // A numFmt without a usable numFmtId reads as -1 and is skipped. For a code defined twice, the
    // id map keeps the first id. New ids start above the highest id seen.
    const int id = f.attribute("numFmtId").as_int(-1);
    if (id < 0) continue;
    customFormatIds_.emplace(f.attribute("formatCode").value(), id);
    customFormatCodes_[id] = f.attribute("formatCode").value();
    nextFormatId_ = std::max(nextFormatId_, id + 1);
  }
}

pugi::xml_node StyleSheet::CheckedXf(int xf) const {
  // StyleCount() is also the index AddOrFindXf gives the next xf, so valid values run from 0 to
  // one below it.
  if (xf < 0 || xf >= StyleCount()) {
    ThrowXlsxError(partName_ + ": cell style " + std::to_string(xf) + " does not exist",
                   kBadPackage);
  }
  return xfs_[static_cast<std::size_t>(xf)];
}

std::string StyleSheet::FormatCodeOf(int xf) const {
  // A missing numFmtId means 0, "General". Custom codes are looked up before the built-ins, and an
  // id found in neither gives "".
  const int id = CheckedXf(xf).attribute("numFmtId").as_int(0);
  if (auto it = customFormatCodes_.find(id); it != customFormatCodes_.end()) return it->second;
  if (auto it = BuiltinFormats().find(id); it != BuiltinFormats().end()) return it->second;
  return {};
}

int StyleSheet::NumberFormatId(const std::string& format) {
  if (auto it = customFormatIds_.find(format); it != customFormatIds_.end()) return it->second;
  // The built-ins are searched before anything is appended, so "0.00" gives id 2 and adds no
  // numFmt.
  for (const auto& [id, code] : BuiltinFormats()) {
    if (code == format) return id;
  }
  pugi::xml_node numFmts = ChildInOrder(root_, "numFmts", kStyleSheetOrder);
  pugi::xml_node f = numFmts.append_child("numFmt");
  const int id = nextFormatId_++;
  f.append_attribute("numFmtId") = id;
  f.append_attribute("formatCode") = format.c_str();
  customFormatIds_.emplace(format, id);
  customFormatCodes_[id] = format;
  changed_ = true;
  return id;
}

int StyleSheet::AddOrFindXf(pugi::xml_node candidate) {
  std::string key = KeyOf(candidate);
  // An equal xf already in the table is reused. The candidate, which lives in scratch_, is copied
  // in only when its key is new.
  if (auto it = xfByKey_.find(key); it != xfByKey_.end()) return it->second;
  const int index = StyleCount();
  xfs_.push_back(cellXfs_.append_copy(candidate));
  xfByKey_.emplace(std::move(key), index);
  changed_ = true;
  return index;
}

int StyleSheet::AddOrFindBorder(pugi::xml_node candidate) {
  std::string key = KeyOf(candidate);
  if (auto it = borderByKey_.find(key); it != borderByKey_.end()) return it->second;
  const int index = static_cast<int>(borderNodes_.size());
  borderNodes_.push_back(borders_.append_copy(candidate));
  borderByKey_.emplace(std::move(key), index);
  changed_ = true;
  return index;
}

int StyleSheet::WithNumberFormat(int xf, const std::string& format) {
  const auto cacheKey = std::make_pair(xf, format);
  if (auto it = formatCache_.find(cacheKey); it != formatCache_.end()) return it->second;
  const pugi::xml_node base = CheckedXf(xf);
  const int formatId = NumberFormatId(format);
  // The base xf is copied into scratch_ and changed there, so the existing entry stays as it is.
  // For example, xf 0 with "0.00" gives a copy with numFmtId="2" and applyNumberFormat="1", which
  // is then found or appended as the next index.
  scratch_.reset();
  pugi::xml_node copy = scratch_.append_copy(base);
  SetAttribute(copy, "numFmtId", std::to_string(formatId).c_str());
  SetAttribute(copy, "applyNumberFormat", "1");
  const int result = AddOrFindXf(copy);
  formatCache_.emplace(cacheKey, result);
  return result;
}

int StyleSheet::WithBorderEdge(int xf, int edge, int weight) {
  const auto cacheKey = std::make_tuple(xf, edge, weight);
  if (auto it = borderCache_.find(cacheKey); it != borderCache_.end()) return it->second;
  const char* edgeName = EdgeName(edge);
  // Edge and weight are checked before the xf, so an unsupported request reports kBadRequest even
  // when the xf is also bad.
  if (edgeName == nullptr) {
    ThrowXlsxError("border edge " + std::to_string(edge) + " is not supported", kBadRequest);
  }
  const char* lineStyle = LineStyleOf(weight);
  if (lineStyle == nullptr) {
    ThrowXlsxError("border weight " + std::to_string(weight) + " is not supported", kBadRequest);
  }
  const pugi::xml_node base = CheckedXf(xf);
  // An xf without borderId uses border 0, and the range check also refuses every id when the part
  // has no borders.
  const int borderId = base.attribute("borderId").as_int(0);
  if (borderId < 0 || borderId >= static_cast<int>(borderNodes_.size())) {
    ThrowXlsxError(partName_ + ": border " + std::to_string(borderId) + " does not exist",
                   kBadPackage);
  }

  scratch_.reset();
  pugi::xml_node border = scratch_.append_copy(borderNodes_[static_cast<std::size_t>(borderId)]);
  pugi::xml_node edgeNode = border.child(edgeName);
  // An existing "start" or "end" element stands for left or right, so it is edited instead of a
  // second element being added for that edge. A new one is made through ChildInOrder with
  // kBorderOrder only when neither exists.
  if (!edgeNode && EdgeAlias(edge) != nullptr) edgeNode = border.child(EdgeAlias(edge));
  if (!edgeNode) edgeNode = ChildInOrder(border, edgeName, kBorderOrder);
  SetAttribute(edgeNode, "style", lineStyle);
  const int newBorderId = AddOrFindBorder(border);

  // This reset comes only after AddOrFindBorder has copied the border into the table, because it
  // discards every node held in scratch_.
  scratch_.reset();
  pugi::xml_node copy = scratch_.append_copy(base);
  SetAttribute(copy, "borderId", std::to_string(newBorderId).c_str());
  SetAttribute(copy, "applyBorder", "1");
  const int result = AddOrFindXf(copy);
  borderCache_.emplace(cacheKey, result);
  return result;
}

void StyleSheet::UpdateCounts() {
  // Nothing is written when no style, border or format was added, so an unchanged part keeps its
  // own counts.
  if (!changed_) return;
  SetCount(cellXfs_, xfs_.size());
  SetCount(borders_, borderNodes_.size());
  const pugi::xml_node numFmts = root_.child("numFmts");
  SetCount(numFmts, static_cast<std::size_t>(std::distance(numFmts.children("numFmt").begin(),
                                                           numFmts.children("numFmt").end())));
}

}  // namespace verolin::xlsx
