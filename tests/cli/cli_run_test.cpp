// Runs the built verolin-cli as a user would, in an application folder of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "geometry/vector_ops.h"
#include "hosts/cad_host.h"
#include "hosts/occt/make_occt_cad_host.h"
#include "hosts/occt/model.h"
#include "hosts/occt/occt_cad_host.h"
#include "support/model_records.h"
#include "support/workbook_cells.h"

namespace {
namespace fs = std::filesystem;
using verolin::testing::ReadAll;
using verolin::testing::Split;

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The first worksheet's values as openpyxl reads them, by cell name; `scratch` takes the reader's
// output.
std::map<std::string, std::string> ReadWorkbook(const fs::path& path, const fs::path& scratch) {
  std::map<std::string, std::string> values;
  for (const auto& [name, cell] : verolin::testing::ReadWorkbookCells(path, scratch)) {
    values[name] = cell.value;
  }
  EXPECT_FALSE(values.empty()) << "openpyxl read nothing from " << path;
  return values;
}

class CliRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("verolin-cli-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  ProcessResult Run(const std::string& args) {
    const fs::path out = home_ / "stdout.txt", err = home_ / "stderr.txt";
    const std::string cmd = "VEROLIN_HOME='" + home_.string() + "' '" VEROLIN_CLI_PATH "' " + args +
                            " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    ProcessResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  // A shape-measurement run of the sample's points on `model`, deviation lines and notes on.
  ProcessResult Inspect(const std::string& model, const fs::path& result) {
    if (!fs::exists(home_ / "excel")) {
      fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
    }
    fs::create_directories(home_ / "out");
    const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
    return Run("--tKensa=検査 --tPartsNo=VR-1 --tPointFile=" + examples +
               "verolin-sample-points.txt --tModelName=" + model + " --tUpModelName=" +
               result.string() + " --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 --tResultFile=" +
               (home_ / "out" / "result").string() +
               " --cGosahojyo=表示する --tThickness=2 --tScale=10 --cDispUpdate=更新する");
  }

  void CheckHugeMagnification(const ProcessResult& r);

  // The sample part's shape run with the given options added (later options win).
  ProcessResult RunSample(const std::string& extra) {
    if (!fs::exists(home_ / "excel")) {
      fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
    }
    fs::create_directories(home_ / "out");
    const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
    return Run("--tKensa=検査 --tPartsNo=VR-1 --tPointFile=" + examples +
               "verolin-sample-points.txt --tModelName=" + examples +
               "verolin-sample.step --tUpModelName=" + (home_ / "out" / "m.step").string() +
               " --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 --tResultFile=" +
               (home_ / "out" / "result").string() + " --cDispUpdate=更新する " + extra);
  }

  // The sample part's shape run as its own process, started and left running; `fileSizeLimit`
  // (bytes, 0 for none) is set in the process before it starts. Output goes to out.txt and
  // err.txt in the home folder.
  pid_t StartSample(const std::string& extra, rlim_t fileSizeLimit = 0) {
    if (!fs::exists(home_ / "excel")) {
      fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
    }
    fs::create_directories(home_ / "out");
    const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
    std::vector<std::string> args{VEROLIN_CLI_PATH,
                                  "--tKensa=検査",
                                  "--tPartsNo=VR-1",
                                  "--tPointFile=" + examples + "verolin-sample-points.txt",
                                  "--tModelName=" + examples + "verolin-sample.step",
                                  "--tUpModelName=" + (home_ / "out" / "m.step").string(),
                                  "--tLimitMin=-0.1",
                                  "--tLimitMax=0.1",
                                  "--tProbe=0.5",
                                  "--tResultFile=" + (home_ / "out" / "result").string(),
                                  "--cDispUpdate=更新する"};
    std::stringstream more(extra);
    for (std::string word; more >> word;) args.push_back(word);
    const std::string out = (home_ / "out.txt").string(), err = (home_ / "err.txt").string();
    // Nothing of an earlier process may be read as this one's.
    fs::remove(out);
    fs::remove(err);
    const std::string home = home_.string();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"VEROLIN_HOME=" + home};
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::string(*e).rfind("VEROLIN_HOME=", 0) != 0) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Only calls that are safe between fork and exec.
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      if (fileSizeLimit != 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    return pid;
  }

  // Waits for the process; its exit status, or 128 + the signal that ended it.
  static int Finish(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }

  fs::path home_;
};

// Counts the elements below `id` (itself included) that are points or lines, and those of them
// without a colour.
void CountMarks(const verolin::occt::Model& model, std::uint64_t id, int& marks, int& uncoloured) {
  const verolin::occt::ElementRecord* e = model.Find(id);
  if (e == nullptr) return;
  for (std::uint64_t child : e->children) CountMarks(model, child, marks, uncoloured);
  using verolin::occt::GeometryType;
  if (e->geometry.type != GeometryType::kPoint && e->geometry.type != GeometryType::kLine) return;
  ++marks;
  if (!e->colour) ++uncoloured;
}

