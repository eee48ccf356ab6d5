/*
 * Checks Steps 3 and 4: AttachCad, then OpenInspectionModel with the same fake host passed for
 * both of its host parameters. The tests cover how the display-update setting chooses a shown open
 * or a plain read, and which model objects end up in ctx.model. They also cover the progress step,
 * the order of the checks and the stop message each one shows, and the working frame taken from
 * the first current axis system with inch scaling. The remaining cases are the set records handed
 * to Step 5 and the cancel confirmation during the read. A stop returns EndRun after one OK
 * message; a failure no check names propagates as a HostError.
 */
#include "model/open_inspection_model.h"

#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "model/attach_cad.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

class OpenInspectionModelTest : public ModelFixture {
 protected:
  // The one message shown, checked for its title, text, OK button and no icon.
  void ExpectStop(const std::string& title, const std::string& text) {
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].title, title);
    EXPECT_EQ(ui.messages[0].text, text);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
  }
};

// With display update on, the model is opened shown from the path FakeRun puts in the settings,
// and all five model handles are filled.
TEST_F(OpenInspectionModelTest, DisplayUpdateOnOpensTheModelShownAndFillsEveryObject) {
  ctx.settings.cDispUpdate = kDispUpdateOn;
  AttachCad(cad);
  ASSERT_EQ(OpenInspectionModel(ctx, cad, cad), StepResult::Continue);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(cad.openedPath, "/models/part.xbf");
  EXPECT_TRUE(cad.openedShown);
  const ModelObjects& m = ctx.model;
  EXPECT_TRUE(m.modelDoc && m.part && m.geomSet && m.annotSet && m.annotView);
}

// With display update off, the annotation sets are never asked for, so a model without any does
// not stop the run and both annotation handles stay empty.
TEST_F(OpenInspectionModelTest, DisplayUpdateOffReadsTheModelAndSkipsTheAnnotationObjects) {
  ctx.settings.cDispUpdate = kDispUpdateOff;
  cad.annotationSetViews.clear();  // a model without annotation sets is fine then
  AttachCad(cad);
  ASSERT_EQ(OpenInspectionModel(ctx, cad, cad), StepResult::Continue);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(cad.openedShown);
  EXPECT_EQ(cad.failer.CountOf("Annotations"), 0);
  EXPECT_FALSE(ctx.model.annotSet);
  EXPECT_FALSE(ctx.model.annotView);
}

// No geometric set forces a stop right after the open, which shows that progress goes from 6 to 8
// and is pushed to the UI, with events processed, before any check.
TEST_F(OpenInspectionModelTest, ProgressAddsTwoAsSoonAsTheModelIsOpen) {
  ctx.progress = 6.0F;
  cad.hasGeometricSet = false;  // a stop right after the open still shows the progress
  AttachCad(cad);
  EXPECT_EQ(OpenInspectionModel(ctx, cad, cad), StepResult::EndRun);
  EXPECT_FLOAT_EQ(ctx.progress, 8.0F);
  ASSERT_EQ(ui.progressValues.size(), 1U);
  EXPECT_FLOAT_EQ(ui.progressValues[0], 8.0F);
  EXPECT_GE(ui.processEventsCount, 1);
}

