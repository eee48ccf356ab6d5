#pragma once
// The cell styles of a workbook (cellXfs with their number formats and borders). A changed style
// is a copy of the cell's style with one thing changed; equal copies are shared, so a sheet of
// 2,000 bordered rows needs a handful of styles, not 22,000.

#include <pugixml.hpp>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace verolin::xlsx {

// The minimal style part for a workbook that has none.
extern const char* const kDefaultStylesXml;

class StyleSheet {
 public:
  // `partName` names the part in error texts. `doc` is the parsed styles part (root <styleSheet>);
  // it must outlive this object.
  StyleSheet(pugi::xml_document& doc, const std::string& partName);

  // The style that equals style `xf` except for its number format `format` (a format code such
  // as "0.000_ "; built-in codes keep their built-in ids).
  int WithNumberFormat(int xf, const std::string& format);

  // The style that equals style `xf` except for one edge of its border. Edges: 7 left, 8 top,
  // 9 bottom, 10 right. Weights: 1 hairline, 2 thin, -4138 medium, 4 thick; the edge becomes a
  // continuous line of that weight and keeps its colour.
  int WithBorderEdge(int xf, int edge, int weight);

  int StyleCount() const { return static_cast<int>(xfs_.size()); }
  // The number format code of style `xf` ("General" for id 0).
  std::string FormatCodeOf(int xf) const;

  // Writes the count attributes back; call before the part is saved.
  void UpdateCounts();
  bool changed() const { return changed_; }

 private:
  pugi::xml_node CheckedXf(int xf) const;
  int NumberFormatId(const std::string& format);
  int AddOrFindXf(pugi::xml_node candidate);
  int AddOrFindBorder(pugi::xml_node candidate);

  std::string partName_;
  pugi::xml_node root_;
  pugi::xml_node cellXfs_;
  pugi::xml_node borders_;
  std::vector<pugi::xml_node> xfs_;
  std::vector<pugi::xml_node> borderNodes_;
  std::unordered_map<std::string, int> xfByKey_;
  std::unordered_map<std::string, int> borderByKey_;
  std::unordered_map<std::string, int> customFormatIds_;
  std::map<int, std::string> customFormatCodes_;
  int nextFormatId_ = 164;
  pugi::xml_document scratch_;  // holds a candidate copy while its key is looked up
  std::map<std::pair<int, std::string>, int> formatCache_;
  std::map<std::tuple<int, int, int>, int> borderCache_;
  bool changed_ = false;
};

}  // namespace verolin::xlsx