TEST_F(CliRunTest, EmptyEntriesGiveTheFirstInputErrorAndTouchNothing) {
  const ProcessResult r = Run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] 検査者を入力して下さい。\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(home_)) << "a failed validation must create no file";
}

TEST_F(CliRunTest, RestoresEntriesFromTheParameterFile) {
  std::ofstream(home_ / "verolinSet.dat", std::ios::binary)
      << "OperatorName            山田\r\nDrawingNumber           A-1\r\n";
  const ProcessResult r = Run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] 点群ファイルを選択して下さい。\n");
}

// One line of the parameter file in CP932 (a name that a stopped run saved) leaves the other
// lines as they were: the restored inspector reaches the workbook and the next parameter file
// unchanged.
TEST_F(CliRunTest, ACp932LineInTheParameterFileLeavesTheOthers) {
  std::ofstream(home_ / "verolinSet.dat", std::ios::binary)
      << "OperatorName            検査 太郎\r\n"
         "InputPoints             /old/\x93\xfa.csv\r\n";
  fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
  fs::create_directories(home_ / "out");
  const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
  const ProcessResult r =
      Run("--tPartsNo=VR-1 --tPointFile=" + examples + "verolin-sample-points.txt --tModelName=" +
          examples + "verolin-sample.step --tUpModelName=" + (home_ / "out" / "m.step").string() +
          " --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 --tResultFile=" +
          (home_ / "out" / "result").string());
  ASSERT_EQ(r.status, 0) << r.err;
  int named = 0;
  for (const auto& [cell, value] : ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "c.txt")) {
    if (value.size() >= std::string("検査 太郎").size() &&
        value.compare(value.size() - std::string("検査 太郎").size(), std::string::npos,
                      "検査 太郎") == 0) {
      ++named;
    }
  }
  EXPECT_EQ(named, 1) << "the inspector's header cell";
  EXPECT_NE(ReadAll(home_ / "verolinSet.dat").find("OperatorName            検査 太郎\r\n"),
            std::string::npos);
}

// The point under the hidden bottom face has its centre inside the part: with the sample's faces
// declared outward it reads as missing material, not as 20 mm too much; the console counts it.
TEST_F(CliRunTest, FacesDeclaredOutwardSignTheDeviationOfACentreInsideThePart) {
  const ProcessResult r = RunSample("--outside=normal");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.err.find(
          "[Verolin] 探針中心が材料内の点: 1、面の反対側の点: 0 (点番号は照合ログにあります)"),
      std::string::npos)
      << r.err;
  const auto cells = ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "scratch");
  // Row 15 + 22: PT23, 20.55 from the top face's plane, inside.
  EXPECT_EQ(cells.at("E37"), "-21.05");
  EXPECT_EQ(cells.at("F37"), "×");
  EXPECT_NE(ReadAll(home_ / "verolin.log").find("探針中心が材料内: PT23  Surface.1  偏差 -21.05"),
            std::string::npos);
  // Every other row reads as it does without the setting.
  const ProcessResult plain = RunSample("--outside=unknown");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.err.find("探針中心が材料内の点: 0、面の反対側の点: 1"), std::string::npos);
  const auto plainCells = ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "scratch");
  for (int row = 15; row < 15 + 24; ++row) {
    if (row == 37) continue;
    EXPECT_EQ(cells.at("E" + std::to_string(row)), plainCells.at("E" + std::to_string(row))) << row;
  }
  EXPECT_EQ(plainCells.at("E37"), "20.05");
}

TEST_F(CliRunTest, BadOptionsAndHelp) {
  // Option errors read like every other message: "[title] text".
  ProcessResult r = Run("--cDispUpdate=yes");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("[Input Error] --cDispUpdate は次のいずれかです: ", 0), 0U) << r.err;
  r = Run("--nope=1");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] 不明なオプションです: --nope\n--help で使い方を表示します。\n");
  r = Run("--tKensa");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] --tKensa に値がありません。\n--help で使い方を表示します。\n");
  r = Run("--FontSize=big");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] --FontSize は数値で指定して下さい。\n");
  r = Run("'--FontType=\xff'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] --FontType に使用できない文字が含まれています。\n");
  EXPECT_TRUE(fs::is_empty(home_)) << "a refused option must create no file";
  r = Run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--tKensa"), std::string::npos);
}

