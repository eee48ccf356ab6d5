/*
 * Both writers ignore their arguments and always return a Japanese reason, so main prints it and
 * exits with status 1.
 */
#include "cli/result_picture.h"

namespace verolin {

std::string WriteResultPicture(const RunSettings&, const RunReport&, CadHost&, const std::string&,
                               bool) {
  return "このビルドには 3D 表示がないため、画像を作れません。";
}

std::string WriteResultReport(const RunSettings&, const RunReport&, CadHost&, const std::string&,
                              bool) {
  return "このビルドには結果表示がないため、レポートを作れません。";
}

}  // namespace verolin
