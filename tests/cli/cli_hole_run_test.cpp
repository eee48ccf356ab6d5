// Hole-position runs of the built verolin-cli on the bundled examples: the workbook read back by
// openpyxl (Debian's) row by row against the truth files, and the saved result model.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "hosts/occt/occt_cad_host.h"
#include "support/hole_examples.h"
#include "support/workbook_cells.h"

namespace {
namespace fs = std::filesystem;
using verolin::testing::CellAt;
using verolin::testing::HoleTruth;
using verolin::testing::ReadAll;
using verolin::testing::ReadHoleTruth;
using verolin::testing::ReadPointFile;
using Cell = verolin::testing::WorkbookCell;

struct Example {
  const char* name;
  const char* model;
  const char* points;
  const char* truth;
  const char* lengthUnit;
  const char* limitMax;  // run unit; the lower limit is 0
  double unitScale;
  const char* format;
  const char* summary;
};

const Example kExamples[] = {
    {"millimetre", "verolin-sample.step", "verolin-sample-holes.txt",
     "verolin-sample-holes-truth.csv", "Millimeter", "0.1", 1.0, "0.000_ ",
     "合格数  (率)   ：   5  (55.6 % )"},
    {"inch", "verolin-sample-inch.step", "verolin-sample-holes-inch.txt",
     "verolin-sample-holes-inch-truth.csv", "Inch", "0.004", 25.4, "0.0000_ ",
     "合格数  (率)   ：   5  (55.6 % )"},
};

class CliHoleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart, and remove_all first
    // clears anything left by an earlier process that had the same id.
    home_ = fs::temp_directory_path() / ("verolin-cli-hole-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "out");
    // The templates are copied in under excel because Run hands this folder to the CLI as its
    // home, so each test starts from its own copy.
    fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(home_); }

  // Builds one shell command: VEROLIN_HOME is set for that command only, paths are single-quoted,
  // stdout and stderr go to files in the home folder, and stdin is /dev/null so the CLI cannot
  // wait for input. The args are pasted in unquoted, so each option must be a single shell word.
  int Run(const std::string& args) {
    const std::string cmd = "VEROLIN_HOME='" + home_.string() + "' '" VEROLIN_CLI_PATH "' " + args +
                            " >'" + (home_ / "stdout.txt").string() + "' 2>'" +
                            (home_ / "stderr.txt").string() + "' </dev/null";
    // std::system returns a wait status: the exit code when the CLI exited normally, or -1 when it
    // did not (for example, when it was ended by a signal).
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Captured stderr, which is attached to failed status checks so the CLI's own message shows up.
  std::string Err() const { return ReadAll(home_ / "stderr.txt"); }

  fs::path home_;
};

// Ends with a slash so that example file names can be appended directly.
const std::string kExamplesDir = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
// The moved hole example after the correction, measured (0.207 and 0.102 mm) with margin. The
// search fits the points' own deviations as well as the motion, so distances do not come back
// exactly: a perfect correction would leave a sum of squares of 0.0552.
constexpr double kMovedSquaresRatio = 0.22;
// The largest allowed difference between any row's distance and the truth file's distance for that
// point, in millimetres.
constexpr double kMovedWorstMm = 0.11;

// For each example, this checks the workbook rows against the truth file and checks that the saved
// result model holds one coloured point and one note per measured point.
TEST_F(CliHoleRunTest, RowsMatchTheTruthAndTheModelHoldsTheMarks) {
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.name);
    // The result model and workbook go to separate names under out; the workbook is read back from
    // the result path plus ".xlsx".
    const fs::path model = home_ / "out" / (std::string(e.name) + "-Verolin.xbf");
    const fs::path result = home_ / "out" / e.name;
    const int status =
        Run(std::string("--length-unit=") + e.lengthUnit +
            " --tKensa=検査 --tPartsNo=VR-2 --cSyubetu=穴位置度 --tPointFile=" + kExamplesDir +
            e.points + " --tModelName=" + kExamplesDir + e.model +
            " --tUpModelName=" + model.string() + " --tLimitMin=0 --tLimitMax=" + e.limitMax +
            " --tResultFile=" + result.string() + " --cDispUpdate=更新する");
    ASSERT_EQ(status, 0) << Err();

