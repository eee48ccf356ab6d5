#include "cli/result_picture.h"

namespace verolin {

std::string WriteResultPicture(const RunSettings&, const RunFiles&, CadHost&, const std::string&) {
  return "このビルドには 3D 表示がないため、画像を作れません。";
}

}  // namespace verolin
