/*
 * Checks the coordinate change made while an inspection model is opened, against a fake CAD host.
 * When the setting is on, the three translation texts and three angle texts are parsed, a new axis
 * system is derived from the current one and added, and the run context's working frame follows
 * it. ChangedFrame and ParseCoordinateChange are also tested directly. Failure cases show that a
 * bad text ends the run with a single message and nothing added, and that a failing add passes the
 * host's error on and leaves the working frame as it was.
 */
#include "model/coordinate_change.h"

#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

// Current frame used by several cases: X along model Y, origin (5, 5, 5).
FakeAxisSystem RotatedCurrentAxis(const Vec3& originMm) {
  FakeAxisSystem axis = AxisSystem("Axis System.1");
  axis.origin = originMm;
  axis.x = {0, 1, 0};
  // Y along model -X keeps the basis right-handed with Z up.
  axis.y = {-1, 0, 0};
  axis.z = {0, 0, 1};
  axis.current = true;
  return axis;
}

class CoordinateChangeTest : public ModelFixture {
 protected:
  // Turns the change on and sets its texts; a later OpenModel runs the step with them.
  void Change(const std::array<std::string, 3>& trans, const std::array<std::string, 3>& angles) {
    ctx.settings.cZahyou = kZahyouOn;
    ctx.settings.tZahyouTrans = trans;
    ctx.settings.tZahyouAng = angles;
  }
};

TEST_F(CoordinateChangeTest, TranslationRunsAlongTheCurrentAxes) {
  cad.SetAxisSystems({AxisSystem("Absolute Axis System"), RotatedCurrentAxis({5, 5, 5})});
  Change({"10", "0", "0"}, {"0", "0", "0"});
  OpenModel();
  ASSERT_EQ(cad.axisSystems().size(), 3U);
  const FakeAxisSystem& added = cad.axisSystems()[2];
  // The translation of 10 runs along the current X, which is model Y: (5,5,5) + 10*(0,1,0) =
  // (5,15,5), and the axes are copied unchanged.
  EXPECT_TRUE(Vec3Near(added.origin, {5, 15, 5}, 0.0));
  EXPECT_TRUE(Vec3Near(added.x, {0, 1, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(added.y, {-1, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(added.z, {0, 0, 1}, 0.0));
  EXPECT_EQ(added.originType, 1);
  EXPECT_EQ(added.xAxisType, 1);
  EXPECT_EQ(added.yAxisType, 1);
  EXPECT_EQ(added.zAxisType, 1);
  EXPECT_TRUE(added.current);
  EXPECT_TRUE(added.inWorkObject);
  // The new axis system becomes current, and the one it was derived from loses that flag.
  EXPECT_FALSE(cad.axisSystems()[1].current);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, {5, 15, 5}, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecX, {0, 1, 0}, 0.0));
}

TEST_F(CoordinateChangeTest, InInchTheOriginIsSentInMillimetres) {
  cad.unitName = "Inch";
  // The fake stores millimetres, so an origin of 5 inches is 127 mm on each axis.
  cad.SetAxisSystems({RotatedCurrentAxis({5 * 25.4, 5 * 25.4, 5 * 25.4})});
  Change({"10", "0", "0"}, {"0", "0", "0"});
  OpenModel();
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  // Rounding of the mm -> inch -> mm round trip stays far below 1e-12 mm.
  EXPECT_TRUE(Vec3Near(cad.axisSystems()[1].origin, {5 * 25.4, 15 * 25.4, 5 * 25.4}, 1e-12));
  // The working frame holds the document's unit, so it reads 5 + 10 = 15 in Y while the host
  // received 15 * 25.4 mm.
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, {5, 15, 5}, 1e-12));
}

TEST_F(CoordinateChangeTest, RotationAboutXTurnsYIntoZ) {
  FakeAxisSystem axis = AxisSystem("Axis System.1");
  axis.origin = {1, 2, 3};
  axis.x = {0, 1, 0};
  axis.y = {0, 0, 1};
  axis.z = {1, 0, 0};
  axis.current = true;
  cad.SetAxisSystems({axis});
  // 90 degrees about the current X axis.
  Change({"0", "0", "0"}, {"90", "0", "0"});
  OpenModel();
  const FakeAxisSystem& added = cad.axisSystems().back();
  // The ten-digit pi leaves cos 90 at about 2e-10.
  EXPECT_TRUE(Vec3Near(added.x, {0, 1, 0}, 1e-9));
  EXPECT_TRUE(Vec3Near(added.y, {1, 0, 0}, 1e-9));   // old Z
  EXPECT_TRUE(Vec3Near(added.z, {0, 0, -1}, 1e-9));  // minus old Y
  EXPECT_TRUE(Vec3Near(added.origin, {1, 2, 3}, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecY, {1, 0, 0}, 1e-9));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecZ, {0, 0, -1}, 1e-9));
}

TEST_F(CoordinateChangeTest, ChangedFrameRotatesAboutTheMovingAxes) {
  // 90 about X (Y becomes model Z), then 90 about that rotated Y: the basis Rx(90)*Ry(90) has
  // the columns (0, 1, 0), (0, 0, 1), (1, 0, 0).
  const AxisFrame identity;
  // The arguments are the translation, then the X, Y and Z angles in degrees.
  const AxisFrame f = ChangedFrame(identity, {{1, 2, 3}, 90, 90, 0});
  EXPECT_TRUE(Vec3Near(f.axisVecX, {0, 1, 0}, 1e-9));
  EXPECT_TRUE(Vec3Near(f.axisVecY, {0, 0, 1}, 1e-9));
  EXPECT_TRUE(Vec3Near(f.axisVecZ, {1, 0, 0}, 1e-9));
  EXPECT_TRUE(Vec3Near(f.axisOrigin, {1, 2, 3}, 0.0));  // translation not rotated
}

