// Runs the built verolin-cli as a user would, in an application folder of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace
