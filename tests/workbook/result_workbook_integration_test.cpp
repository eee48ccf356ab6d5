// The result workbook made by the real engine from the built templates, read back by an
// independent reader (openpyxl under Debian's /usr/bin/python3).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "fakes/fake_cad_host.h"
#include "fakes/scripted_ui.h"
#include "hosts/xlsx/make_xlsx_sheet_host.h"
#include "hosts/xlsx/zip_archive.h"
#include "run/app_state.h"
#include "run/number_text.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "workbook/workbook.h"

namespace verolin::testing {
namespace {

// One cell as the reader script prints it: its kind, number format, four border styles (left,
// right, top, bottom) and value as text; "-" marks no kind or no border.
struct ReadCell {
  std::string kind;  // "s", "n" or "-"
  std::string format;
  std::string left, right, top, bottom;
  std::string value;
};

struct ReadSheet {
  std::string title;
  std::map<std::string, ReadCell> cells;
  // A cell the reader did not print reads as empty: kind "-", format "General", no borders, empty
  // value.
  ReadCell At(const std::string& name) const {
    auto it = cells.find(name);
    return it == cells.end() ? ReadCell{"-", "General", "-", "-", "-", "-", ""} : it->second;
  }
};

// Runs a command; returns its exit status and standard output.
int RunCommand(const std::string& command, std::string& output) {
  // The command goes through the shell. Callers add "2>&1" when they want error output captured
  // too.
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A failed popen, or a command ended by a signal rather than an exit, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quoted(const std::string& s) {
  // Single quotes make the shell pass the path as one word, spaces included.
  return "'" + s + "'";
}

// Each reader line is tab-separated: either "sheet" and the title, or a cell name and the seven
// ReadCell fields in order. A nonzero exit fails the test, but whatever was printed is still
// parsed.
ReadSheet ReadBack(const std::string& path) {
  std::string output;
  const int status = RunCommand(
      "/usr/bin/python3 " + Quoted(VEROLIN_WORKBOOK_READER) + " " + Quoted(path) + " 2>&1", output);
  EXPECT_EQ(status, 0) << output;
  ReadSheet sheet;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::size_t start = 0;
    // At most seven tabs are split on, so the last field, the value, keeps any tabs of its own.
    for (int i = 0; i < 7; ++i) {
      const auto tab = line.find('\t', start);
      if (tab == std::string::npos) break;
      f.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    f.push_back(line.substr(start));
    // Lines of any other shape are ignored.
    if (f.size() == 2 && f[0] == "sheet") sheet.title = f[1];
    if (f.size() == 8) sheet.cells[f[0]] = {f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
  }
  return sheet;
}

class ResultWorkbookIntegrationTest : public ::testing::Test {
 protected:
  ResultWorkbookIntegrationTest() {
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable local array;
    // each test gets a new folder.
    char pattern[] = "/tmp/verolin-result-XXXXXX";
    folder = ::mkdtemp(pattern);
    // The real templates come from the built application folder.
    app.paths = MakeAppPaths(VEROLIN_APP_FOLDER);
    ctx.settings.tResultFile = folder + "/r1";
    ctx.settings.tKensa = "山田 太郎";
    ctx.settings.tPartsNo = "AB-123";
    ctx.settings.tLimitMin = "-0.1";
    ctx.settings.tLimitMax = "0.2";
    ctx.settings.tProbe = "1.5";
    ctx.settings.tPointFile = "/data/pts.csv";
    ctx.settings.tModelName = "/data/part.step";
    ctx.settings.tUpModelName = "/data/part-Verolin.step";
  }
  // Removes the folder and everything the test or the office suite wrote into it.
  ~ResultWorkbookIntegrationTest() override { std::filesystem::remove_all(folder); }

  // x grows with j: point 1 is measured at 10.5 with a design value of 10.0. A point without a
  // surface gets only a mark, with no deviation, surface name or design point.
  static PointResult Point(int j, bool withSurface) {
    PointResult r;
    r.pointNumber = j;
    r.ptName = "PT" + std::to_string(j);
    r.measured = {10.5 * j, -2.25, 3.125};
    if (withSurface) {
      r.gosa = 0.0123;
      r.mark = "○";
      r.minSurName = "面-3";
      r.expectedPoint = Vec3{10.0 * j, -2.0, 3.0};
    } else {
      r.mark = "×";
    }
    return r;
  }

  // Each cell from column A to lastColumn must have thin left, right and bottom borders and no top
  // border. Letters come from 'A' + c - 1, which holds up to column Z; the tests go no further
  // than K (11).
  void ExpectThinRowBorders(const ReadSheet& s, int row, int lastColumn) {
    for (int c = 1; c <= lastColumn; ++c) {
      const std::string name = std::string(1, static_cast<char>('A' + c - 1)) + std::to_string(row);
      SCOPED_TRACE(name);
      const ReadCell cell = s.At(name);
      EXPECT_EQ(cell.left, "thin");
      EXPECT_EQ(cell.right, "thin");
      EXPECT_EQ(cell.bottom, "thin");
      EXPECT_EQ(cell.top, "-");
    }
  }

  std::string folder;
  FakeCadHost cad;
  // The real xlsx engine, not a recorder.
  std::unique_ptr<SheetHost> engine = MakeXlsxSheetHost();
  ScriptedUi ui;
  RunLog log;
  AppState app;
  // Holds references to ui, log and app, so it must stay declared after them; members are built in
  // declaration order.
  RunContext ctx{ui, log, app};
};

TEST_F(ResultWorkbookIntegrationTest, ShapeRunWithoutDesignValues) {
  ctx.settings.cKitaiti = kKitaitiOff;
  ASSERT_EQ(CreateResultWorkbook(ctx, *engine), WorkbookStart::Created);
  // Rows start at row 15. The writers do not advance ctx.resultRow, so each test does that after
  // every row.
  WriteSurfaceRow(ctx, *engine, Point(1, true));
  ++ctx.resultRow;
  WriteSurfaceRow(ctx, *engine, Point(2, false));
  ++ctx.resultRow;
  ctx.points.ptCnt = 2;
  // One of two points passed, which the summary shows as 50.0.
  ctx.passCount = 1;
  WriteSummaryRow(ctx, *engine);
  SaveResultWorkbook(ctx, *engine);

  ASSERT_EQ(ctx.workbook.path, folder + "/r1.xlsx");
  const ReadSheet s = ReadBack(ctx.workbook.path);
  EXPECT_EQ(s.title, "照合結果");
  // Captions of the template beside the values of the run.
  const char* captions[] = {"検査日",       "検査者",       "図番",           "公差",
                            "プローブ半径", "点群ファイル", "モデルファイル", "照合結果モデル"};
  const std::string values[] = {
      "： " + TodayIso(), "： 山田 太郎",     "： AB-123",          "： -0.1  <==>  0.2",
      "： 1.5",           "： /data/pts.csv", "： /data/part.step", "： /data/part-Verolin.step"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i + 5);
    EXPECT_EQ(s.At("B" + std::to_string(i + 5)).value, captions[i]);
    EXPECT_EQ(s.At("C" + std::to_string(i + 5)).value, values[i]);
  }
  EXPECT_EQ(s.At("H14").value, "サーフェス名");

  const ReadCell a15 = s.At("A15");
  EXPECT_EQ(a15.kind, "s");
  EXPECT_EQ(a15.value, "0001");
  EXPECT_EQ(a15.format, "@");  // the template's text column
  EXPECT_EQ(s.At("B15").value, "10.5");
  EXPECT_EQ(s.At("B15").format, "0.000_ ");
  EXPECT_EQ(s.At("E15").value, "0.0123");
  EXPECT_EQ(s.At("E15").format, "0.000_ ");
  EXPECT_EQ(s.At("F15").value, "○");
  EXPECT_EQ(s.At("F15").format, "General");
  EXPECT_EQ(s.At("G15").value, "PT1");
  EXPECT_EQ(s.At("H15").value, "面-3");
  ExpectThinRowBorders(s, 15, 8);
  EXPECT_EQ(s.At("I15").left, "-");

  // The point without a surface gets 9999.0 in the deviation column (E) and nothing in the
  // surface-name column.
  EXPECT_EQ(s.At("E16").value, "9999.0");
  EXPECT_EQ(s.At("F16").value, "×");
  EXPECT_EQ(s.At("H16").kind, "-");
  ExpectThinRowBorders(s, 16, 8);

  EXPECT_EQ(s.At("A17").kind, "-");
  // After rows 15 and 16 and a blank row 17, the summary lands in row 18.
  EXPECT_EQ(s.At("A18").value, "合格数  (率)   ：   1  (50.0 % )");
}

TEST_F(ResultWorkbookIntegrationTest, ShapeRunWithDesignValuesInInches) {
  ctx.settings.cKitaiti = kKitaitiOn;
  // With unitFlag 2 the number format gets four decimals ("0.0000_ ") instead of three.
  ctx.unitFlag = 2;
  ASSERT_EQ(CreateResultWorkbook(ctx, *engine), WorkbookStart::Created);
  WriteSurfaceRow(ctx, *engine, Point(1, true));
  ++ctx.resultRow;
  WriteSurfaceRow(ctx, *engine, Point(2, false));
  ++ctx.resultRow;
  SaveResultWorkbook(ctx, *engine);

  const ReadSheet s = ReadBack(ctx.workbook.path);
  // The design form puts the design values in B to D, so measured values start at E, the deviation
  // is in H and the surface name in K, eleven columns in all.
  EXPECT_EQ(s.At("K14").value, "サーフェス名");
  EXPECT_EQ(s.At("B15").value, "10.0");
  EXPECT_EQ(s.At("B15").format, "0.0000_ ");
  EXPECT_EQ(s.At("E15").value, "10.5");
  EXPECT_EQ(s.At("H15").format, "0.0000_ ");
  EXPECT_EQ(s.At("K15").value, "面-3");
  ExpectThinRowBorders(s, 15, 11);
  // No surface: the design columns keep the template's empty, unformatted cells.
  for (const char* name : {"B16", "C16", "D16"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s.At(name).kind, "-");
    EXPECT_EQ(s.At(name).format, "General");
  }
  EXPECT_EQ(s.At("H16").value, "9999.0");
  ExpectThinRowBorders(s, 16, 11);
}

TEST_F(ResultWorkbookIntegrationTest, HolePositionRun) {
  ctx.settings.cSyubetu = kHolePosition;
  ASSERT_EQ(CreateResultWorkbook(ctx, *engine), WorkbookStart::Created);
  HoleRow row;
  row.pointNumber = 7;
  row.measured = {50.0, 20.5, -4.0};
  row.deviation = {0.03, -0.04, 0.0};
  row.gosa = 0.05;
  row.mark = "○";
  row.ptName = "PT7";
  row.lineName = "穴-2";
  WriteHoleRow(ctx, *engine, row);
  ++ctx.resultRow;
  ctx.points.ptCnt = 1;
  ctx.passCount = 1;
  WriteSummaryRow(ctx, *engine);
  SaveResultWorkbook(ctx, *engine);

  const ReadSheet s = ReadBack(ctx.workbook.path);
  EXPECT_EQ(s.At("B9").value, "点群ファイル");
  EXPECT_EQ(s.At("C9").value, "： /data/pts.csv");
  EXPECT_EQ(s.At("C11").value, "： /data/part-Verolin.step");
  // The hole template has no caption in row 12, and its header ends at row 11.
  EXPECT_EQ(s.At("B12").kind, "-");
  EXPECT_EQ(s.At("C12").kind, "-");
  EXPECT_EQ(s.At("K14").value, "直線名");
  EXPECT_EQ(s.At("A15").value, "0007");
  // F holds the y deviation (-0.04); H holds the deviation column's value.
  EXPECT_EQ(s.At("F15").value, "-0.04");
  EXPECT_EQ(s.At("H15").value, "0.05");
  EXPECT_EQ(s.At("H15").format, "0.000_ ");
  EXPECT_EQ(s.At("K15").value, "穴-2");
  ExpectThinRowBorders(s, 15, 11);
  // With a single row in 15, the blank row is 16 and the summary goes in row 17.
  EXPECT_EQ(s.At("A17").value, "合格数  (率)   ：   1  (100.0 % )");
}

// When LibreOffice is installed, it must read the workbook without complaint.
TEST_F(ResultWorkbookIntegrationTest, LibreOfficeConvertsItCleanly) {
  std::string office;
  // "command -v" finds whichever of the two names is installed; the test is skipped when neither
  // is.
  for (const char* name : {"libreoffice", "soffice"}) {
    std::string where;
    if (RunCommand(std::string("command -v ") + name, where) == 0 && !where.empty()) {
      office = name;
      break;
    }
  }
  if (office.empty()) GTEST_SKIP() << "neither libreoffice nor soffice is on PATH";

  ctx.settings.cKitaiti = kKitaitiOn;
  ASSERT_EQ(CreateResultWorkbook(ctx, *engine), WorkbookStart::Created);
  WriteSurfaceRow(ctx, *engine, Point(1, true));
  ++ctx.resultRow;
  SaveResultWorkbook(ctx, *engine);

  std::string output;
  // The office suite's user profile goes inside the temporary folder, so it is removed with that
  // folder.
  const std::string profile = "-env:UserInstallation=file://" + folder + "/profile";
  const int status =
      RunCommand(office + " " + Quoted(profile) + " --headless --convert-to csv --outdir " +
                     Quoted(folder) + " " + Quoted(ctx.workbook.path) + " 2>&1",
                 output);
  ASSERT_EQ(status, 0) << output;
  std::string csv;
  // The conversion writes r1.csv into the output folder, named after the workbook.
  RunCommand("cat " + Quoted(folder + "/r1.csv"), csv);
  EXPECT_NE(csv.find("0001"), std::string::npos) << csv;
  EXPECT_NE(csv.find("PT1"), std::string::npos) << csv;
}

// The run pipeline over the real workbook engine: Step 1 and the saves are the real steps, the
// model side is left out, and the matching step writes rows as the loop does.
class KeptRowsTest : public ResultWorkbookIntegrationTest {
 protected:
  KeptRowsTest() {
    // The parameter file, the log and the fallback saves all land inside the temporary folder.
    app.paths.appFolder = folder + "/app/";
    app.paths.parameterFile = app.paths.appFolder + "verolinSet.dat";
    app.paths.logFile = app.paths.appFolder + "verolin.log";
    std::filesystem::create_directories(app.paths.appFolder);
    std::filesystem::create_directories(folder + "/out");
    settings = ctx.settings;
    settings.tResultFile = folder + "/out/r1";
    settings.tPointFile = folder + "/pts.csv";
    settings.limitMin = -0.1;
    settings.limitMax = 0.2;
    // Three point lines, so a run reads three points.
    std::FILE* f = std::fopen(settings.tPointFile.c_str(), "w");
    std::fputs("1,2,3\n4,5,6\n7,8,9\n", f);
    std::fclose(f);
    // The workbook steps run for real on the xlsx engine, while every model step does nothing and
    // lets the run continue.
    steps.createResultWorkbook = [this](RunContext& run) {
      return CreateResultWorkbook(run, *engine);
    };
    steps.attachCad = [](RunContext&) {};
    steps.openInspectionModel = [](RunContext&) { return StepResult::Continue; };
    steps.gatherSurfaces = [](RunContext&) { return StepResult::Continue; };
    steps.saveResultModel = [](RunContext&) {};
    steps.closeResultModel = [](RunContext&) {};
    steps.writeSummary = [this](RunContext& run) { WriteSummaryRow(run, *engine); };
    steps.saveResultWorkbook = [this](RunContext& run) { SaveResultWorkbook(run, *engine); };
    steps.saveWorkbookElsewhere = [this](RunContext& run) {
      return SaveWorkbookElsewhere(run, *engine);
    };
    steps.showResultWorkbook = [](RunContext&) {};
  }

  // Writes `rows` rows, then does `after` and carries on (or stops, as a confirmed cancel does).
  void MatchWritingRows(int rows, StepResult result, std::function<void()> after = {}) {
    // rows, result and after are captured by copy, and this for the engine. A later call replaces
    // this step entirely.
    steps.matchSurfacePoints = [=, this](RunContext& run) {
      for (int j = 1; j <= rows; ++j) {
        WriteSurfaceRow(run, *engine, Point(j, true));
        ++run.resultRow;
      }
      if (after) after();
      return result;
    };
  }

  // The run gets its own copy of the settings, not ctx, and builds its context inside
  // RunInspection.
  RunOutcome Run() { return RunInspection(settings, app.textAttributes, app, ui, log, steps); }

  RunSettings settings;
  RunSteps steps;
};

TEST_F(KeptRowsTest, AStoppedRunSavesTheRowsWrittenSoFarWithoutSummary) {
  MatchWritingRows(2, StepResult::EndRun);
  EXPECT_EQ(Run(), RunOutcome::Stopped);
  const ReadSheet s = ReadBack(settings.tResultFile + ".xlsx");
  EXPECT_EQ(s.At("A15").value, "0001");
  EXPECT_EQ(s.At("B15").value, "10.5");
  EXPECT_EQ(s.At("A16").value, "0002");
  EXPECT_EQ(s.At("H16").value, "面-3");
  // No summary row after a stop.
  EXPECT_EQ(s.At("A17").kind, "-");
  EXPECT_EQ(s.At("B17").kind, "-");
}

// The workbook of the last run has the name this run goes to: a stop before the first row leaves
// it byte for byte and leaves nothing else beside it; a stop after a row replaces it.
TEST_F(KeptRowsTest, AStopBeforeTheFirstRowLeavesTheEarlierWorkbookAsItWas) {
  const std::string workbook = settings.tResultFile + ".xlsx";
  MatchWritingRows(3, StepResult::Continue);
  // A full three-row run first leaves an earlier workbook at the result name to compare against.
  ASSERT_EQ(Run(), RunOutcome::Completed);
  const std::string earlier = ReadFileText(workbook);
  ASSERT_FALSE(earlier.empty());

  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"bad point-file line",
       [this] {
         std::FILE* f = std::fopen(settings.tPointFile.c_str(), "w");
         std::fputs("1,2,3\n4,5\n", f);
         std::fclose(f);
       }},
      {"coordinate change refused in Step 4",
       [this] { steps.openInspectionModel = [](RunContext&) { return StepResult::EndRun; }; }},
      {"cancel before the first row", [this] { MatchWritingRows(0, StepResult::EndRun); }},
  };
  // The arrangements are never undone between cases, so each later case runs with the earlier
  // changes still in place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(Run(), RunOutcome::Stopped);
    // The earlier file is unchanged, no workbook is recorded for this run, and the trial file is
    // gone from the output folder.
    EXPECT_EQ(ReadFileText(workbook), earlier);
    EXPECT_EQ(app.lastRun.workbook, "");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder + "/out")) {
      names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"r1.xlsx"});
  }

  // Restores a one-line point file and a working model step for a run that stops after one row.
  std::FILE* f = std::fopen(settings.tPointFile.c_str(), "w");
  std::fputs("1,2,3\n", f);
  std::fclose(f);
  steps.openInspectionModel = [](RunContext&) { return StepResult::Continue; };
  MatchWritingRows(1, StepResult::EndRun);
  EXPECT_EQ(Run(), RunOutcome::Stopped);
  EXPECT_EQ(app.lastRun.workbook, workbook);
  const ReadSheet s = ReadBack(workbook);
  // The earlier three rows are replaced, not merged: only row 15 holds a point, and with a stop no
  // summary follows.
  EXPECT_EQ(s.At("A15").value, "0001");
  EXPECT_EQ(s.At("A16").kind, "-");
}

// Step 1 still finds out, before anything is measured, that the workbook cannot be written where
// it goes (here a file-size limit below its size, as a full disk would), and leaves no file.
TEST_F(KeptRowsTest, AWorkbookThatCannotBeWrittenStopsInStepOne) {
  bool matched = false;
  steps.matchSurfacePoints = [&matched](RunContext&) {
    matched = true;
    return StepResult::Continue;
  };
  // With SIGXFSZ ignored, going over the size limit fails the write with an error instead of
  // killing the test process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;  // the parameter file fits, the workbook does not
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const RunOutcome outcome = Run();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome, RunOutcome::Stopped);
  // The run stopped in Step 1, before any point was matched.
  EXPECT_FALSE(matched);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text.rfind("照合結果ファイル作成エラー。 ", 0), 0U)
      << ui.messages[0].text;
  EXPECT_NE(ui.messages[0].text.find("ErrCode : 27"), std::string::npos) << ui.messages[0].text;
  // The trial file that could not be written is not left in the output folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder + "/out"));
}

// A model writer that fails hard (as OCCT's STEP writer has on extreme geometry) finds the rows
// saved already.
using KeptRowsDeathTest = KeptRowsTest;
// EXPECT_DEATH runs the run in a child process that aborts while writing the model. The parent
// then finds three rows (15 to 17), a blank row 18 and the summary in row 19, already saved before
// the model step.
TEST_F(KeptRowsDeathTest, ACrashWhileTheModelIsWrittenLosesNoRow) {
  MatchWritingRows(3, StepResult::Continue);
  steps.saveResultModel = [](RunContext&) { std::abort(); };
  EXPECT_DEATH(Run(), "");
  const ReadSheet s = ReadBack(settings.tResultFile + ".xlsx");
  EXPECT_EQ(s.At("A17").value, "0003");
  EXPECT_EQ(s.At("A19").value.rfind("合格数", 0), 0U);
}

TEST_F(KeptRowsTest, AFinalSaveIntoAVanishedFolderKeepsTheRowsInTheApplicationFolder) {
  // The output folder is removed after the rows are written, so the final save beside the result
  // fails and the rows go to the application folder.
  MatchWritingRows(3, StepResult::Continue,
                   [this] { std::filesystem::remove_all(folder + "/out"); });
  EXPECT_EQ(Run(), RunOutcome::CompletedUnsaved);
  ASSERT_EQ(ui.messages.size(), 1U);
  const std::string text = ui.messages[0].text;
  EXPECT_EQ(text.rfind("照合結果ファイル保存エラー。 " + settings.tResultFile + ".xlsx\r", 0), 0U)
      << text;
  const std::string keptLead = "\r照合結果は次のファイルに保存しました。\r";
  const std::size_t at = text.find(keptLead);
  ASSERT_NE(at, std::string::npos) << text;
  // The kept path is the rest of the message after its leading line.
  const std::string kept = text.substr(at + keptLead.size());
  EXPECT_EQ(kept.rfind(app.paths.appFolder + "r1.unsaved-", 0), 0U) << kept;
  const ReadSheet s = ReadBack(kept);
  EXPECT_EQ(s.At("A17").value, "0003");
  EXPECT_EQ(s.At("A19").value.rfind("合格数", 0), 0U);  // the summary came before the save
}

