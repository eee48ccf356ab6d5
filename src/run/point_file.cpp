#include "run/point_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "run/number_text.h"

namespace verolin {
namespace {

// Error numbers of the original runtime for the same faults, so that reports stay comparable.
constexpr long kTypeMismatch = 13;
constexpr long kPastEndOfFile = 62;
constexpr long kTooManyPoints = 9;

struct Item {
  std::string text;
  int line = 0;  // 1-based line number, for the message
};

bool IsBlankText(const std::string& s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

// Items separated by commas or line ends. Blank lines hold no item: a stray empty line must not
// shift every later point by one coordinate.
std::vector<Item> SplitItems(const std::string& text) {
  std::vector<Item> items;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    ++lineNo;
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    if (!IsBlankText(line)) {
      std::size_t start = 0;
      while (true) {
        const std::size_t comma = line.find(',', start);
        items.push_back(
            {line.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
             lineNo});
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return items;
}

}  // namespace

std::optional<PointFileError> ReadPointFile(const std::string& fname, MeasuredPoints& points) {
  points.ptCnt = 0;
  points.ptData.clear();
  errno = 0;
  std::ifstream in(fname, std::ios::binary);
  if (!in) {
    const int err = errno != 0 ? errno : ENOENT;
    return PointFileError{std::string(std::strerror(err)) + ": " + fname, err};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return PointFileError{std::strerror(EIO), EIO};

  const std::vector<Item> items = SplitItems(bytes.str());
  for (std::size_t i = 0; i < items.size(); i += 3) {
    if (i + 3 > items.size()) {
      return PointFileError{"ファイルの終わりを越えて読み込もうとしました。(" +
                                std::to_string(items[i].line) + "行目)",
                            kPastEndOfFile};
    }
    const Item* record = &items[i];
    if (IsBlankText(record[0].text) || IsBlankText(record[1].text) || IsBlankText(record[2].text)) {
      continue;
    }
    double xyz[3];
    for (int k = 0; k < 3; ++k) {
      const auto v = ParseNumber(record[k].text);
      if (!v) {
        return PointFileError{"型が一致しません。(" + std::to_string(record[k].line) + "行目: \"" +
                                  record[k].text + "\")",
                              kTypeMismatch};
      }
      xyz[k] = *v;
    }
    if (points.ptCnt >= MeasuredPoints::kCapacity) {
      return PointFileError{"点群ファイルの点数が上限の" +
                                std::to_string(MeasuredPoints::kCapacity) + "点を超えています。",
                            kTooManyPoints};
    }
    points.ptData.push_back({xyz[0], xyz[1], xyz[2]});
    ++points.ptCnt;
  }
  return std::nullopt;
}

void getPtData(const std::string& fname, MeasuredPoints& points, int& ier, UserInterface& ui) {
  ier = 0;
  if (const auto error = ReadPointFile(fname, points)) {
    ui.ShowMessage("Verolin",
                   error->description + "\r" + "ErrCode : " + std::to_string(error->code),
                   MessageButtons::Ok, MessageIcon::Warning);
    ier = -1;
  }
}

}  // namespace verolin
