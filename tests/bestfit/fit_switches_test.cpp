/*
 * Checks how readFitSwitches turns RunSettings text into the six motion flags and the correction
 * mode. A default RunSettings gives every motion free and the pass-priority flag. Each of the six
 * list fields switches off only its own motion, and only when it holds its own list's exact off
 * text. Any mode text other than the named ones gives the accuracy flag, and iterative() is true
 * for the least-squares and minimax modes only.
 */
#include "bestfit/fit_switches.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

TEST(FitSwitchesTest, DefaultsSearchEverythingWithPassPriority) {
  // The main window starts with every value free and "合格優先".
  const FitSwitches s = readFitSwitches(RunSettings{});
  EXPECT_EQ(s.transFlag, (TransFlag{true, true, true, true, true, true}));
  EXPECT_EQ(s.hoseiFlag, kHoseiFlagPass);
}

struct SwitchCase {
  const char* name;
  // A capture-less lambda converts to this plain function pointer, so each case can change one
  // field of a fresh RunSettings.
  void (*set)(RunSettings&);
  TransFlag expected;
};

TEST(FitSwitchesTest, EachListSwitchesItsOwnValueOff) {
  // Expected flags are written as 0 and 1 and become bools, ordered as the X, Y and Z moves and
  // then the X, Y and Z turns.
  const SwitchCase cases[] = {
      {"cTransX", [](RunSettings& r) { r.cTransX = kTransOff; }, {0, 1, 1, 1, 1, 1}},
      {"cTransY", [](RunSettings& r) { r.cTransY = kTransOff; }, {1, 0, 1, 1, 1, 1}},
      {"cTransZ", [](RunSettings& r) { r.cTransZ = kTransOff; }, {1, 1, 0, 1, 1, 1}},
      {"cRotateX", [](RunSettings& r) { r.cRotateX = kRotateOff; }, {1, 1, 1, 0, 1, 1}},
      {"cRotateY", [](RunSettings& r) { r.cRotateY = kRotateOff; }, {1, 1, 1, 1, 0, 1}},
      {"cRotateZ", [](RunSettings& r) { r.cRotateZ = kRotateOff; }, {1, 1, 1, 1, 1, 0}},
  };
  for (const SwitchCase& c : cases) {
    // Starting from the defaults each time leaves the case's field as the only one that differs.
    RunSettings settings;
    c.set(settings);
    EXPECT_EQ(readFitSwitches(settings).transFlag, c.expected) << c.name;
  }
}

TEST(FitSwitchesTest, OnlyTheExactOffTextSwitchesOff) {
  RunSettings settings;
  // A rotation text in a translation list (and the reverse) is not its list's off text.
  settings.cTransX = kRotateOff;
  settings.cRotateX = kTransOff;
  // An empty text is not the off text either, so Y stays free.
  settings.cTransY = "";
  EXPECT_EQ(readFitSwitches(settings).transFlag, (TransFlag{true, true, true, true, true, true}));
}

TEST(FitSwitchesTest, AnyModeTextButPassPriorityMeansAccuracy) {
  for (const char* text : {kHoseiAccuracy, "", "合格"}) {
    RunSettings settings;
    settings.cHoseiMode = text;
    EXPECT_EQ(readFitSwitches(settings).hoseiFlag, kHoseiFlagAccuracy) << text;
  }
}

TEST(FitSwitchesTest, TheIterativeModesHaveTheirOwnFlags) {
  const std::pair<const char*, std::int16_t> cases[] = {
      {kHoseiLeastSquares, kHoseiFlagLeastSquares}, {kHoseiMinimax, kHoseiFlagMinimax}};
  for (const auto& [text, flag] : cases) {
    RunSettings settings;
    settings.cHoseiMode = text;
    const FitSwitches s = readFitSwitches(settings);
    EXPECT_EQ(s.hoseiFlag, flag) << text;
    EXPECT_TRUE(s.iterative()) << text;
  }
  // Accuracy and pass priority are both non-iterative modes.
  for (const char* text : {kHoseiAccuracy, kHoseiPass}) {
    RunSettings settings;
    settings.cHoseiMode = text;
    EXPECT_FALSE(readFitSwitches(settings).iterative()) << text;
  }
}

}  // namespace
}  // namespace verolin
