/*
 * Builds the header texts in sheet row order, each starting with the prefix.
 */
#include "workbook/header_block.h"

namespace verolin {

std::vector<std::string> HeaderTexts(const RunSettings& settings, const std::string& today) {
  const std::string p = kHeaderPrefix;
  std::vector<std::string> texts = {
      p + today,
      p + settings.tKensa,
      p + settings.tPartsNo,
      p + settings.tLimitMin + "  <==>  " + settings.tLimitMax,
  };
  // The probe row is added only for shape measurement, so for hole position every later text moves
  // up one row.
  if (settings.isShapeMeasurement()) texts.push_back(p + settings.tProbe);
  texts.push_back(p + settings.tPointFile);
  texts.push_back(p + settings.tModelName);
  texts.push_back(p + settings.tUpModelName);
  return texts;
}

}  // namespace verolin