// The bundled sample part, inspected end to end as README's example command does.
TEST_F(CliRunTest, InspectsTheSamplePartEndToEnd) {
  fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
  const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
  const fs::path model = home_ / "out" / "sample-Verolin.step";
  fs::create_directories(home_ / "out");
  const ProcessResult r = Run(
      "--tKensa=検査 --tPartsNo=VR-1 --tPointFile=" + examples + "verolin-sample-points.txt" +
      " --tModelName=" + examples + "verolin-sample.step" + " --tUpModelName=" + model.string() +
      " --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 --tResultFile=" +
      (home_ / "out" / "result").string() +
      " --cGosahojyo=表示する --tThickness=2 --tScale=10 --cDispUpdate=更新する");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "照合は正常終了しました。\n照合結果ファイル: " +
                       (home_ / "out" / "result.xlsx").string() + "\n");
  EXPECT_TRUE(fs::is_regular_file(home_ / "out" / "result.xlsx"));

  // Every row against the example's truth: measured point, deviation, judgement, surface.
  const auto cells = ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "cells.txt");
  std::ifstream truth(examples + "verolin-sample-points-truth.csv");
  std::ifstream points(examples + "verolin-sample-points.txt");
  std::string line, pointLine;
  int checked = 0;
  while (std::getline(truth, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    const auto t = Split(line, ',');
    ASSERT_EQ(t.size(), 3U) << line;
    ASSERT_TRUE(std::getline(points, pointLine));
    const auto xyz = Split(pointLine, ',');
    const int number = std::stoi(t[0]);
    const std::string row = std::to_string(14 + number);
    SCOPED_TRACE("point " + t[0]);
    char expectedNumber[8];
    std::snprintf(expectedNumber, sizeof expectedNumber, "%04d", number);
    EXPECT_EQ(cells.at("A" + row), expectedNumber);
    for (int k = 0; k < 3; ++k) {
      const std::string column(1, static_cast<char>('B' + k));
      EXPECT_NEAR(std::stod(cells.at(column + row)), std::stod(xyz[static_cast<std::size_t>(k)]),
                  1e-9);
    }
    const double deviation = std::stod(t[2]);
    EXPECT_NEAR(std::stod(cells.at("E" + row)), deviation, 1e-6);
    EXPECT_EQ(cells.at("F" + row), (deviation >= -0.1 && deviation <= 0.1) ? "○" : "×");
    EXPECT_EQ(cells.at("G" + row), "PT" + t[0]);
    EXPECT_EQ(cells.count("H" + row) ? cells.at("H" + row) : "", t[1]);
    ++checked;
  }
  EXPECT_EQ(checked, 24);
  // The summary follows one blank row below the last point.
  EXPECT_EQ(cells.count("A" + std::to_string(15 + checked)), 0U);
  EXPECT_EQ(cells.at("A" + std::to_string(16 + checked)).rfind("合格数", 0), 0U);

  const std::string log = ReadAll(home_ / "verolin.log");
  // The point under the hidden bottom face lies behind the top face, unlike the top face's other
  // points: its deviation keeps no sign, and the log names it.
  EXPECT_NE(
      log.find("\r\n形状セットの存在チェック\r\n形状セット(Verolin): サーフェス 6 件\r\n"
               "サーフェス取得\r\n"
               "探針中心が面の反対側: PT23  Surface.1  偏差 20.05 (材料側が不明のため符号なし)\r\n"
               "探針中心が材料内の点: 0、面の反対側の点: 1\r\nEND TIME:"),
      std::string::npos)
      << log;
  EXPECT_NE(ReadAll(home_ / "verolinSet.dat").find("OperatorName            検査\r\n"),
            std::string::npos);

  // The saved model reads back with the reference shapes first, then the run's result points.
  auto cad = std::make_unique<verolin::occt::OcctCadHost>("Millimeter");
  const auto doc = cad->OpenDocument(model.string());
  const auto shapes =
      cad->GetShapes(cad->FindGeometricSet(cad->Describe(doc, false, false).part, "Verolin"));
  const char* reference[] = {"Surface.1", "Surface.2", "Surface.3", "Surface.4",
                             "Surface.5", "ｻｰﾌｪｽ.6",   "Surface.7", "Line.1",
                             "Line.2",    "Line.3",    "Point.1"};
  ASSERT_GE(cad->ShapeCount(shapes), 11 + 24);
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(cad->RecordOf(cad->ShapeAt(shapes, i + 1)).name, reference[i]);
  // The first result point sits where the first measured point was (frame = model axes, mm).
  const verolin::Vec3 first = verolin::testing::PointOf(*cad, cad->ShapeAt(shapes, 12));
  EXPECT_NEAR(first.X, 12.5, 1e-9);
  EXPECT_NEAR(first.Y, 10.25, 1e-9);
  EXPECT_NEAR(first.Z, 20.5, 1e-9);
}

