#include "bestfit/surface_fit_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace verolin {
namespace {

// The search over hooks that record what it did; the score is a function of the candidate.
struct Recorder {
  std::vector<std::string> log;
  std::vector<std::string> progress;
  std::vector<int> orientations;
  int prepared = 0;
  int processEvents = 0;
  int cancelChecks = 0;
  int cancelAtCheck = 0;  // the check that answers Yes; 0 = never
  std::vector<FitParams> scored;

  SurfaceFitResult Run(const SurfaceFitSettings& settings, int fitPtCnt,
                       std::function<FitScore(const FitParams&)> score) {
    SurfaceFitHooks hooks;
    hooks.prepareTargets = [&] {
      ++prepared;
      return fitPtCnt;
    };
    hooks.orientTargets = [&](int sign) { orientations.push_back(sign); };
    hooks.score = [&](const FitParams& p) {
      scored.push_back(p);
      return score(p);
    };
    hooks.showProgressText = [&](const std::string& t) { progress.push_back(t); };
    hooks.processEvents = [&] { ++processEvents; };
    hooks.cancelConfirmed = [&] { return ++cancelChecks == cancelAtCheck; };
    hooks.log = [&](const std::string& line) { log.push_back(line); };
    return runSurfaceBestFit(settings, hooks);
  }
};

// One target 0.3 along X from its measured point while the normals are as given; reversed, it
// lies 1 further along -Z: the scores a single FitTarget gives (measPt 0, footPt (0.3, 0, -0.5),
// normal +Z, probe 0.5).
FitScore OneTarget(const FitParams& p, int sign, double limitMin, double limitMax) {
  std::vector<FitTarget> targets = {{{0, 0, 0}, {0.3, 0, -0.5}, {0, 0, 1}, {}}};
  orientFitTargets(targets, sign, 0.5);
  return scoreFit(targets, p, {true, true, true, true, true, true}, limitMin, limitMax);
}

SurfaceFitSettings Only(std::initializer_list<int> free, std::int16_t hoseiFlag) {
  SurfaceFitSettings s;
  s.transFlag = {false, false, false, false, false, false};
  for (int k : free) s.transFlag[static_cast<std::size_t>(k)] = true;
  s.hoseiFlag = hoseiFlag;
  return s;
}

int Count(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(SurfaceFitSearch, PassPriorityEndsAtTheFirstCandidateWithAllInBand) {
  Recorder r;
  // Band -0.25..0.25: no movement leaves the target 0.3 away, +0.5 along X leaves it 0.2 away.
  const SurfaceFitResult result =
      r.Run(Only({0}, 2), 1, [&](const FitParams& p) { return OneTarget(p, 1, -0.25, 0.25); });
  const std::vector<std::string> expected = {
      "hoseiFlag=2",
      "transFlag=1,0,0,0,0,0",
      " AXIS rotation1",
      " AXIS transration1",
      "(0.500000,0,-1,1) = -0.5,0,0,0,0,0 (0.090000 -> 0.640000)(0) =(XXX)",
      " ALL OK",
      "(0.500000,0,1,1) = 0.5,0,0,0,0,0 (0.090000 -> 0.040000)(1) "
      "=(0.500000,0.000000,0.000000,0.000000,0.000000,0.000000)",
      "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000",
      "              : TRANSLATION    X=0.500000,Y=0.000000,Z=0.000000",
  };
  EXPECT_EQ(r.log, expected);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.fitResult.moveX, 0.5);
  EXPECT_EQ(r.orientations, std::vector<int>{1});
  // Every rotation sweep shows its texts although no rotation is free: 81 sweeps of X, Y, Z.
  EXPECT_EQ(Count(r.progress, "[ Step 6 ]  X 軸自動補正(ROTATION)"), 81);
  EXPECT_EQ(Count(r.progress, "[ Step 6 ]  Z 軸自動補正(ROTATION)"), 81);
  EXPECT_EQ(r.progress.back(), "[ Step 6 ]  X 軸自動補正(TRANSRATION)");
  // The zero candidate, then two steps.
  EXPECT_EQ(r.scored.size(), 3U);
  EXPECT_EQ(r.cancelChecks, 1);  // before the targets only: the ALL OK step is not accepted
}

TEST(SurfaceFitSearch, NothingFreeRunsBothTriesAndKeepsTheUnreversedOne) {
  Recorder r;
  const SurfaceFitResult result =
      r.Run(Only({}, 1), 1, [&](const FitParams& p) { return OneTarget(p, 1, -0.1, 0.1); });
  const std::vector<std::string> expected = {
      "hoseiFlag=1",
      "transFlag=0,0,0,0,0,0",
      " AXIS rotation1",
      " AXIS transration1",
      " AXIS rotation2",
      " AXIS transration2",
      "設計点(反転) 再try",
      " AXIS rotation1",
      " AXIS transration1",
      " AXIS rotation2",
      " AXIS transration2",
      "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000",
      "              : TRANSLATION    X=0.000000,Y=0.000000,Z=0.000000",
  };
  // Both tries score the same zero candidate here, so the second stands without the line
  // "設計点　反転前を採用".
  EXPECT_EQ(r.log, expected);
  EXPECT_EQ(r.orientations, (std::vector<int>{1, -1}));
  EXPECT_EQ(r.scored.size(), 2U);
  EXPECT_EQ(result.fitResult.at(0), 0.0);
  // Per try, rotation: 81 sweeps then 1; translation: 59 then 1 (millimetres).
  EXPECT_EQ(Count(r.progress, "[ Step 6 ]  Y 軸自動補正(ROTATION)"), 2 * (81 + 1));
  EXPECT_EQ(Count(r.progress, "[ Step 6 ]  Y 軸自動補正(TRANSRATION)"), 2 * (59 + 1));
}

TEST(SurfaceFitSearch, InchRunsEightSecondPassTranslationSweeps) {
  Recorder r;
  SurfaceFitSettings s = Only({}, 1);
  s.unitScale = 25.4;
  r.Run(s, 1, [](const FitParams&) { return FitScore{}; });
  EXPECT_EQ(Count(r.progress, "[ Step 6 ]  Y 軸自動補正(ROTATION)"), 2 * (81 + 1));
  EXPECT_EQ(Count(r.progress, "[ Step 6 ]  Y 軸自動補正(TRANSRATION)"), 2 * (59 + 8));
}

TEST(SurfaceFitSearch, AccuracyPriorityFindsTheTranslationAndPrefersTheUnreversedTry) {
  int sign = 1;
  // The orientation hook flips the target the score uses.
  std::vector<FitTarget> targets = {{{0, 0, 0}, {0.3, 0, -0.5}, {0, 0, 1}, {}}};
  SurfaceFitHooks hooks;
  std::vector<std::string> log;
  hooks.prepareTargets = [] { return 1; };
  hooks.orientTargets = [&](int s) {
    sign = s;
    orientFitTargets(targets, s, 0.5);
  };
  hooks.score = [&](const FitParams& p) {
    return scoreFit(targets, p, {true, false, false, false, false, false}, -0.1, 0.1);
  };
  hooks.showProgressText = [](const std::string&) {};
  hooks.processEvents = [] {};
  hooks.cancelConfirmed = [] { return false; };
  hooks.log = [&](const std::string& line) { log.push_back(line); };
  const SurfaceFitResult result = runSurfaceBestFit(Only({0}, 1), hooks);
  EXPECT_EQ(sign, -1);

  ASSERT_GE(log.size(), 8U);
  // Worked by hand: the score is (0.3 - moveX)^2, reversed (0.3 - moveX)^2 + 1.
  EXPECT_EQ(log[4], "(0.500000,0,-1,1) = -0.5,0,0,0,0,0 (0.090000 -> 0.640000)(0) =(XXX)");
  EXPECT_EQ(log[5],
            "(0.500000,0,1,1) = 0.5,0,0,0,0,0 (0.090000 -> 0.040000)(0) "
            "=(0.500000,0.000000,0.000000,0.000000,0.000000,0.000000)");
  EXPECT_EQ(log[6], "(0.500000,0,1,2) = 1,0,0,0,0,0 (0.040000 -> 0.490000)(0) =(XXX)");
  EXPECT_EQ(log[7], "(0.450000,0,-1,1) = 0.05,0,0,0,0,0 (0.040000 -> 0.062500)(0) =(XXX)");
  EXPECT_EQ(log[8], "(0.450000,0,1,1) = 0.95,0,0,0,0,0 (0.040000 -> 0.422500)(0) =(XXX)");
  const auto retry = std::find(log.begin(), log.end(), "設計点(反転) 再try");
  ASSERT_NE(retry, log.end());
  EXPECT_EQ(*(retry + 1), " AXIS rotation1");
  EXPECT_EQ(*(retry + 2), " AXIS transration1");
  EXPECT_EQ(*(retry + 3), "(0.500000,0,-1,1) = -0.5,0,0,0,0,0 (1.090000 -> 1.640000)(0) =(XXX)");
  EXPECT_EQ(log[log.size() - 3], "設計点　反転前を採用");
  EXPECT_EQ(log[log.size() - 2], "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000");
  EXPECT_EQ(log.back().rfind("              : TRANSLATION    X=0.", 0), 0U);
  EXPECT_EQ(std::count(log.begin(), log.end(), " ALL OK"), 0);
  // The steps end at 0.001 mm and pass 2 refines below 0.0001 mm.
  EXPECT_NEAR(result.fitResult.moveX, 0.3, 1e-4);
}

// Scores from a table by candidate; anything else is worse than everything in it.
struct ScoreTable {
  std::map<std::vector<double>, FitScore> entries;
  FitScore fallback{100.0, 0};
  FitScore operator()(const FitParams& p) const {
    std::vector<double> key;
    for (int i = 0; i < 6; ++i) key.push_back(std::round(p.at(i) * 1e9) / 1e9);
    const auto it = entries.find(key);
    return it == entries.end() ? fallback : it->second;
  }
};

TEST(SurfaceFitSearch, StepLinesAsTheFirstRotationStepShowsThem) {
  Recorder r;
  ScoreTable table;
  table.entries[{0, 0, 0, 0, 0, 0}] = {2.0, 3};
  table.entries[{0, 0, 0, -0.5, 0, 0}] = {1.5, 10};
  r.Run(Only({3}, 1), 12, table);
  ASSERT_GE(r.log.size(), 5U);
  EXPECT_EQ(r.log[3],
            "(0.500000,3,-1,1) = 0,0,0,-0.5,0,0 (2.000000 -> 1.500000)(10) "
            "=(0.000000,0.000000,0.000000,-0.500000,0.000000,0.000000)");
  // The next step is worse: rejected, and direction +1 is not tried after an accepted step.
  EXPECT_EQ(r.log[4], "(0.500000,3,-1,2) = 0,0,0,-1,0,0 (1.500000 -> 100.000000)(0) =(XXX)");
  EXPECT_EQ(r.log[5].rfind("(0.450000,3,-1,1) = 0,0,0,-0.95,0,0 (1.500000 -> ", 0), 0U);
}

TEST(SurfaceFitSearch, AnEqualScoreIsRejectedAndTheOtherDirectionTried) {
  Recorder r;
  ScoreTable table;
  table.fallback = {1.0, 0};  // every candidate equals the zero candidate
  table.entries[{0, 0, 0, 0, 0, 0}] = {1.0, 0};
  const SurfaceFitResult result = r.Run(Only({5}, 1), 1, table);
  EXPECT_EQ(
      r.log[3].rfind("(0.500000,5,-1,1) = 0,0,0,0,0,-0.5 (1.000000 -> 1.000000)(0) =(XXX)", 0), 0U);
  EXPECT_EQ(r.log[4], "(0.500000,5,1,1) = 0,0,0,0,0,0.5 (1.000000 -> 1.000000)(0) =(XXX)");
  EXPECT_EQ(result.fitResult.rotZ, 0.0);
}

TEST(SurfaceFitSearch, TwentyAcceptedStepsEndTheDirection) {
  Recorder r;
  // Always better further along -Y: every step is accepted.
  const auto downhill = [](const FitParams& p) { return FitScore{100.0 + p.moveY, 0}; };
  r.Run(Only({1}, 1), 1, downhill);
  const std::string lastOfFirst = "(0.500000,1,-1,20) = 0,-10,0,0,0,0 (";
  EXPECT_EQ(r.log[4 + 19].rfind(lastOfFirst, 0), 0U) << r.log[4 + 19];
  // No +1 direction: the next sweep starts from -10 with a tenth smaller step.
  EXPECT_EQ(r.log[4 + 20].rfind("(0.450000,1,-1,1) = 0,-10.45,0,0,0,0 (", 0), 0U);
  // Every accepted translation step lets events through and is a cancel point.
  EXPECT_GT(r.processEvents, 20);
  EXPECT_EQ(r.cancelChecks, 1 + r.processEvents);
}

TEST(SurfaceFitSearch, CancelConfirmedMidSweepEndsWithoutAResult) {
  Recorder r;
  r.cancelAtCheck = 3;  // before the targets, then after two accepted steps
  const auto downhill = [](const FitParams& p) { return FitScore{100.0 + p.rotX, 0}; };
  const SurfaceFitResult result = r.Run(Only({3}, 1), 1, downhill);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(r.log.back(), "BSETFIT Cancel End");
  EXPECT_EQ(r.log[r.log.size() - 2].rfind("(0.500000,3,-1,2) = 0,0,0,-1,0,0 (", 0), 0U);
  EXPECT_EQ(r.processEvents, 0);  // rotation steps do not let events through
}

TEST(SurfaceFitSearch, CancelConfirmedBeforeTheTargetsMeasuresNothing) {
  Recorder r;
  r.cancelAtCheck = 1;
  const SurfaceFitResult result =
      r.Run(Only({0}, 1), 1, [](const FitParams&) { return FitScore{}; });
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(r.prepared, 0);
  EXPECT_EQ(r.log, (std::vector<std::string>{"hoseiFlag=1", "transFlag=1,0,0,0,0,0",
                                             "BSETFIT Cancel End"}));
}

// Too few targets for the free values, in either mode: nothing is scored, no result is logged,
// and the result says how many there were and how many were needed.
TEST(SurfaceFitSearch, TooFewTargetsEndBeforeAnyCandidate) {
  struct Case {
    std::initializer_list<int> free;
    std::int16_t hoseiFlag;
    int fitPtCnt, needed;
  };
  for (const Case& c :
       {Case{{0, 1, 2, 3, 4, 5}, 1, 0, 6}, Case{{0, 1, 2, 3, 4, 5}, 2, 0, 6},
        Case{{0, 1, 2, 3, 4, 5}, 2, 5, 6}, Case{{2, 3, 4}, 1, 2, 3}, Case{{}, 2, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.fitPtCnt) + " targets, hoseiFlag " + std::to_string(c.hoseiFlag));
    Recorder r;
    const SurfaceFitResult result =
        r.Run(Only(c.free, c.hoseiFlag), c.fitPtCnt, [](const FitParams&) { return FitScore{}; });
    EXPECT_TRUE(result.tooFewPoints);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.fitPtCnt, c.fitPtCnt);
    EXPECT_EQ(result.pointsNeeded, c.needed);
    EXPECT_EQ(r.prepared, 1);
    EXPECT_TRUE(r.scored.empty());
    EXPECT_TRUE(r.orientations.empty());
    ASSERT_EQ(r.log.size(), 2U);  // the switches only: no " ALL OK", no result lines
    EXPECT_EQ(r.log[0], "hoseiFlag=" + std::to_string(c.hoseiFlag));
  }
  // Exactly as many targets as free values is enough.
  Recorder enough;
  EXPECT_FALSE(
      enough.Run(Only({2, 3, 4}, 1), 3, [](const FitParams&) { return FitScore{}; }).tooFewPoints);
  EXPECT_FALSE(enough.scored.empty());
}

