#include "workbook/header_block.h"

#include <ctime>

namespace verolin {

std::vector<std::string> HeaderTexts(const RunSettings& settings, const std::string& today) {
  const std::string p = kHeaderPrefix;
  std::vector<std::string> texts = {
      p + today,
      p + settings.tKensa,
      p + settings.tPartsNo,
      p + settings.tLimitMin + "  <==>  " + settings.tLimitMax,
  };
  if (settings.isShapeMeasurement()) texts.push_back(p + settings.tProbe);
  texts.push_back(p + settings.tPointFile);
  texts.push_back(p + settings.tModelName);
  texts.push_back(p + settings.tUpModelName);
  return texts;
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
  return buffer;
}

}  // namespace verolin