// A template that cannot make a sound workbook stops the run in Step 1, named, and nothing is
// written under the result name.
class RefusedTemplateTest : public KeptRowsTest {
 protected:
  RefusedTemplateTest() {
    settings.cKitaiti = kKitaitiOff;
    MatchWritingRows(2, StepResult::Continue);
    // Form1 points at a copy inside the temporary folder, built from the parts of the real
    // template, which each test may change before writing.
    app.paths.form1Template = folder + "/app/Verolin-Form1.xlsx";
    const std::string built = MakeAppPaths(VEROLIN_APP_FOLDER).form1Template;
    std::ifstream in(built, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    templateParts = xlsx::ReadZipEntries(bytes.str(), built);
  }

  void WriteTemplate(const std::vector<xlsx::ZipEntry>& parts) {
    std::ofstream(app.paths.form1Template, std::ios::binary) << xlsx::WriteZipEntries(parts);
  }
  // Returns the named part's data by reference so a test can edit it in place. A missing name
  // fails the test and falls back to the first part so that a reference can still be returned.
  std::string& Part(const std::string& name) {
    for (xlsx::ZipEntry& e : templateParts) {
      if (e.name == name) return e.data;
    }
    ADD_FAILURE() << "no part " << name;
    return templateParts.front().data;
  }

  // The run stops in Step 1 with the result-file error naming the template; `what` is in the text.
  void ExpectRefused(const std::string& what) {
    EXPECT_EQ(Run(), RunOutcome::Stopped);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].title, "Error");
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("照合結果ファイル作成エラー。 ", 0), 0U) << text;
    EXPECT_NE(text.find(app.paths.form1Template), std::string::npos) << text;
    EXPECT_NE(text.find(what), std::string::npos) << text;
    // A refused template leaves nothing under the result name.
    EXPECT_FALSE(std::filesystem::exists(settings.tResultFile + ".xlsx"));
  }

  std::vector<xlsx::ZipEntry> templateParts;
};

