// Runs the built verolin-cli as a user would, in an application folder of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "geometry/vector_ops.h"
#include "hosts/cad_host.h"
#include "hosts/occt/make_occt_cad_host.h"
#include "hosts/occt/model.h"
#include "hosts/occt/occt_cad_host.h"

namespace {
namespace fs = std::filesystem;

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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

TEST_F(CliRunTest, BadOptionsAndHelp) {
  ProcessResult r = Run("--cDispUpdate=yes");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--cDispUpdate は次のいずれかです"), std::string::npos);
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
  const std::string log = ReadAll(home_ / "verolin.log");
  EXPECT_NE(log.find("\r\n形状セットの存在チェック\r\nサーフェス取得\r\nEND TIME:"),
            std::string::npos)
      << log;
  EXPECT_NE(ReadAll(home_ / "verolinSet.dat").find("OperatorName            検査\r\n"),
            std::string::npos);

  // The saved model reads back with the reference shapes first, then the run's result points.
  auto cad = verolin::MakeOcctCadHost();
  const auto doc = cad->ReadDocument(model.string());
  const auto shapes = cad->GetShapes(cad->FindGeometricSet(cad->PartOf(doc), "Verolin"));
  const char* reference[] = {"Surface.1", "Surface.2", "Surface.3", "Surface.4",
                             "Surface.5", "ｻｰﾌｪｽ.6",   "Surface.7", "Line.1",
                             "Line.2",    "Line.3",    "Point.1"};
  ASSERT_GE(cad->ShapeCount(shapes), 11 + 24);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(cad->NameOf(cad->ShapeAt(shapes, i + 1)), reference[i]);
  // The first result point sits where the first measured point was (frame = model axes, mm).
  const verolin::Vec3 first = cad->GetCoordinates(cad->ShapeAt(shapes, 12));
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
    const auto doc = cad.ReadDocument(path);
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
    const fs::path dump = home_ / "dump.txt";
    const std::string cmd = "/usr/bin/python3 '" + std::string(VEROLIN_SOURCE_DIR) +
                            "/tests/workbook/read_workbook.py' '" +
                            (home_ / "out" / (name + ".xlsx")).string() + "' >'" + dump.string() +
                            "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dump);
    std::vector<double> values;
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::stringstream s(line);
      for (std::string c; std::getline(s, c, '\t');) cells.push_back(c);
      if (cells.size() == 8 && cells[0].size() > 1 && cells[0][0] == 'E' && cells[1] == "n" &&
          std::stoi(cells[0].substr(1)) >= 15) {
        values.push_back(std::stod(cells[7]));
      }
    }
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

  const std::string log = ReadAll(home_ / "verolin.log");
  EXPECT_NE(log.find("\r\nhoseiFlag=1\r\ntransFlag=1,1,1,1,1,1\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\nBESTFIT VALUE : ROTATION(ANG)  X="), std::string::npos);
  EXPECT_NE(log.find("\r\naxisOrigin="), std::string::npos);

  // The result model has the new axis system current; the rows were measured through it.
  auto cad = verolin::MakeOcctCadHost();
  const auto doc = cad->ReadDocument((home_ / "out" / "fitted.step").string());
  const auto systems = cad->AxisSystemsOf(cad->PartOf(doc));
  ASSERT_EQ(cad->AxisSystemCount(systems), 2);
  const auto axis = cad->AxisSystemAt(systems, 2);
  EXPECT_TRUE(cad->IsCurrent(axis));
  verolin::AxisFrame frame;
  frame.axisOrigin = cad->GetOrigin(axis);
  frame.axisVecX = cad->GetXAxis(axis);
  frame.axisVecY = cad->GetYAxis(axis);
  frame.axisVecZ = cad->GetZAxis(axis);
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

}  // namespace