    const std::vector<HoleTruth> truth = ReadHoleTruth(kExamplesDir + e.truth);
    const auto points = ReadPointFile(kExamplesDir + e.points);
    // One truth row per measured point; point i is expected in workbook row 15 + i.
    ASSERT_EQ(truth.size(), points.size());
    const auto cells =
        verolin::testing::ReadWorkbookCells(result.string() + ".xlsx", home_ / "cells.txt");
    ASSERT_FALSE(cells.empty());
    const auto at = [&](char column, std::size_t row) { return CellAt(cells, column, row); };
    // The limit text is turned into a number for the row check; for inch, 0.004 corresponds to
    // 0.004 × 25.4 = 0.1016 mm.
    verolin::testing::ExpectHoleRows(cells, truth, points, e.format, std::stod(e.limitMax));
    for (std::size_t i = 0; i < truth.size(); ++i) {
      for (char column = 'A'; column <= 'K'; ++column) {
        const Cell c = at(column, 15 + i);
        // The left, right and bottom border styles are joined, so each of the three must be "thin"
        // for the string to match.
        EXPECT_EQ(c.left + c.right + c.bottom, "thinthinthin") << column << 15 + i;
      }
    }
    // Exactly one blank row follows the last point row, and the summary sits in the row after it.
    EXPECT_EQ(at('A', 15 + truth.size()).value, "");
    EXPECT_EQ(at('A', 16 + truth.size()).value, e.summary);

    // The saved model: after the 11 reference shapes, a coloured result point per measured
    // point, and a note on each.
    verolin::occt::OcctCadHost host(e.lengthUnit);
    // The model is opened with the same unit as the run, so its coordinates are compared after
    // scaling the file's coordinates by unitScale.
    const verolin::DocumentHandle doc = host.OpenDocument(model.string());
    const verolin::occt::Model& saved = host.ModelOf(doc);
    const verolin::occt::ElementRecord* set =
        saved.Find(verolin::occt::FindElementByName(saved, "Verolin"));
    ASSERT_NE(set, nullptr);
    // Measured points come after the reference shapes, so point j is child 11 + j.
    ASSERT_EQ(set->children.size(), 11 + points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
      const verolin::occt::ElementRecord* point = saved.Find(set->children[11 + j]);
      ASSERT_NE(point, nullptr);
      EXPECT_TRUE(point->colour.has_value()) << "point " << j + 1;
      EXPECT_NEAR(point->geometry.point.X(), points[j][0] * e.unitScale, 1e-9);
      EXPECT_NEAR(point->geometry.point.Y(), points[j][1] * e.unitScale, 1e-9);
      EXPECT_NEAR(point->geometry.point.Z(), points[j][2] * e.unitScale, 1e-9);
    }
    std::vector<std::string> notes;
    for (const auto& [id, note] : saved.annotations) {
      notes.push_back(note.text);
      EXPECT_TRUE(note.colour.has_value()) << note.text;
      // Note texts have the form "PT<n>": substr(2) drops the prefix and n - 1 gives the point
      // index, so "PT1" checks against point 0. Only the anchor's X and Z are compared.
      const std::size_t j = static_cast<std::size_t>(std::stoi(note.text.substr(2))) - 1;
      ASSERT_LT(j, points.size());
      EXPECT_NEAR(note.anchor.X(), points[j][0] * e.unitScale, 1e-9) << note.text;
      EXPECT_NEAR(note.anchor.Z(), points[j][2] * e.unitScale, 1e-9) << note.text;
    }
    // Exactly one note per truth row, and the first one in annotation order is PT1.
    ASSERT_EQ(notes.size(), truth.size());
    EXPECT_EQ(notes.front(), "PT1");
  }
}

