#pragma once
// A run over the real model engine, with test doubles for the workbook and the user: what the
// steps of Steps 3 to 7 see in the program, for tests that measure through exact B-rep geometry.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "geometry/vec3.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/run_context.h"
#include "run/run_log.h"

namespace verolin::testing {

// A fresh folder under the test temporary folder, named after the running test; removed again.
class TestFolder {
 public:
  explicit TestFolder(const std::string& prefix)
      : path_(std::filesystem::path(::testing::TempDir()) /
              (prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() { std::filesystem::remove_all(path_); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// One run's context on the model engine, in millimetres.
class OcctRun {
 public:
  OcctRun() = default;
  OcctRun(const OcctRun&) = delete;
  OcctRun& operator=(const OcctRun&) = delete;

  // The measured points of the run.
  void Points(const std::vector<Vec3>& points) {
    ctx.points.ptData = points;
    ctx.points.ptCnt = static_cast<int>(points.size());
  }

  // Steps 3 and 4 on `model`, the result model going to `result`; the run log to `logFile`.
  StepResult Open(const std::string& model, const std::string& result,
                  const std::string& logFile = {}) {
    ctx.settings.tModelName = model;
    ctx.settings.tUpModelName = result;
    if (!logFile.empty()) {
      logPath_ = logFile;
      log.Open(logFile);
    }
    AttachCad(host);
    return OpenInspectionModel(ctx, host, host);
  }

  // What the run log holds so far (empty without a log file).
  std::string LogText() {
    if (logPath_.empty()) return {};
    log.Flush();
    std::ifstream in(logPath_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  occt::OcctCadHost host{"Millimeter"};
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};

 private:
  std::string logPath_;
};

}  // namespace verolin::testing
