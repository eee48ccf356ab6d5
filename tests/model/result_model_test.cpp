#include "model/result_model.h"

#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "model/model_fixture.h"

namespace verolin::testing {
namespace {

class ResultModelTest : public ModelFixture {};

TEST_F(ResultModelTest, SaveSwitchesFileAlertsOffThenSavesUnderTheResultName) {
  OpenModel();
  const std::size_t start = cad.failer.calls().size();
  SaveResultModel(ctx);
  EXPECT_EQ(CallsFrom(start), (std::vector<std::string>{"SetDisplayFileAlerts", "SaveModelAs"}));
  EXPECT_EQ(cad.displayFileAlerts, false);
  EXPECT_EQ(cad.savedAs, std::vector<std::string>{"/models/part-Verolin.xbf"});
}

TEST_F(ResultModelTest, AFailedSaveThrows) {
  OpenModel();
  cad.failer.FailOn("SaveModelAs");
  EXPECT_THROW(SaveResultModel(ctx), HostError);
}

TEST_F(ResultModelTest, CloseOnlyWithoutDisplayUpdate) {
  struct Case {
    const char* dispUpdate;
    bool closed;
  };
  for (const Case& c : {Case{kDispUpdateOff, true}, Case{kDispUpdateOn, false}}) {
    SCOPED_TRACE(c.dispUpdate);
    FakeCadHost host;
    RunContext run(host, sheet, ui, log, app);
    run.settings.cDispUpdate = c.dispUpdate;
    AttachCad(run);
    ASSERT_EQ(OpenInspectionModel(run), StepResult::Continue);
    CloseResultModel(run);
    EXPECT_EQ(host.closed, c.closed);
  }
}

}  // namespace
}  // namespace verolin::testing