// The hole points misplaced by a small known motion, run with the automatic axis correction:
// every point finds its own line again and its distance comes back close to the unmoved one.
TEST_F(CliHoleRunTest, AxisCorrectionBringsMovedPointsBackToTheirLines) {
  const fs::path model = home_ / "out" / "moved-Verolin.xbf";
  const fs::path result = home_ / "out" / "moved";
  const int status =
      Run("--tKensa=検査 --tPartsNo=VR-2 --cSyubetu=穴位置度 --tPointFile=" + kExamplesDir +
          "verolin-sample-holes-moved.txt --tModelName=" + kExamplesDir +
          "verolin-sample.step --tUpModelName=" + model.string() +
          " --tLimitMin=0 --tLimitMax=0.1 --tResultFile=" + result.string() +
          " --cBestfit=自動補正する --cHoseiMode=精度優先");
  ASSERT_EQ(status, 0) << Err();
  const std::string log = ReadAll(home_ / "verolin.log");
  // The log uses CRLF line ends. Matching the whole sequence checks that the line-ID step is
  // followed directly by the accuracy mode flag and all six motions free, since no fit-axis option
  // was given.
  EXPECT_NE(log.find("\r\n直線ID取得\r\nhoseiFlag=1\r\ntransFlag=1,1,1,1,1,1\r\nAXIS rotation\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\r\naxisOrigin="), std::string::npos);

  const std::vector<HoleTruth> truth =
      ReadHoleTruth(kExamplesDir + "verolin-sample-holes-moved-truth.csv");
  const auto cells =
      verolin::testing::ReadWorkbookCells(result.string() + ".xlsx", home_ / "cells.txt");
  ASSERT_FALSE(cells.empty());
  double before = 0.0, after = 0.0, worst = 0.0;
  const auto moved = ReadPointFile(kExamplesDir + "verolin-sample-holes-moved.txt");
  for (std::size_t i = 0; i < truth.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    const std::string row = std::to_string(15 + i);
    // Column K names the line each point was matched to, and column H holds its distance from that
    // line.
    EXPECT_EQ(cells.at("K" + row).value, truth[i].line);
    const double gosa = std::stod(cells.at("H" + row).value);
    worst = std::max(worst, std::abs(gosa - truth[i].distance));
    after += gosa * gosa;
    // Unmoved frame: the distance from the line through (x, 30) along Z.
    const double x = truth[i].line == "Line.1" ? 25.0 : truth[i].line == "Line.2" ? 50.0 : 75.0;
    before += std::pow(moved[i][0] - x, 2) + std::pow(moved[i][1] - 30.0, 2);
  }
  std::printf(
      "moved hole example: sum of squares %.6g before, %.6g after the correction; "
      "largest distance change from the truth %.6g mm\n",
      before, after, worst);
  // The summed squared distances after the correction must fall below 22 % of the sum in the
  // unmoved frame.
  EXPECT_LT(after, before * kMovedSquaresRatio);
  EXPECT_LE(worst, kMovedWorstMm);

  verolin::occt::OcctCadHost host("Millimeter");
  const verolin::occt::Model& saved = host.ModelOf(host.OpenDocument(model.string()));
  // The saved model holds two axis systems, and the last one in the map's order is marked current.
  ASSERT_EQ(saved.axisSystems.size(), 2U);
  EXPECT_TRUE(std::prev(saved.axisSystems.end())->second.current);
}

// Hiding every "Line." element must stop the run with exit status 1 and the line message, with no
// result model written.
TEST_F(CliHoleRunTest, AModelWithoutShownLinesStopsWithTheLineMessage) {
  // The sample part with its three hole lines hidden.
  verolin::occt::OcctCadHost host("Millimeter");
  const verolin::DocumentHandle doc = host.OpenDocument(kExamplesDir + "verolin-sample.step");
  verolin::occt::Model& part = host.ModelOf(doc);
  int hiddenLines = 0;
  // Ids are scanned from 0 up to nextId; Find gives null for ids with no element, and those are
  // skipped.
  for (std::uint64_t id = 0; id < part.nextId; ++id) {
    verolin::occt::ElementRecord* e = part.Find(id);
    if (e != nullptr && e->name.rfind("Line.", 0) == 0) {
      e->shown = false;
      ++hiddenLines;
    }
  }
  ASSERT_EQ(hiddenLines, 3);
  const fs::path hidden = home_ / "hidden-lines.xbf";
  EXPECT_TRUE(host.SaveAs(doc, hidden.string()).made);
  const fs::path model = home_ / "out" / "hidden-Verolin.xbf";
  const int status =
      Run("--tKensa=検査 --tPartsNo=VR-2 --cSyubetu=穴位置度 --tPointFile=" + kExamplesDir +
          "verolin-sample-holes.txt --tModelName=" + hidden.string() +
          " --tUpModelName=" + model.string() +
          " --tLimitMin=0 --tLimitMax=0.1 --tResultFile=" + (home_ / "out" / "r").string());
  EXPECT_EQ(status, 1);
  EXPECT_NE(Err().find("\n[Line] 直線が見つかりません。処理を中断しました。\n"), std::string::npos)
      << Err();
  EXPECT_FALSE(fs::exists(model));
  // The log goes straight from the line-ID step to its end time, so nothing after line lookup was
  // logged.
  EXPECT_NE(ReadAll(home_ / "verolin.log").find("\r\n直線ID取得\r\nEND TIME:"), std::string::npos);
}

}  // namespace
