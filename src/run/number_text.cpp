/*
 * Formats numbers, local timestamps and dates into fixed text shapes with snprintf into stack
 * buffers; LocalNow supplies the broken-down local time.
 */
#include "run/number_text.h"

#include <cstdio>
#include <ctime>

namespace verolin {
namespace {

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

}  // namespace

std::string FormatGeneral(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  // %G keeps the sign of negative zero; mapping it to "0" makes -0.0 and 0.0 give the same text.
  return s == "-0" ? "0" : s;
}

std::string FormatFixed6(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", value);
  return buf;
}

std::string LogTimeStamp() {
  return FormatLogTimeStamp(LocalNow());
}

std::string FormatLogTimeStamp(const std::tm& tm) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string TodayIso() {
  const std::tm tm = LocalNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

}  // namespace verolin