TEST_F(OpenInspectionModelTest, OpenFailureStopsWithTheModelOpenMessage) {
  struct Case {
    const char* name;
    bool attach;              // Step 3 ran
    const char* failingCall;  // host call made to fail, or ""
    const char* dispUpdate;
    const char* reason;  // the host's description, shown on a second line and logged
  };
  // Each case gets its own host, UI and context but shares the fixture's log and app state, so log
  // lines from all cases build up in one file.
  const Case cases[] = {
      {"no CAD application", false, "", kDispUpdateOff, "no CAD application"},
      {"attach and start both failed", true, "Connect", kDispUpdateOff, "no CAD application"},
      {"open fails", true, "Open", kDispUpdateOn, "Open failed"},
      {"read fails", true, "Open", kDispUpdateOff, "Open failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCadHost host;
    ScriptedUi scripted;
    RunContext run(scripted, log, app);
    run.settings.cDispUpdate = c.dispUpdate;
    run.progress = 6.0F;
    // An empty failingCall means nothing is made to fail, as in the first case, where Step 3 never
    // ran.
    if (*c.failingCall) host.failer.FailOn(c.failingCall);
    if (c.attach) {
      EXPECT_NO_THROW(AttachCad(host));
    }
    EXPECT_TRUE(scripted.messages.empty());  // Step 3 never reports
    EXPECT_EQ(OpenInspectionModel(run, host, host), StepResult::EndRun);
    ASSERT_EQ(scripted.messages.size(), 1U);
    EXPECT_EQ(scripted.messages[0].title, "ModelOpen");
    EXPECT_EQ(scripted.messages[0].text,
              std::string("モデルをオープンできません。処理を中断しました。\r") + c.reason);
    EXPECT_EQ(scripted.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(scripted.messages[0].icon, MessageIcon::None);
    // Progress stays at 6 because it is added only once the open has succeeded.
    EXPECT_FLOAT_EQ(run.progress, 6.0F);
    EXPECT_TRUE(scripted.progressValues.empty());
    // find is used rather than a full match because earlier cases have already written to the
    // shared log.
    EXPECT_NE(LogText().find(std::string("モデルをオープンできません: ") + c.reason),
              std::string::npos);
  }
}

// When the geometric set is missing, the step stops right after its log line, leaves the elements
// and axis systems as the fake started with, never adds an axis system and leaves geomSet empty.
TEST_F(OpenInspectionModelTest, MissingGeometricalSetStopsAfterTheLogLineAndCreatesNothing) {
  cad.hasGeometricSet = false;
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  const auto before = cad.AllElements().size();
  AttachCad(cad);
  EXPECT_EQ(OpenInspectionModel(ctx, cad, cad), StepResult::EndRun);
  ExpectStop("形状セット", "形状セット(Verolin)が存在しません。処理を中断しました。");
  EXPECT_EQ(LogText(), "形状セットの存在チェック\r\n");
  EXPECT_EQ(cad.AllElements().size(), before);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_EQ(cad.failer.CountOf("AddAxisSystem"), 0);
  EXPECT_FALSE(ctx.model.geomSet);
}

TEST_F(OpenInspectionModelTest, AnnotationChecksStopWithTheirMessages) {
  struct Case {
    const char* name;
    std::vector<int> views;  // view count per annotation set
    const char* title;
    const char* text;
  };
  // A later set with three views does not help: the first set having none is enough to stop.
  const Case cases[] = {
      {"no annotation set", {}, "注釈セット", "注釈セットが存在しません。処理を中断しました。"},
      {"first set without a view",
       {0, 3},
       "View",
       "注釈セットにViewが存在しません。処理を中断しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCadHost host;
    ScriptedUi scripted;
    RunContext run(scripted, log, app);
    run.settings.cDispUpdate = kDispUpdateOn;
    host.annotationSetViews = c.views;
    AttachCad(host);
    EXPECT_EQ(OpenInspectionModel(run, host, host), StepResult::EndRun);
    ASSERT_EQ(scripted.messages.size(), 1U);
    EXPECT_EQ(scripted.messages[0].title, c.title);
    EXPECT_EQ(scripted.messages[0].text, c.text);
    EXPECT_EQ(scripted.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(scripted.messages[0].icon, MessageIcon::None);
    EXPECT_FALSE(run.model.annotView);
  }
}

// Axis System.3 is the first current one, so its origin is taken as is and its axes are scaled to
// unit length: (0,2,0) becomes (0,1,0), (-3,0,0) becomes (-1,0,0) and (0,0,0.5) becomes (0,0,1).
// Axis System.4 is never looked at.
TEST_F(OpenInspectionModelTest, TheFirstCurrentAxisSystemBecomesTheWorkingFrameWithUnitAxes) {
  FakeAxisSystem a1 = AxisSystem("Absolute Axis System");
  FakeAxisSystem a2 = AxisSystem("Axis System.2");
  a2.origin = {1, 1, 1};
  FakeAxisSystem a3 = AxisSystem("Axis System.3");
  a3.origin = {10, 20, 30};
  a3.x = {0, 2, 0};
  a3.y = {-3, 0, 0};
  a3.z = {0, 0, 0.5};
  a3.current = true;
  FakeAxisSystem a4 = AxisSystem("Axis System.4");
  a4.current = true;  // not reached: the third is the first current one
  cad.SetAxisSystems({a1, a2, a3, a4});
  OpenModel();
  const AxisFrame& f = ctx.workingFrame;
  EXPECT_TRUE(Vec3Near(f.axisVecX, {0, 1, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(f.axisVecY, {-1, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(f.axisVecZ, {0, 0, 1}, 0.0));
  EXPECT_TRUE(Vec3Near(f.axisOrigin, {10, 20, 30}, 0.0));
  EXPECT_EQ(ctx.unitFlag, 1);
  EXPECT_EQ(ctx.unitScale, 1.0);
}

// Neither axis system is current, so the run stops with the axis message.
TEST_F(OpenInspectionModelTest, NoCurrentAxisSystemStopsWithTheAxisMessage) {
  FakeAxisSystem a1 = AxisSystem("Absolute Axis System");
  FakeAxisSystem a2 = AxisSystem("Axis System.2");
  cad.SetAxisSystems({a1, a2});
  AttachCad(cad);
  EXPECT_EQ(OpenInspectionModel(ctx, cad, cad), StepResult::EndRun);
  ExpectStop("Axis", "アクティブな座標系が存在しません。処理を中断しました。");
}

TEST_F(OpenInspectionModelTest, LengthUnitNamesMeaningInchScaleTheOrigin) {
  struct Case {
    const char* unitName;
    int unitFlag;
  };
  // Only the exact spellings "Inch", half-width "ｲﾝﾁ" and full-width "インチ" select inches; lower
  // case or a trailing space falls back to millimetres.
  const Case cases[] = {
      {"Inch", 2}, {"ｲﾝﾁ", 2},   {"インチ", 2},       {"Millimeter", 1},
      {"inch", 1}, {"Inch ", 1}, {"ミリメートル", 1}, {"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitName);
    FakeCadHost host;
    ScriptedUi scripted;
    RunContext run(scripted, log, app);
    FakeAxisSystem axis = AxisSystem("Absolute Axis System");
    axis.origin = {25.4, 50.8, 0};
    axis.current = true;
    host.SetAxisSystems({axis});
    host.unitName = c.unitName;
    AttachCad(host);
    ASSERT_EQ(OpenInspectionModel(run, host, host), StepResult::Continue);
    EXPECT_EQ(run.unitFlag, c.unitFlag);
    if (c.unitFlag == 2) {
      // In inches the scale is 25.4 and the origin is divided by it: (25.4, 50.8, 0) becomes (1,
      // 2, 0).
      EXPECT_EQ(run.unitScale, 25.4);
      // 50.8 / 25.4 is exactly 2 in double arithmetic.
      EXPECT_TRUE(Vec3Near(run.workingFrame.axisOrigin, {1, 2, 0}, 0.0));
    } else {
      EXPECT_EQ(run.unitScale, 1.0);
      EXPECT_TRUE(Vec3Near(run.workingFrame.axisOrigin, {25.4, 50.8, 0}, 0.0));
    }
  }
}

// Each stage the model engine could not get past: a named check shows its message, any other
// failure stops the run with the engine's words; both after the progress and in the order the
// stages are reached.
TEST_F(OpenInspectionModelTest, AFailedStageStopsAsItsCheckSays) {
  struct Case {
    const char* stage;    // fails on demand
    const char* title;    // of the stop message; "" when the failure is thrown
    const char* logTail;  // the log after the open
  };
  // The stages are listed in the order they are reached. A Part failure throws before the set
  // check is logged. A ReferenceSet failure becomes the set stop message after that line. The
  // later stages throw after it.
  const Case cases[] = {
      {"Part", "", ""},
      {"ReferenceSet", "形状セット", "形状セットの存在チェック\r\n"},
      {"Annotations", "", "形状セットの存在チェック\r\n"},
      {"AxisSystems", "", "形状セットの存在チェック\r\n"},
      {"Unit", "", "形状セットの存在チェック\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    FakeRun r;
    r.ctx.settings.cDispUpdate = kDispUpdateOn;
    r.ctx.progress = 6.0F;
    // Each case writes to its own log file, so the whole log tail can be compared exactly.
    const std::string stageLog = logPath + "." + c.stage;
    r.log.Open(stageLog);
    r.cad.failer.FailOn(c.stage);
    AttachCad(r.cad);
    // An empty title marks a stage whose failure must come out as a thrown HostError with no
    // message shown.
    if (*c.title == 0) {
      try {
        OpenInspectionModel(r.ctx, r.cad, r.cad);
        ADD_FAILURE() << "no failure";
      } catch (const HostError& e) {
        EXPECT_EQ(e.description(), std::string(c.stage) + " failed");
        EXPECT_EQ(e.code(), -2147467259L);
      }
      EXPECT_TRUE(r.ui.messages.empty());
    } else {
      EXPECT_EQ(OpenInspectionModel(r.ctx, r.cad, r.cad), StepResult::EndRun);
      ASSERT_EQ(r.ui.messages.size(), 1U);
      EXPECT_EQ(r.ui.messages[0].title, c.title);
    }
    // Progress reaches 8 in every case, so it is added before the first stage is asked for.
    EXPECT_FLOAT_EQ(r.ctx.progress, 8.0F);
    r.log.Flush();
    EXPECT_EQ(FileText(stageLog), c.logTail);
  }
}

// The set's elements, read when the model is opened, reach Step 5 as records; a set that could
// not be read stops the run there, not here.
TEST_F(OpenInspectionModelTest, TheSetIsReadWithTheModelAndItsFailureKeptForStepFive) {
  // The records keep hidden elements too, marked with shown false, so the filtering is left to
  // Step 5. A surface carries its material side and no faces unless every face was asked for, and
  // a line carries its origin.
  const ElementHandle surface = cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}, 1));
  const ElementHandle line = cad.AddLine("Line.1", {1, 2, 3}, {0, 0, 1}, /*shown=*/false);
  OpenModel();
  const std::vector<ReferenceElement>& read = ctx.model.setElements;
  ASSERT_EQ(read.size(), 2U);
  EXPECT_EQ(read[0].element, surface);
  EXPECT_EQ(read[0].kind, ReferenceKind::surface);
  EXPECT_EQ(read[0].materialSide, 1);
  EXPECT_TRUE(read[0].faces.empty());
  EXPECT_EQ(read[1].element, line);
  EXPECT_EQ(read[1].kind, ReferenceKind::straightLine);
  EXPECT_FALSE(read[1].shown);
  EXPECT_EQ(read[1].origin, (Vec3{1, 2, 3}));
  EXPECT_FALSE(ctx.model.setElementsFailure);

  // In a second run where the set read fails, the open still succeeds; the records are empty and
  // the failure is kept for Step 5 to raise.
  FakeRun failing;
  failing.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  failing.cad.failer.FailOn("SetElements");
  ASSERT_NO_THROW(failing.Open());
  EXPECT_TRUE(failing.ctx.model.setElements.empty());
  ASSERT_TRUE(failing.ctx.model.setElementsFailure);
  EXPECT_EQ(failing.ctx.model.setElementsFailure->description, "SetElements failed");
}

TEST_F(OpenInspectionModelTest, FacesAreAskedForOnlyByAShapeRunOnEveryFace) {
  struct Case {
    const char* name;
    const char* kind;
    bool allFaces;
    bool faces;
  };
  // Faces are asked for only when a shape measurement runs on every face; a hole position run
  // ignores allFacesReference. The one plane then gives exactly one face.
  const Case cases[] = {
      {"named surfaces", kShapeMeasurement, false, false},
      {"every face", kShapeMeasurement, true, true},
      {"hole position", kHolePosition, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRun r;
    r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    r.ctx.settings.cSyubetu = c.kind;
    r.ctx.settings.allFacesReference = c.allFaces;
    r.Open();
    EXPECT_EQ(r.cad.openedWithFaces, c.faces);
    ASSERT_EQ(r.ctx.model.setElements.size(), 1U);
    EXPECT_EQ(r.ctx.model.setElements[0].faces.size(), c.faces ? 1U : 0U);
  }
}

TEST_F(OpenInspectionModelTest, CancelWhileTheModelIsReadEndsTheStepWhenConfirmed) {
  struct Case {
    const char* name;
    const char* dispUpdate;
    MessageAnswer answer;
    StepResult expected;
  };
  const Case cases[] = {
      {"shown, confirmed", kDispUpdateOn, MessageAnswer::Yes, StepResult::EndRun},
      {"read, confirmed", kDispUpdateOff, MessageAnswer::Yes, StepResult::EndRun},
      {"answered No: the read goes on", kDispUpdateOn, MessageAnswer::No, StepResult::Continue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCadHost host;
    ScriptedUi scripted;
    AppState state;
    RunContext run(scripted, log, state);
    run.settings.cDispUpdate = c.dispUpdate;
    // The fake host is set to check for a stop while it reads, so the cancel set during the second
    // round of event processing is seen mid-read.
    host.readStopChecks = 5;
    // Ctrl-C (the Cancel button) arrives while the host reads.
    scripted.onProcessEvents = [&state](int count) {
      if (count == 2) state.cancelRequest = kCancelOn;
    };
    scripted.answers.push_back(c.answer);
    AttachCad(host);
    EXPECT_EQ(OpenInspectionModel(run, host, host), c.expected);
    // The cancel question and nothing else: no "cannot open" message for a confirmed cancel.
    ASSERT_EQ(scripted.messages.size(), 1U);
    EXPECT_EQ(scripted.messages[0].title, "Verolin");
    EXPECT_EQ(scripted.messages[0].buttons, MessageButtons::YesNo);
    // A confirmed cancel leaves no opened path. Answering No lets the read finish and clears the
    // cancel request, which stays set after Yes.
    EXPECT_EQ(host.openedPath.has_value(), c.expected == StepResult::Continue);
    EXPECT_EQ(state.cancelRequest.empty(), c.answer == MessageAnswer::No);
  }
}

}  // namespace
}  // namespace verolin::testing