TEST_F(RefusedTemplateTest, TheBuiltTemplateMakesAWorkbookThatOpenpyxlReads) {
  // The unchanged parts, written back through WriteZipEntries, still make a workbook that reads
  // back, so each refusal below comes from its own change.
  WriteTemplate(templateParts);
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(ReadBack(settings.tResultFile + ".xlsx").At("A16").value, "0002");
}

TEST_F(RefusedTemplateTest, APartThatIsNotWellFormed) {
  std::string& core = Part("docProps/core.xml");
  // Cutting core.xml in half leaves its XML unterminated, and the refusal names the part.
  core.resize(core.size() / 2);
  WriteTemplate(templateParts);
  ExpectRefused(": docProps/core.xml: ");
}

TEST_F(RefusedTemplateTest, RowsBelowTheHeaderBlock) {
  std::string& sheet = Part("xl/worksheets/sheet1.xml");
  // Adds a row 20 to the first sheet; the refusal names row 20.
  sheet.insert(sheet.find("</sheetData>"),
               R"(<row r="20"><c r="A20" t="inlineStr"><is><t>0007</t></is></c></row>)");
  WriteTemplate(templateParts);
  ExpectRefused("結果を書き込む15行目以降に値があります(20行目)");
}

TEST_F(RefusedTemplateTest, APartThatExpandsBeyondTheLimit) {
  // 64 × 2^20 bytes plus one, just over the limit the message names.
  templateParts.push_back({"xl/media/image1.png", std::string((std::size_t{64} << 20) + 1, '\0')});
  WriteTemplate(templateParts);
  ExpectRefused("the parts expand to more than 64 MB");
}

TEST_F(RefusedTemplateTest, AFifoInsteadOfATemplate) {
  // A FIFO takes the template's place; the refusal names its file type.
  ASSERT_EQ(::mkfifo(app.paths.form1Template.c_str(), 0600), 0);
  ExpectRefused("not a regular file (a FIFO)");
}

}  // namespace
}  // namespace verolin::testing