// A result model taken as the input model of a second run: the second result holds the marks of
// both runs, each still coloured (the sample's reference shapes are all coloured too).
TEST_F(CliRunTest, AResultModelRunAgainKeepsTheColoursOfEveryMark) {
  const fs::path first = home_ / "out" / "first.step", second = home_ / "out" / "second.step";
  const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
  ProcessResult r = Inspect(examples + "verolin-sample.step", first);
  ASSERT_EQ(r.status, 0) << r.err;
  r = Inspect(first.string(), second);
  ASSERT_EQ(r.status, 0) << r.err;

  const auto count = [](const std::string& path, int& marks, int& uncoloured) {
    verolin::occt::OcctCadHost cad{"Millimeter"};
    const auto doc = cad.OpenDocument(path);
    const verolin::occt::Model& model = cad.ModelOf(doc);
    marks = uncoloured = 0;
    for (std::uint64_t root : model.roots) CountMarks(model, root, marks, uncoloured);
  };
  int sampleMarks = 0, sampleUncoloured = 0, firstMarks = 0, firstUncoloured = 0;
  int secondMarks = 0, secondUncoloured = 0;
  count(examples + "verolin-sample.step", sampleMarks, sampleUncoloured);
  count(first.string(), firstMarks, firstUncoloured);
  count(second.string(), secondMarks, secondUncoloured);
  // The sample's reference points and lines are coloured; 24 points leave a result point and a
  // note each, and most of them a deviation line with its end point.
  ASSERT_EQ(sampleUncoloured, 0);
  EXPECT_GE(firstMarks - sampleMarks, 2 * 24);
  EXPECT_EQ(firstUncoloured, 0);
  // Each run adds the same marks; none of those read from the input model is lost.
  EXPECT_EQ(secondMarks - firstMarks, firstMarks - sampleMarks);
  EXPECT_EQ(secondUncoloured, 0) << "of " << secondMarks << " points and lines";
}

// The best-fit example: the run aligns the points, creates the new axis system and measures
// through it.
class CliBestFitTest : public CliRunTest {
 protected:
  ProcessResult RunExample(const std::string& bestFit, const std::string& name) {
    if (!fs::exists(home_ / "excel")) {
      fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
    }
    const std::string examples = std::string(VEROLIN_SOURCE_DIR) + "/examples/";
    fs::create_directories(home_ / "out");
    return Run("--tKensa=検査 --tPartsNo=VR-1 --tPointFile=" + examples +
               "verolin-sample-bestfit-points.txt --tModelName=" + examples +
               "verolin-sample.step --tUpModelName=" + (home_ / "out" / (name + ".step")).string() +
               " --tLimitMin=-0.1 --tLimitMax=0.1 --tProbe=0.5 --tResultFile=" +
               (home_ / "out" / name).string() + " --cBestfit=" + bestFit +
               " --cHoseiMode=精度優先");
  }

  // Column E (deviation) of the result rows, read by an independent reader.
  std::vector<double> Deviations(const std::string& name) {
    std::map<int, double> byRow;  // the cells come ordered by name, "E100" before "E15"
    for (const auto& [cell, content] : verolin::testing::ReadWorkbookCells(
             home_ / "out" / (name + ".xlsx"), home_ / "cells.txt")) {
      if (cell.size() > 1 && cell[0] == 'E' && content.kind == "n" &&
          std::stoi(cell.substr(1)) >= 15) {
        byRow[std::stoi(cell.substr(1))] = std::stod(content.value);
      }
    }
    std::vector<double> values;
    for (const auto& [row, value] : byRow) values.push_back(value);
    EXPECT_FALSE(values.empty());
    return values;
  }

  static double Rms(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
  }
};

