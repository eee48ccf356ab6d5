/*
 * Checks that SetUpApplication keeps printf-style numbers using a decimal point after the C
 * library has been switched to a locale whose decimal separator is a comma. CommaLocale compiles a
 * de_DE locale with localedef into a temporary folder named after the process id, points LOCPATH
 * at it and selects it; its destructor restores the previous locale and removes the folder. When
 * no such locale can be built the test is skipped.
 */
#include "ui/app_setup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "run/number_text.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

// "%.6e" follows the C library's current numeric locale, so 0.124 prints as 1.240000e-01 or as
// 1,240000e-01.
std::string Printed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", value);
  return text;
}

// The C library under a user's locale with a decimal comma, as QApplication leaves it; restored
// afterwards.
class CommaLocale {
 public:
  CommaLocale() {
    saved_ = std::setlocale(LC_ALL, nullptr);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    fs::create_directories(folder_);
    // If localedef fails, LOCPATH is never set and active_ stays false, so the test skips.
    if (std::system(command.c_str()) != 0) return;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, saved_.c_str());
    ::unsetenv("LOCPATH");
    fs::remove_all(folder_);
  }
  bool active() const { return active_; }

 private:
  fs::path folder_ = fs::temp_directory_path() / ("verolin-locale-" + std::to_string(::getpid()));
  std::string saved_;
  bool active_ = false;
};

TEST(AppSetupTest, NumbersKeepTheirDecimalPointUnderAUsersCommaLocale) {
  const CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no de_DE locale can be built here (localedef)";
  ASSERT_EQ(Printed(0.124), "1,240000e-01");  // the fault the set-up prevents
  SetUpApplication(*qApp);
  EXPECT_EQ(Printed(0.124), "1.240000e-01");
  EXPECT_EQ(FormatFixed6(-0.5), "-0.500000");
  EXPECT_EQ(FormatGeneral(20.05), "20.05");
}

}  // namespace
}  // namespace verolin
