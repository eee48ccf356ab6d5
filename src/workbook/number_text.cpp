/*
 * Formats point numbers zero-padded and rates with one decimal, rounding the rate from its seven
 * printed significant digits with integer arithmetic.
 */
#include "workbook/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace verolin {

std::string PointNumberText(int pointNumber) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", pointNumber);
  return buffer;
}

std::string RateText(float rate) {
  const double value = std::fabs(static_cast<double>(rate));
  // Seven significant digits: value = mantissa * 10^(exponent - 6).
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6e", value);
  std::int64_t mantissa = 0;
  // The digits before 'e' form a seven-digit integer; fabs already removed any sign.
  for (const char* p = buffer; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
  }
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);

  // Tenths, rounded half away from zero.
  std::int64_t tenths = 0;
  // Example: 85.7142868 prints as 8.571429e+01, giving mantissa 8571429, exponent 1 and shift -4,
  // so tenths = (8571429+5000)/10000 = 857, written as "85.7".
  const int shift = exponent - 5;
  if (shift >= 0) {
    tenths = mantissa;
    for (int i = 0; i < shift; ++i) tenths *= 10;
  } else if (shift > -18) {
    std::int64_t divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    tenths = (mantissa + divisor / 2) / divisor;
  }
  const std::int64_t whole = tenths / 10;
  // A minus sign appears only when something nonzero remains, so -0.01 gives ".0".
  std::string text = rate < 0.0F && tenths != 0 ? "-" : "";
  if (whole != 0) text += std::to_string(whole);
  return text + "." + std::to_string(tenths % 10);
}

}  // namespace verolin