TEST_F(CliBestFitTest, AlignsTheExampleAndMeasuresThroughTheNewAxisSystem) {
  ProcessResult r = RunExample("自動補正しない", "plain");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> plain = Deviations("plain");
  r = RunExample("自動補正する", "fitted");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> fitted = Deviations("fitted");
  ASSERT_EQ(plain.size(), 340U);
  ASSERT_EQ(fitted.size(), 340U);
  // Measured with this example: 0.182 mm without the fit, 0.118 mm with it.
  EXPECT_LT(Rms(fitted), 0.7 * Rms(plain)) << Rms(fitted) << " vs " << Rms(plain);

  // The console tells the fit: its mode, move and rotation, the points it used and how far they
  // lay from their design points before and after.
  EXPECT_NE(r.out.find("軸自動補正: 精度優先\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  移動 X "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  回転 X "), std::string::npos) << r.out;
  double rmsBefore = 0, rmsAfter = 0, maxBefore = 0, maxAfter = 0;
  int used = 0;
  const std::size_t at = r.out.find("  使用点数 ");
  ASSERT_NE(at, std::string::npos) << r.out;
  ASSERT_EQ(
      std::sscanf(r.out.c_str() + at,
                  "  使用点数 %d\n  目標までの距離 RMS %lf → %lf\n  目標までの距離 最大 %lf → %lf",
                  &used, &rmsBefore, &rmsAfter, &maxBefore, &maxAfter),
      5)
      << r.out;
  EXPECT_EQ(used, 340);
  // Before the fit the targets are the unmoved points' feet, one probe radius out: their distance
  // is the deviation of the run without the fit.
  EXPECT_NEAR(rmsBefore, Rms(plain), 1e-3);
  EXPECT_LT(rmsAfter, rmsBefore);
  EXPECT_LE(rmsAfter, maxAfter);
  EXPECT_LE(rmsBefore, maxBefore);

  const std::string log = ReadAll(home_ / "verolin.log");
  EXPECT_NE(log.find("\r\nhoseiFlag=1\r\ntransFlag=1,1,1,1,1,1\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\nBESTFIT VALUE : ROTATION(ANG)  X="), std::string::npos);
  EXPECT_NE(log.find("\r\naxisOrigin="), std::string::npos);
  EXPECT_EQ(RunExample("自動補正しない", "plain").out.find("軸自動補正"), std::string::npos);

  // The result model has the new axis system current; the rows were measured through it.
  auto cad = std::make_unique<verolin::occt::OcctCadHost>("Millimeter");
  const auto doc = cad->OpenDocument((home_ / "out" / "fitted.step").string());
  const auto systems = verolin::testing::AxisSystemsOf(*cad, doc);
  ASSERT_EQ(systems.size(), 2U);
  EXPECT_TRUE(systems[1].current);
  const verolin::AxisFrame frame = verolin::testing::FrameOf(systems[1]);
  std::ifstream points(std::string(VEROLIN_SOURCE_DIR) +
                       "/examples/verolin-sample-bestfit-points.txt");
  // The first 80 points belong to the top face z = 20: their deviation is |z - 20| - 0.5 of the
  // point placed through the new frame.
  for (int i = 0; i < 80; ++i) {
    double x = 0, y = 0, z = 0;
    char comma = 0;
    points >> x >> comma >> y >> comma >> z;
    const verolin::Vec3 p = verolin::localToGlobal(frame, {x, y, z});
    EXPECT_NEAR(fitted[static_cast<std::size_t>(i)], std::abs(p.Z - 20.0) - 0.5, 1e-9) << i;
  }
}

// Text of a PDF as pdftotext lays it out.
std::string PdfText(const fs::path& pdf, const fs::path& scratch) {
  const std::string cmd = "pdftotext -layout '" + pdf.string() + "' '" + scratch.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return ReadAll(scratch);
}

// --report: an A4 PDF with the header block and one table row per point; a stopped run's report
// says why it stopped and has no earlier run's rows.
TEST_F(CliRunTest, ReportHasTheHeaderAndOneTableRowPerPoint) {
#ifndef VEROLIN_CLI_HAS_VIEW
  GTEST_SKIP() << "this build has no results view to draw a report with";
#endif
  const fs::path pdf = home_ / "out" / "report.pdf";
  ProcessResult r = RunSample("--report=" + pdf.string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = PdfText(pdf, home_ / "report.txt");
  // (pdftotext reads some kanji of the embedded font as their radicals, "日" as "⽇", and "～"
  // as "〜": the texts checked avoid them.)
  const std::string resultModel = (home_ / "out" / "m.step").string();
  for (const char* s : {"照合結果レポート", "図番", "VR-1", "検査者", "検査", "公差",
                        "プローブ半径", "単位", "mm", resultModel.c_str(), "統計", "全体"}) {
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  }
  EXPECT_TRUE(std::regex_search(text, std::regex("公差 +-0\\.1 \\S+ 0\\.1\\s"))) << text;
  // Without --colour-map the picture keeps its judgement colours and has no colour bar.
  EXPECT_EQ(text.find("(上限)"), std::string::npos) << text;
  for (int point = 1; point <= 24; ++point) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", point);
    const std::regex row("(^|\\n) *" + std::string(number) + " [^\\n]* PT" + std::to_string(point) +
                         "(\\s|$)");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(text.begin(), text.end(), row), std::sregex_iterator()),
        1)
        << point;
  }

  std::ofstream(home_ / "bad.txt") << "1,2,3\n4,5\n";
  r = Run("--tPointFile=" + (home_ / "bad.txt").string() + " --report=" + pdf.string());
  EXPECT_EQ(r.status, 1) << r.err;
  text = PdfText(pdf, home_ / "report.txt");
  EXPECT_NE(text.find("照合は途中で"), std::string::npos) << text;
  EXPECT_NE(text.find("ファイル読み込み時にエラーが"), std::string::npos) << text;
  EXPECT_EQ(text.find(" PT1 "), std::string::npos) << text;
}

