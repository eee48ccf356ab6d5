#include "model/result_model.h"

#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "model/model_fixture.h"

namespace verolin::testing {
namespace {

class ResultModelTest : public ModelFixture {};

TEST_F(ResultModelTest, SavesUnderTheResultNameWithoutAsking) {
  OpenModel();
  SaveResultModel(ctx, cad);
  EXPECT_EQ(cad.displayFileAlerts, false);
  EXPECT_EQ(cad.savedAs, std::vector<std::string>{"/models/part-Verolin.xbf"});
}

TEST_F(ResultModelTest, AFailedSaveThrows) {
  OpenModel();
  cad.failer.FailOn("SaveModelAs");
  EXPECT_THROW(SaveResultModel(ctx, cad), HostError);
  EXPECT_TRUE(cad.savedAs.empty());
}

TEST_F(ResultModelTest, AFailedCloseThrows) {
  ctx.settings.cDispUpdate = kDispUpdateOff;
  OpenModel();
  cad.failer.FailOn("CloseModel");
  EXPECT_THROW(CloseResultModel(ctx, cad), HostError);
  EXPECT_FALSE(cad.closed);
}

TEST_F(ResultModelTest, CloseOnlyWithoutDisplayUpdate) {
  struct Case {
    const char* dispUpdate;
    bool closed;
  };
  for (const Case& c : {Case{kDispUpdateOff, true}, Case{kDispUpdateOn, false}}) {
    SCOPED_TRACE(c.dispUpdate);
    FakeCadHost host;
    RunContext run(ui, log, app);
    run.settings.cDispUpdate = c.dispUpdate;
    AttachCad(host);
    ASSERT_EQ(OpenInspectionModel(run, host, host), StepResult::Continue);
    CloseResultModel(run, host);
    EXPECT_EQ(host.closed, c.closed);
  }
}

}  // namespace
}  // namespace verolin::testing
