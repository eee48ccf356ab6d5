#pragma once
// Everything one run needs from the main window, one field per control, named after the control.
// Text and list fields hold the control's text; the numeric values are filled by validation.
// Control and routine names from the run's documented vocabulary (tKensa, cSyubetu, getPtData,
// gosa) keep their original romanised spelling so that they can be traced to it; names of our
// own are plain English.

#include <array>
#include <cstdint>
#include <string>

namespace verolin {

// List entries, compared literally.
inline constexpr const char* kShapeMeasurement = "形状測定";
inline constexpr const char* kHolePosition = "穴位置度";
inline constexpr const char* kKitaitiOff = "出力しない";
inline constexpr const char* kKitaitiOn = "出力する";
inline constexpr const char* kGosahojyoOff = "表示しない";
inline constexpr const char* kGosahojyoOn = "表示する";
inline constexpr const char* kDispUpdateOff = "更新しない";
inline constexpr const char* kDispUpdateOn = "更新する";
inline constexpr const char* kZahyouOff = "変更しない";
inline constexpr const char* kZahyouOn = "変更する";
inline constexpr const char* kBestfitOff = "自動補正しない";
inline constexpr const char* kBestfitOn = "自動補正する";
inline constexpr const char* kTransOn = "移動する";
inline constexpr const char* kTransOff = "移動しない";
inline constexpr const char* kRotateOn = "回転する";
inline constexpr const char* kRotateOff = "回転しない";
inline constexpr const char* kHoseiAccuracy = "精度優先";
inline constexpr const char* kHoseiPass = "合格優先";
inline constexpr const char* kHoseiLeastSquares = "最小二乗法";
inline constexpr const char* kHoseiMinimax = "ミニマックス";

struct RunSettings {
  std::string tKensa;        // inspector name
  std::string tPartsNo;      // drawing number
  std::string tPointFile;    // point file path
  std::string tModelName;    // input model path
  std::string tUpModelName;  // result model path
  std::string tLimitMin;     // lower tolerance text
  std::string tLimitMax;     // upper tolerance text
  std::string tProbe;        // probe radius text
  std::string tResultFile;   // result workbook path without ".xlsx"
  std::string cSyubetu = kShapeMeasurement;
  std::string cKitaiti = kKitaitiOff;
  std::string cGosahojyo = kGosahojyoOff;
  std::string tThickness;  // deviation line width text
  std::string tScale;      // deviation line magnification text
  std::string cDispUpdate = kDispUpdateOff;
  std::string cZahyou = kZahyouOff;
  std::array<std::string, 3> tZahyouTrans;  // X, Y, Z translation texts, run unit
  std::array<std::string, 3> tZahyouAng;    // X, Y, Z angle texts, degrees
  std::string cBestfit = kBestfitOff;
  std::string cTransX = kTransOn;
  std::string cTransY = kTransOn;
  std::string cTransZ = kTransOn;
  std::string cRotateX = kRotateOn;
  std::string cRotateY = kRotateOn;
  std::string cRotateZ = kRotateOn;
  std::string cHoseiMode = kHoseiPass;
  // Not a control of the main window but a setting of its menu: the normals of loose reference
  // faces point out of the material, so deviations on them are signed.
  bool normalsOutward = false;
  // The same menu's "基準サーフェス: セット内の全ての面": every face of every shown body of the set
  // is a reference surface, whatever the bodies are named.
  bool allFacesReference = false;

  // Filled by validation; 0 when the rule that fills them is not applied.
  double limitMin = 0.0;       // run unit
  double limitMax = 0.0;       // run unit
  double probe = 0.0;          // run unit, 0 in hole-position runs
  std::int16_t thickness = 0;  // 1..55 when deviation lines are on
  double scale = 0.0;          // 1 or more when deviation lines are on

  bool isShapeMeasurement() const { return cSyubetu == kShapeMeasurement; }
  bool displayUpdate() const { return cDispUpdate == kDispUpdateOn; }
  bool deviationLines() const { return cGosahojyo == kGosahojyoOn; }
  bool designValues() const { return cKitaiti == kKitaitiOn; }
  bool bestFit() const { return cBestfit == kBestfitOn; }
  bool coordinateChange() const { return cZahyou == kZahyouOn; }
};

// Annotation text settings, one record for the whole program.
struct TextAttributes {
  double FontSize = 0.0;
  std::string FontType;
  std::int16_t Hikidasi = 0;  // 1 = annotations get a leader line
};

}  // namespace verolin
