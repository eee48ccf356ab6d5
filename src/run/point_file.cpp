#include "run/point_file.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <streambuf>
#include <vector>

#include "hosts/parse_number.h"
#include "run/coordinate_limit.h"
#include "run/number_text.h"
#include "run/regular_file.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {

// Error numbers of the original runtime for the same faults, so that reports stay comparable.
constexpr long kTypeMismatch = 13;
constexpr long kTooManyPoints = 9;
constexpr long kOverflow = 6;

// A point line is a few dozen characters; anything far longer is not a point file, and reading
// it whole first would cost memory and time for nothing.
constexpr std::size_t kMaxLineBytes = 1000;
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

// One line of the file (without its line end): nothing for a blank line, else the point.
std::optional<PointFileError> ReadLine(const std::string& line, int lineNo,
                                       MeasuredPoints& points) {
  if (IsBlankText(line)) return std::nullopt;
  std::vector<std::string> items = SplitAtCommas(line);
  // "X,Y,Z," as some exporters write it.
  if (items.size() == 4 && IsBlankText(items.back())) items.pop_back();
  if (items.size() != 3) return LayoutError(line, lineNo, items);
  // Skipping such a line would renumber every later point without a word.
  if (IsBlankText(items[0]) || IsBlankText(items[1]) || IsBlankText(items[2])) {
    if (ForeignSeparator(items) != nullptr) return LayoutError(line, lineNo, items);
    return PointFileError{"空の項目があります。(" + LineLabel(lineNo) + ": " + Quoted(line) +
                              ") 1行に X,Y,Z の3つの数値をカンマで区切って書いて下さい。",
                          kTypeMismatch};
  }
  double xyz[3];
  for (int k = 0; k < 3; ++k) {
    const std::string& item = items[static_cast<std::size_t>(k)];
    const auto v = ParseNumber(item);
    if (!v) {
      if (ForeignSeparator(items) != nullptr) return LayoutError(line, lineNo, items);
      return PointFileError{"型が一致しません。(" + LineLabel(lineNo) + ": " + Quoted(item) + ")",
                            kTypeMismatch};
    }
    if (!(std::abs(*v) < kMaxCoordinate)) {
      return PointFileError{"座標値が大きすぎます。(" + LineLabel(lineNo) + ": " + Quoted(item) +
                                ") 座標値は絶対値が " + FormatGeneral(kMaxCoordinate) +
                                " 未満の数値で書いて下さい。",
                            kOverflow};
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

enum class LineRead { kLine, kEnd, kTooLong };

// The next line without its line end: CR LF, LF and CR alone each end a line, since files pass
// through systems that write any of the three.
LineRead NextLine(std::streambuf& in, std::string& line) {
  using Traits = std::streambuf::traits_type;
  line.clear();
  bool any = false;
  for (int c = in.sbumpc(); c != Traits::eof(); c = in.sbumpc()) {
    any = true;
    if (c == '\n') return LineRead::kLine;
    if (c == '\r') {
      if (in.sgetc() == '\n') in.sbumpc();
      return LineRead::kLine;
    }
    line += static_cast<char>(c);
    // Stops at once: reading the whole line first would cost memory and time for nothing.
    if (line.size() > kMaxLineBytes) return LineRead::kTooLong;
  }
  return any ? LineRead::kLine : LineRead::kEnd;
}

// Reads an open file descriptor, keeping the first read error.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    ssize_t n = 0;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (n < 0) error_ = errno;
      return traits_type::eof();
    }
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  int error_ = 0;
  char buffer_[1 << 16];
};

}  // namespace

std::optional<PointFileError> ReadPoints(std::istream& in, MeasuredPoints& points) {
  points.ptCnt = 0;
  points.ptData.clear();
  std::string line;
  for (int lineNo = 1;; ++lineNo) {
    const LineRead read = NextLine(*in.rdbuf(), line);
    if (read == LineRead::kEnd) return std::nullopt;
    if (read == LineRead::kTooLong) {
      return PointFileError{LineLabel(lineNo) + "が長すぎます。(" + std::to_string(kMaxLineBytes) +
                                "バイトを超えています) 点群ファイルではないようです。",
                            kTooManyPoints};
    }
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (auto error = ReadLine(line, lineNo, points)) return error;
  }
}

std::optional<PointFileError> ReadPointFile(const std::string& fname, MeasuredPoints& points) {
  points.ptCnt = 0;
  points.ptData.clear();
  std::string notRegular;
  const int fd = OpenRegularFile(fname, notRegular);
  if (fd < 0) {
    const int err = errno;
    if (!notRegular.empty()) {
      return PointFileError{"点群ファイルではなく" + notRegular + "です: " + fname, err};
    }
    return PointFileError{std::string(std::strerror(err)) + ": " + fname, err};
  }
  DescriptorBuffer buffer(fd);
  std::istream in(&buffer);
  std::optional<PointFileError> error = ReadPoints(in, points);
  ::close(fd);
  if (!error && buffer.error() != 0) {
    error =
        PointFileError{std::string(std::strerror(buffer.error())) + ": " + fname, buffer.error()};
  }
  return error;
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
