#include "run/point_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "run/number_text.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {

// Error numbers of the original runtime for the same faults, so that reports stay comparable.
constexpr long kTypeMismatch = 13;
constexpr long kTooManyPoints = 9;

// A point line is a few dozen characters; anything far longer is not a point file, and reading
// it whole first would cost memory and time for nothing.
constexpr std::streamsize kMaxLineBytes = 1000;
// Enough of an offending line to recognise it in a message.
constexpr std::size_t kQuotedCodePoints = 60;

bool IsBlankText(const std::string& s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

std::string Trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> SplitAtCommas(const std::string& line) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    items.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// The line as the user sees it (files from Windows installations are CP932), cut short.
std::string Quoted(const std::string& text) {
  std::u32string cps = Utf8ToCodePoints(DecodeTextFile(text));
  const bool cut = cps.size() > kQuotedCodePoints;
  if (cut) cps.resize(kQuotedCodePoints);
  return "\"" + CodePointsToUtf8(cps) + (cut ? "…" : "") + "\"";
}

std::string LineLabel(int lineNo) {
  return std::to_string(lineNo) + "行目";
}

// The separator the line seems to use instead of commas, if any: the most common layouts of
// other tools are tab-, semicolon- and blank-separated.
const char* ForeignSeparator(const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    const std::string t = Trimmed(item);
    if (t.find('\t') != std::string::npos) return "タブ";
    if (t.find(';') != std::string::npos) return "セミコロン";
    if (t.find(' ') != std::string::npos) return "空白";
  }
  return nullptr;
}

std::optional<PointFileError> LayoutError(const std::string& line, int lineNo,
                                          const std::vector<std::string>& items) {
  if (const char* separator = ForeignSeparator(items)) {
    return PointFileError{"区切り文字が違います。(" + LineLabel(lineNo) + ": " + separator +
                              "区切り " + Quoted(line) + ") 区切り文字はカンマです。",
                          kTypeMismatch};
  }
  return PointFileError{"1行の項目数が違います。(" + LineLabel(lineNo) + ": " +
                            std::to_string(items.size()) + "個 " + Quoted(line) +
                            ") 1行に X,Y,Z の3つの数値をカンマで区切って書いて下さい。",
                        kTypeMismatch};
}

// One line of the file: nothing for a blank line or an incomplete record, else the point.
std::optional<PointFileError> ReadLine(std::string line, int lineNo, MeasuredPoints& points) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (IsBlankText(line)) return std::nullopt;
  std::vector<std::string> items = SplitAtCommas(line);
  // "X,Y,Z," as some exporters write it.
  if (items.size() == 4 && IsBlankText(items.back())) items.pop_back();
  if (items.size() != 3) return LayoutError(line, lineNo, items);
  if (IsBlankText(items[0]) || IsBlankText(items[1]) || IsBlankText(items[2])) {
    return std::nullopt;
  }
  double xyz[3];
  for (int k = 0; k < 3; ++k) {
    const auto v = ParseNumber(items[static_cast<std::size_t>(k)]);
    if (!v) {
      if (ForeignSeparator(items) != nullptr) return LayoutError(line, lineNo, items);
      return PointFileError{"型が一致しません。(" + LineLabel(lineNo) + ": " +
                                Quoted(items[static_cast<std::size_t>(k)]) + ")",
                            kTypeMismatch};
    }
    xyz[k] = *v;
  }
  if (points.ptCnt >= MeasuredPoints::kCapacity) {
    return PointFileError{"点群ファイルの点数が上限の" + std::to_string(MeasuredPoints::kCapacity) +
                              "点を超えています。",
                          kTooManyPoints};
  }
  points.ptData.push_back({xyz[0], xyz[1], xyz[2]});
  ++points.ptCnt;
  return std::nullopt;
}

}  // namespace

std::optional<PointFileError> ReadPointFile(const std::string& fname, MeasuredPoints& points) {
  points.ptCnt = 0;
  points.ptData.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(fname, ec)) {
    return PointFileError{"点群ファイルではなくフォルダです: " + fname, EISDIR};
  }
  errno = 0;
  std::ifstream in(fname, std::ios::binary);
  if (!in) {
    const int err = errno != 0 ? errno : ENOENT;
    return PointFileError{std::string(std::strerror(err)) + ": " + fname, err};
  }
  std::vector<char> buffer(static_cast<std::size_t>(kMaxLineBytes) + 2);
  for (int lineNo = 1;; ++lineNo) {
    in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = in.gcount();
    if (in.fail() && !in.eof() && got == static_cast<std::streamsize>(buffer.size()) - 1) {
      return PointFileError{LineLabel(lineNo) + "が長すぎます。(" + std::to_string(kMaxLineBytes) +
                                "バイトを超えています) 点群ファイルではないようです。",
                            kTooManyPoints};
    }
    if (got == 0 && (in.eof() || in.fail())) break;
    // The line end is counted but not stored; the last line may have none.
    std::string line(buffer.data(), static_cast<std::size_t>(in.eof() ? got : got - 1));
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (auto error = ReadLine(std::move(line), lineNo, points)) return error;
    if (in.eof()) break;
  }
  if (in.bad()) return PointFileError{std::strerror(EIO), EIO};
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
