#include "hosts/xlsx/shared_strings.h"

#include "hosts/xlsx/xml_part.h"

namespace verolin::xlsx {
namespace {

bool HasWhitespace(const std::string& text) {
  return text.find_first_of(" \t\r\n") != std::string::npos;
}

}  // namespace

SharedStrings::SharedStrings(pugi::xml_document& doc, const std::string& partName)
    : root_(RootOf(doc, "sst", partName)) {
  for (pugi::xml_node si : root_.children("si")) {
    const pugi::xml_node t = si.first_child();
    // Only plain items are reused: rich text or phonetic runs would change the cell's look.
    if (t && std::string(t.name()) == "t" && !t.next_sibling()) {
      index_.emplace(t.child_value(), items_);
    }
    ++items_;
  }
  count_ = root_.attribute("count").as_llong(0);
}

int SharedStrings::IndexOf(const std::string& text) {
  if (auto it = index_.find(text); it != index_.end()) return it->second;
  pugi::xml_node t = root_.append_child("si").append_child("t");
  if (HasWhitespace(text)) t.append_attribute("xml:space") = "preserve";
  t.text().set(text.c_str());
  index_.emplace(text, items_);
  changed_ = true;
  return items_++;
}

std::vector<std::string> SharedStrings::Texts() const {
  std::vector<std::string> texts;
  for (pugi::xml_node si : root_.children("si")) {
    std::string text = si.child("t").child_value();
    for (pugi::xml_node run : si.children("r")) text += run.child("t").child_value();
    texts.push_back(std::move(text));
  }
  return texts;
}

void SharedStrings::UpdateCounts() {
  if (!changed_) return;
  // count is optional; a table without one would be given a wrong total, so it stays without.
  if (pugi::xml_attribute count = root_.attribute("count"))
    count.set_value(count_ < 0 ? 0 : count_);
  pugi::xml_attribute unique = root_.attribute("uniqueCount");
  if (!unique) unique = root_.append_attribute("uniqueCount");
  unique.set_value(items_);
}

}  // namespace verolin::xlsx