// One request of the marks port, once the unit is read; the origin is given by its
// coordinates, so no point is added to the set.
TEST_F(CoordinateChangeTest, TheAxisSystemIsOneMarkWithoutAnOriginPoint) {
  Change({"1", "2", "3"}, {"0", "0", "0"});
  AttachCad(cad);
  const std::size_t elements = cad.AllElements().size();
  // Calls recorded from here on belong to the open step, and only those after Unit are compared.
  const std::size_t start = cad.failer.calls().size();
  ASSERT_EQ(OpenInspectionModel(ctx, cad, cad), StepResult::Continue);
  std::vector<std::string> calls = CallsFrom(start);
  const auto first = std::find(calls.begin(), calls.end(), "Unit");
  ASSERT_NE(first, calls.end());
  const std::vector<std::string> tail(first + 1, calls.end());
  const std::vector<std::string> expected = {"AddAxisSystem"};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(cad.AllElements().size(), elements);
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_EQ(cad.axisSystems()[1].name, "Axis System.2");
  EXPECT_TRUE(Vec3Near(cad.axisSystems()[1].origin, {1, 2, 3}, 0.0));
}

// The run stops with the host's error, and the working frame stays as it was.
TEST_F(CoordinateChangeTest, AnAxisSystemThatCannotBeAddedStopsTheRun) {
  cad.SetAxisSystems({RotatedCurrentAxis({5, 5, 5})});
  Change({"10", "0", "0"}, {"0", "0", "0"});
  // Makes the fake's AddAxisSystem throw; its description and code are checked below.
  cad.failer.FailOn("AddAxisSystem");
  AttachCad(cad);
  try {
    OpenInspectionModel(ctx, cad, cad);
    ADD_FAILURE() << "no HostError";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description(), "AddAxisSystem failed");
    EXPECT_EQ(e.code(), -2147467259L);
  }
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  // Still the original current origin, not the translated (5,15,5).
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, {5, 5, 5}, 0.0));
}

TEST_F(CoordinateChangeTest, ATextThatIsNotANumberStopsBeforeAnythingIsCreated) {
  struct Case {
    const char* name;
    std::array<std::string, 3> trans;
    std::array<std::string, 3> angles;
    const char* text;
  };
  const Case cases[] = {
      {"letters",
       {"abc", "0", "0"},
       {"0", "0", "0"},
       "座標系変更の移動量Xが数値ではありません。処理を中断しました。"},
      {"empty",
       {"0", "", "0"},
       {"0", "0", "0"},
       "座標系変更の移動量Yが数値ではありません。処理を中断しました。"},
      {"trailing garbage",
       {"0", "0", "0"},
       {"0", "0", "1.5x"},
       "座標系変更の回転角Zが数値ではありません。処理を中断しました。"},
      {"two numbers",
       {"0", "0", "0"},
       {"1 2", "0", "0"},
       "座標系変更の回転角Xが数値ではありません。処理を中断しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host, UI and run context per case keep messages and axis systems from carrying over
    // between cases.
    FakeCadHost host;
    ScriptedUi scripted;
    RunContext run(scripted, log, app);
    run.settings.cZahyou = kZahyouOn;
    run.settings.tZahyouTrans = c.trans;
    run.settings.tZahyouAng = c.angles;
    AttachCad(host);
    // The run ends with one OK message without an icon, and the host is untouched: AddAxisSystem
    // is never called and only its starting axis system remains.
    EXPECT_EQ(OpenInspectionModel(run, host, host), StepResult::EndRun);
    ASSERT_EQ(scripted.messages.size(), 1U);
    EXPECT_EQ(scripted.messages[0].title, "Axis");
    EXPECT_EQ(scripted.messages[0].text, c.text);
    EXPECT_EQ(scripted.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(scripted.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(host.failer.CountOf("AddAxisSystem"), 0);
    EXPECT_EQ(host.axisSystems().size(), 1U);
    EXPECT_TRUE(host.AllElements().empty());
  }
}

TEST_F(CoordinateChangeTest, NumbersWithBlanksSignsAndExponentsAreAccepted) {
  std::string bad;
  // A leading blank, explicit signs, an exponent and a leading dot all parse; "-0" gives zero, and
  // EXPECT_EQ counts -0.0 equal to 0.0, so its sign is not checked.
  const auto change = ParseCoordinateChange({" 1.5", "-2", "3e1"}, {"+45", ".5", "-0"}, bad);
  ASSERT_TRUE(change.has_value());
  EXPECT_TRUE(Vec3Near(change->translation, {1.5, -2, 30}, 0.0));
  EXPECT_EQ(change->rotX, 45.0);
  EXPECT_EQ(change->rotY, 0.5);
  EXPECT_EQ(change->rotZ, 0.0);
}

TEST_F(CoordinateChangeTest, ChangeOffIgnoresTheTexts) {
  // With the change off, the invalid texts are never parsed: no message appears and no axis system
  // is added.
  ctx.settings.cZahyou = kZahyouOff;
  ctx.settings.tZahyouTrans = {"abc", "", "x"};
  OpenModel();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(cad.axisSystems().size(), 1U);
}

}  // namespace
}  // namespace verolin::testing
