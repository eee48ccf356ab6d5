/*
 * Turns relationship targets into part names and back using string work only. Resolution decodes
 * percent escapes, joins the target to the source part's folder unless it starts with '/', and
 * then drops "." and ".." segments. Comparison folds only the ASCII letters A to Z.
 */
#include "hosts/xlsx/package_path.h"

#include <vector>

namespace verolin::xlsx {
namespace {

std::string FolderOf(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string{} : part.substr(0, slash + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodePercent(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' without two hex digits after it is kept as it is, so "100%" stays "100%".
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

std::string ResolveTarget(const std::string& sourcePart, const std::string& target) {
  const std::string decoded = DecodePercent(target);
  const std::string joined = !decoded.empty() && decoded.front() == '/'
                                 ? decoded.substr(1)
                                 : FolderOf(sourcePart) + decoded;
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The <= also visits the segment after the last '/', and the empty segments left by "//" or a
  // trailing '/' are skipped.
  while (start <= joined.size()) {
    auto end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string seg = joined.substr(start, end - start);
    // A ".." above the root is dropped instead of failing: "xl/a.xml" with "../../b.xml" gives
    // "b.xml".
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& seg : segments) out += (out.empty() ? "" : "/") + seg;
  return out;
}

std::string RelsPathOf(const std::string& part) {
  const auto slash = part.rfind('/');
  // For "" the folder and the name are both empty, which gives "_rels/.rels".
  const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + name + ".rels";
}

std::string RelativeTarget(const std::string& sourcePart, const std::string& part) {
  const std::string folder = FolderOf(sourcePart);
  // A part below the folder keeps the rest of its name, so "xl/workbook.xml" and
  // "xl/worksheets/s.xml" give "worksheets/s.xml". Any other part becomes a "/" target. This
  // prefix check is case-sensitive.
  if (part.compare(0, folder.size(), folder) == 0) return part.substr(folder.size());
  return "/" + part;
}

std::string FoldPartName(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SamePartName(const std::string& a, const std::string& b) {
  return FoldPartName(a) == FoldPartName(b);
}

}  // namespace verolin::xlsx