// --colour-map=on: the report's picture is in the colour map, with its colour bar below it.
TEST_F(CliRunTest, ReportWithTheColourMapHasItsColourBar) {
#ifndef VEROLIN_CLI_HAS_VIEW
  GTEST_SKIP() << "this build has no results view to draw a report with";
#endif
  const fs::path pdf = home_ / "out" / "report-map.pdf";
  const ProcessResult r = RunSample("--colour-map=on --report=" + pdf.string());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = PdfText(pdf, home_ / "report-map.txt");
  for (const char* s : {"-0.100 (下限)", "0.000", "0.100 (上限)", "下限未満", "上限超え"}) {
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  }
}

// Exit statuses: 0 completed, 1 stopped, 2 input error, 3 completed with a result not saved.
TEST_F(CliRunTest, ExitStatuses) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& home)> options;
    int status;
    std::string stderrHolds;
  } cases[] = {
      {"completed", [](const fs::path&) { return std::string(); }, 0, ""},
      {"output model would replace the input model",
       [](const fs::path&) {
         return std::string("--tUpModelName=") + VEROLIN_SOURCE_DIR +
                "/examples/verolin-sample.step";
       },
       2, "[Input Error] 照合結果モデルに照合元モデルと同じファイルが指定されています。"},
      {"point file with a point-number column",
       [](const fs::path& home) {
         std::ofstream(home / "numbered.txt") << "1,12.5,10.25,20.5\n2,37.75,44.5,20.542\n";
         return "--tPointFile=" + (home / "numbered.txt").string();
       },
       1, "1行の項目数が違います。(1行目: 4個 \"1,12.5,10.25,20.5\")"},
      // Anything but a regular file is refused before anything is written.
      {"point file is a folder",
       [](const fs::path& home) { return "--tPointFile=" + (home / "out").string(); }, 2,
       "[Input Error] 点群ファイルではなくフォルダです: "},
      {"point file is a FIFO",
       [](const fs::path& home) {
         const fs::path fifo = home / "points.fifo";
         ::mkfifo(fifo.c_str(), 0600);
         // A program that opens the FIFO would wait for ever: a writer lets it go, so that the
         // case fails instead of hanging. Without a reader the open fails at once.
         std::thread([fifo] {
           for (int i = 0; i < 120; ++i) {
             std::this_thread::sleep_for(std::chrono::seconds(1));
             const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
             if (fd >= 0) ::close(fd);
             if (fd >= 0 || errno == ENOENT) return;
           }
         }).detach();
         return "--tPointFile=" + fifo.string();
       },
       2, "[Input Error] 点群ファイルではなく名前付きパイプです: "},
      // The result model would replace the point file.
      {"point file named as the result model",
       [](const fs::path& home) {
         std::ofstream(home / "X.step") << "12.5,10.25,20.5\n";
         return "--tPointFile=" + (home / "X.step").string() +
                " --tUpModelName=" + (home / "X.step").string();
       },
       2, "[Input Error] 照合結果モデルに点群ファイルと同じファイルが指定されています。"},
      {"point file named as the result workbook",
       [](const fs::path& home) {
         std::ofstream(home / "out" / "result.xlsx") << "12.5,10.25,20.5\n";
         return "--tPointFile=" + (home / "out" / "result.xlsx").string();
       },
       2, "[Input Error] 照合結果ファイル("},
      {"result file without a name",
       [](const fs::path& home) { return "--tResultFile=" + (home / "out").string() + "/"; }, 2,
       "[Input Error] 照合結果ファイルの名前を入力して下さい。"},
      {"result model in no written format",
       [](const fs::path& home) { return "--tUpModelName=" + (home / "out" / "m.igs").string(); },
       2, "[Input Error] 照合結果モデルの拡張子は .step、.stp、.xbf のいずれかを指定して下さい。"},
      {"angle of the coordinate change out of range",
       [](const fs::path&) { return std::string("--cZahyou=変更する --tZahyouAngX=1e308"); }, 2,
       "[Input Error] 座標系変更の回転角Xは－３６０～３６０の値を入力して下さい。"},
      {"inspector name in CP932",
       [](const fs::path&) { return std::string("'--tKensa=\x8c\x9f\x8d\xb8'"); }, 2,
       "[Input Error] 検査者(tKensa)に使用できない文字が含まれています。入力し直して下さい。"},
      // A CP932 name (as a Windows-era shell passes it) reaches the terminal as text.
      {"CP932 path in a message",
       [](const fs::path& home) {
         return "--tResultFile=" + (home / "\x93\xfa" / "result").string();
       },
       2, "[Input Error] 照合結果ファイルの保存フォルダ("},
      {"model is a folder",
       [](const fs::path& home) {
         fs::create_directories(home / "folder.step");
         return "--tModelName=" + (home / "folder.step").string();
       },
       2, "[Input Error] 照合元モデルではなくフォルダです: "},
      {"model is missing",
       [](const fs::path& home) { return "--tModelName=" + (home / "missing.step").string(); }, 1,
       "[ModelOpen] モデルをオープンできません。処理を中断しました。\nCannot open the model \""},
      {"workbook held open by a spreadsheet application",
       [](const fs::path& home) {
         std::ofstream(home / "out" / ".~lock.result.xlsx#") << "user";
         return std::string();
       },
       1, "[ptSet] Excelを終了してから実行して下さい。\nロックファイル: "},
      {"result model cannot be written",
       [](const fs::path& home) { return "--tUpModelName=" + (home / "gone" / "m.step").string(); },
       3, "[Error] 照合結果モデル保存エラー。 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    fs::create_directories(home_);
    fs::copy(VEROLIN_TEMPLATE_DIR, home_ / "excel", fs::copy_options::recursive);
    fs::create_directories(home_ / "out");
    const ProcessResult r = RunSample(c.options(home_));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.stderrHolds), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\x93\xfa"), std::string::npos) << "raw CP932 bytes on the terminal";
    if (std::string(c.name) == "CP932 path in a message") {
      EXPECT_NE(r.err.find("保存フォルダ(" + (home_ / "日").string() + "/)にアクセスできません。"),
                std::string::npos)
          << r.err;
    }
    if (std::string(c.name) == "workbook held open by a spreadsheet application") {
      EXPECT_NE(r.err.find("ロックファイル: " + (home_ / "out" / ".~lock.result.xlsx#").string()),
                std::string::npos)
          << r.err;
    }
    if (std::string(c.name) == "model is missing") {
      EXPECT_NE(r.err.find("missing.step\": No such file or directory"), std::string::npos)
          << r.err;
    }
    if (std::string(c.name) == "point file named as the result model") {
      EXPECT_EQ(ReadAll(home_ / "X.step"), "12.5,10.25,20.5\n");
    }
    if (std::string(c.name) == "point file named as the result workbook") {
      EXPECT_EQ(ReadAll(home_ / "out" / "result.xlsx"), "12.5,10.25,20.5\n");
    }
    if (c.status == 2) {
      EXPECT_FALSE(fs::exists(home_ / "verolin.log"));
      EXPECT_FALSE(fs::exists(home_ / "verolinSet.dat"));
      EXPECT_FALSE(fs::exists(home_ / "out" / ".xlsx"));
      EXPECT_FALSE(fs::exists(home_ / "out" / "m.step"));
      if (std::string(c.name) != "point file named as the result workbook") {
        EXPECT_FALSE(fs::exists(home_ / "out" / "result.xlsx"));
      }
    }
    if (c.status == 3) {
      // The rows are in the workbook even though the model was not saved.
      EXPECT_EQ(ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "cells.txt").at("A15"), "0001");
    }
  }
}