// Pass priority: where every target already lies within the band unmoved, the search ends there
// with no motion, before any step; otherwise the first candidate with all in the band ends it.
TEST(SurfaceFitSearch, PassPriorityKeepsTheUnmovedPositionWhenEverythingPassesThere) {
  Recorder r;
  // The target 0.3 away unmoved, band -0.5..0.5.
  const SurfaceFitResult result =
      r.Run(Only({3}, 2), 1, [&](const FitParams& p) { return OneTarget(p, 1, -0.5, 0.5); });
  const std::vector<std::string> expected = {
      "hoseiFlag=2",
      "transFlag=0,0,0,1,0,0",
      " ALL OK",
      "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000",
      "              : TRANSLATION    X=0.000000,Y=0.000000,Z=0.000000",
  };
  EXPECT_EQ(r.log, expected);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(result.fitResult.at(k), 0.0) << k;
  EXPECT_EQ(r.scored.size(), 1U);  // the unmoved position only
  EXPECT_TRUE(r.progress.empty());
  EXPECT_EQ(r.orientations, std::vector<int>{1});

  // Only the reversed normals put it in the band unmoved (1.04 away, band -1.2..1.2), and a turn
  // about X cannot move it: the second try ends at its unmoved position.
  Recorder second;
  int sign = 1;
  SurfaceFitHooks hooks;
  hooks.prepareTargets = [] { return 1; };
  hooks.orientTargets = [&](int s) { sign = s; };
  hooks.score = [&](const FitParams& p) {
    return sign > 0 ? OneTarget(p, 1, -0.25, 0.25) : OneTarget(p, -1, -1.2, 1.2);
  };
  hooks.showProgressText = [](const std::string&) {};
  hooks.processEvents = [] {};
  hooks.cancelConfirmed = [] { return false; };
  hooks.log = [&](const std::string& line) { second.log.push_back(line); };
  const SurfaceFitResult fromSecond = runSurfaceBestFit(Only({3}, 2), hooks);
  EXPECT_EQ(sign, -1);
  EXPECT_EQ(fromSecond.fitResult.rotX, 0.0);
  ASSERT_GE(second.log.size(), 4U);
  EXPECT_EQ(second.log[second.log.size() - 3], " ALL OK");
  EXPECT_EQ(second.log[second.log.size() - 4], "設計点(反転) 再try");
}

}  // namespace
}  // namespace verolin
