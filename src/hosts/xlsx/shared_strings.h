#pragma once
// The shared string table of a workbook: cell texts are stored once and referred to by index.

#include <pugixml.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace verolin::xlsx {

class SharedStrings {
 public:
  // `partName` names the part in error texts. `doc` is the parsed shared-strings part (root <sst>);
  // it must outlive this object.
  SharedStrings(pugi::xml_document& doc, const std::string& partName);

  // Index of a plain item holding exactly `text`; a new item is appended when there is none.
  // Texts with blanks are stored with xml:space="preserve" so no reader trims them.
  int IndexOf(const std::string& text);

  // Keeps the table's reference count right as cells start or stop referring to it.
  void AddReference() {
    ++count_;
    changed_ = true;
  }
  void DropReference() {
    --count_;
    changed_ = true;
  }

  // The text of every item in table order (the runs of a rich-text item joined).
  std::vector<std::string> Texts() const;

  // Writes count and uniqueCount back; call before the part is saved.
  void UpdateCounts();
  bool changed() const { return changed_; }

 private:
  pugi::xml_node root_;
  std::unordered_map<std::string, int> index_;
  int items_ = 0;
  long count_ = 0;
  bool changed_ = false;
};

}  // namespace verolin::xlsx