// A magnification that puts the deviation lines' ends beyond the model range leaves them out; the
// result model stays readable (1e300 used to put NaN into it; 1e10 ends about 1e9 mm away, which
// the reader refuses).
TEST_F(CliRunTest, HugeMagnificationKeepsTheResultModelReadable) {
  for (const char* scale : {"1e300", "1e10"}) {
    SCOPED_TRACE(scale);
    fs::remove(home_ / "verolin.log");
    CheckHugeMagnification(
        RunSample(std::string("--cGosahojyo=表示する --tThickness=2 --tScale=") + scale));
  }
}

void CliRunTest::CheckHugeMagnification(const ProcessResult& r) {
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string step = ReadAll(home_ / "out" / "m.step");
  EXPECT_EQ(step.find("NAN"), std::string::npos);
  auto cad = std::make_unique<verolin::occt::OcctCadHost>("Millimeter");
  EXPECT_NO_THROW(cad->OpenDocument((home_ / "out" / "m.step").string()));
  // The end message says how many lines were left out; the log says which.
  const std::string log = ReadAll(home_ / "verolin.log");
  int leftOut = 0;
  for (std::size_t at = log.find("偏差線を省略しました。"); at != std::string::npos;
       at = log.find("偏差線を省略しました。", at + 1)) {
    ++leftOut;
  }
  EXPECT_GT(leftOut, 0);
  EXPECT_EQ(
      r.out,
      "照合は正常終了しました。\n偏差線 " + std::to_string(leftOut) +
          " 本を作成できず、省略しました。詳細は実行ログを参照して下さい。\n照合結果ファイル: " +
          (home_ / "out" / "result.xlsx").string() + "\n");
}

