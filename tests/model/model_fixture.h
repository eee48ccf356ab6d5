#pragma once
// A run context over the fake CAD host, for the model-side tests of hosts/ and surface/.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_cad_host.h"
#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "model/attach_cad.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/run_context.h"
#include "run/run_log.h"

namespace verolin::testing {

// Everything one run needs, over test doubles. The log is not opened.
struct FakeRun {
  FakeRun() {
    ctx.settings.tModelName = "/models/part.xbf";
    ctx.settings.tUpModelName = "/models/part-Verolin.xbf";
  }
  // Steps 3 and 4 with the current settings.
  void Open() {
    AttachCad(cad);
    if (OpenInspectionModel(ctx, cad, cad) != StepResult::Continue) {
      throw std::runtime_error("the fake model did not open");
    }
  }
  // Calls recorded from index `from` on.
  std::vector<std::string> CallsFrom(std::size_t from) const {
    const auto& all = cad.failer.calls();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }

  FakeCadHost cad;
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};
};

class ModelFixture : public ::testing::Test {
 protected:
  ModelFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    logPath =
        ::testing::TempDir() + "verolin_" + info->test_suite_name() + "_" + info->name() + ".log";
    log.Open(logPath);
  }

  void OpenModel() { ASSERT_NO_THROW(run_.Open()); }

  std::string LogText() {
    log.Flush();
    return FileText(logPath);
  }

  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::vector<std::string> CallsFrom(std::size_t from) const { return run_.CallsFrom(from); }

  FakeRun run_;
  FakeCadHost& cad = run_.cad;
  FakeSheetHost& sheet = run_.sheet;
  ScriptedUi& ui = run_.ui;
  RunLog& log = run_.log;
  AppState& app = run_.app;
  RunContext& ctx = run_.ctx;
  std::string logPath;
};

}  // namespace verolin::testing
