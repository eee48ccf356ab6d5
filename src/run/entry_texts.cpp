/*
 * Checks the run settings' text entries in a fixed table order and builds a refusal message for
 * the first entry that IsUsableText rejects.
 */
#include "run/entry_texts.h"

#include "run/text_encoding.h"

namespace verolin {

std::string UnusableEntryMessage(const RunSettings& s) {
  // Caption as the main window shows it, and the control's name (also the console's option).
  const struct {
    const char* caption;
    const char* control;
    // A reference, so the table reads the settings' own strings without copying them.
    const std::string& text;
  } entries[] = {
      {"検査者", "tKensa", s.tKensa},
      {"図番", "tPartsNo", s.tPartsNo},
      {"実測点群ファイル", "tPointFile", s.tPointFile},
      {"照合元モデル", "tModelName", s.tModelName},
      {"照合結果モデル", "tUpModelName", s.tUpModelName},
      {"公差 (下限)", "tLimitMin", s.tLimitMin},
      {"公差 (上限)", "tLimitMax", s.tLimitMax},
      {"プローブ半径", "tProbe", s.tProbe},
      {"照合結果リスト", "tResultFile", s.tResultFile},
      {"座標系 X移動", "tZahyouTransX", s.tZahyouTrans[0]},
      {"座標系 Y移動", "tZahyouTransY", s.tZahyouTrans[1]},
      {"座標系 Z移動", "tZahyouTransZ", s.tZahyouTrans[2]},
      {"座標系 X回転", "tZahyouAngX", s.tZahyouAng[0]},
      {"座標系 Y回転", "tZahyouAngY", s.tZahyouAng[1]},
      {"座標系 Z回転", "tZahyouAngZ", s.tZahyouAng[2]},
  };
  for (const auto& e : entries) {
    if (!IsUsableText(e.text)) {
      // The message carries both the caption and the control name, for example 図番(tPartsNo) for
      // the drawing-number entry.
      return std::string(e.caption) + "(" + e.control +
             ")に使用できない文字が含まれています。入力し直して下さい。";
    }
  }
  return {};
}

}  // namespace verolin