// The workbook and model of the last run carry the names this run goes to; the run stops before
// its first row. Both stay byte for byte, nothing is left beside them, and a link named like the
// run log is replaced, never written through.
TEST_F(CliRunTest, ARunStoppedBeforeItsFirstRowLeavesTheEarlierResultsAsTheyWere) {
  ProcessResult r = RunSample("");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string workbook = ReadAll(home_ / "out" / "result.xlsx");
  const std::string model = ReadAll(home_ / "out" / "m.step");
  ASSERT_FALSE(workbook.empty());
  ASSERT_FALSE(model.empty());

  std::ofstream(home_ / "precious.txt", std::ios::binary) << "keep me";
  fs::remove(home_ / "verolin.log");
  fs::create_symlink(home_ / "precious.txt", home_ / "verolin.log");
  std::ofstream(home_ / "bad.txt") << "12.5,10.25,20.5\n37.75,44.5\n";
  r = RunSample("--tPointFile=" + (home_ / "bad.txt").string());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("[ptSet] 点群ファイル読み込み時にエラーが発生しました。"), std::string::npos)
      << r.err;
  EXPECT_TRUE(ReadAll(home_ / "out" / "result.xlsx") == workbook);
  EXPECT_TRUE(ReadAll(home_ / "out" / "m.step") == model);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(home_ / "out")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"m.step", "result.xlsx"}));

  EXPECT_EQ(ReadAll(home_ / "precious.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(home_ / "verolin.log"));
  EXPECT_NE(ReadAll(home_ / "verolin.log").find("END TIME:"), std::string::npos);
}

// SIGTERM and SIGHUP end the run as a confirmed cancel: the rows so far are saved, the log ends,
// the exit status is that of a stopped run.
TEST_F(CliRunTest, AnEndSignalStopsTheRunKeepingItsRows) {
  // The sample's points many times over, so that the matching loop runs long enough to be hit.
  std::ofstream many(home_ / "many.txt");
  const std::string sample =
      ReadAll(fs::path(VEROLIN_SOURCE_DIR) / "examples/verolin-sample-points.txt");
  for (int i = 0; i < 2000 / 24; ++i) many << sample;
  many.close();
  for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(name);
    fs::remove_all(home_ / "out");
    const pid_t pid = StartSample("--tPointFile=" + (home_ / "many.txt").string() +
                                  " --cGosahojyo=表示する --tThickness=2 --tScale=10");
    ASSERT_GT(pid, 0);
    // Matching has begun once its step text is on standard error.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (ReadAll(home_ / "err.txt").find("[ Step 7 ]") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, signal);
    EXPECT_EQ(Finish(pid), 1);
    const std::string err = ReadAll(home_ / "err.txt");
    EXPECT_NE(
        err.find(std::string("[Verolin] 終了要求 (") + name + ") を受けたため処理を中断しました。"),
        std::string::npos)
        << err;
    EXPECT_EQ(err.find("キャンセルが押されました"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(home_ / "out.txt"), "");
    EXPECT_EQ(ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "cells.txt").at("A15"), "0001");
    // The stop is logged where it happened; what the points matched until then found may follow
    // it, and the log ends as every run's log does.
    const std::string log = ReadAll(home_ / "verolin.log");
    EXPECT_NE(log.find("\r\n終了要求を受けたため処理を中断しました。\r\n"), std::string::npos)
        << log;
    const std::size_t lastLine = log.rfind("\r\n", log.size() - 3);
    EXPECT_EQ(log.compare(lastLine, 11, "\r\nEND TIME:"), 0) << log;
    EXPECT_FALSE(fs::exists(home_ / "out" / "m.step"));
  }
}

// A file-size limit makes writes beyond it fail instead of killing the program: the result model
// is then a save error (exit 3), and the rows, saved before it, are kept.
TEST_F(CliRunTest, AFileSizeLimitIsASaveErrorNotTheEnd) {
  ProcessResult r = RunSample("");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto workbookSize = fs::file_size(home_ / "out" / "result.xlsx");
  const auto modelSize = fs::file_size(home_ / "out" / "m.step");
  ASSERT_LT(workbookSize * 2, modelSize);
  fs::remove_all(home_ / "out");

  const pid_t pid = StartSample("", (workbookSize + modelSize) / 2);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(Finish(pid), 3);
  const std::string err = ReadAll(home_ / "err.txt");
  EXPECT_NE(err.find("[Error] 照合結果モデル保存エラー。 "), std::string::npos) << err;
  EXPECT_NE(err.find("ErrCode : 27"), std::string::npos) << err;  // EFBIG
  EXPECT_EQ(ReadWorkbook(home_ / "out" / "result.xlsx", home_ / "cells.txt").at("A38"), "0024");
  EXPECT_FALSE(fs::exists(home_ / "out" / "m.step"));
}

// A second program in the same application folder refuses before it writes anything.
TEST_F(CliRunTest, AnotherRunInTheSameFolderIsRefused) {
  const int fd = ::open((home_ / "verolin.run.lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const ProcessResult r = RunSample("");
  ::close(fd);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("[Verolin] 別のVerolinがこのフォルダで照合中です。"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(home_ / "verolin.log"));
  EXPECT_FALSE(fs::exists(home_ / "verolinSet.dat"));
  EXPECT_FALSE(fs::exists(home_ / "out" / "result.xlsx"));
}

}  // namespace
