#pragma once
// A hole-position run with the best fit on, over the fake CAD host: the steps' lines are added by
// each test's fixture, the points handed over as read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hole/gather_lines.h"
#include "model/model_fixture.h"

namespace verolin::testing {

class LineFitFixture : public ModelFixture {
 protected:
  LineFitFixture(const char* hoseiMode, double limitMax) {
    RunSettings& s = ctx.settings;
    s.cSyubetu = kHolePosition;
    s.cBestfit = kBestfitOn;
    s.cHoseiMode = hoseiMode;
    s.limitMin = 0.0;
    s.limitMax = limitMax;
    cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
  }
  void Prepare(const std::vector<Vec3>& points) {
    OpenModel();
    ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
    ctx.points.ptData = points;
    ctx.points.ptCnt = static_cast<int>(points.size());
  }
  std::string Log() {
    log.Close();
    return LogText();
  }
};

}  // namespace verolin::testing
