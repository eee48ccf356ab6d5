#include <gtest/gtest.h>

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/reader_program.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::FreshFolder;
using testing::PlaneFixture;
using testing::Vertex;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::int32_t IntAt(const std::string& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

void PutInt(std::string& bytes, std::size_t offset, std::int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer turns the reader's crash into an ordinary failing exit.
constexpr ReaderOutcome kReaderCrash = ReaderOutcome::kRejected;
#else
constexpr ReaderOutcome kReaderCrash = ReaderOutcome::kCrashed;
#endif

// A saved document and damaged copies of it. In the binary header, the 32-bit word at byte 23
// says where the table of contents starts; its first entry starts with a length.
class EngineDocumentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder("document-check");
    good = folder / "good.xbf";
    crashing = folder / "bad-contents.xbf";
    truncated = folder / "truncated.xbf";
    OcctCadHost host{"Millimeter"};
    const DocumentHandle doc = host.AdoptModel(
        MakeModelWithSet("Part1", "Verolin",
                         {{"Surface.1", PlaneFixture().Face(), true, Rgb{10, 20, 30}},
                          {"Point.1", Vertex(gp_Pnt(-7.25, 8.5, 0.125)), true, std::nullopt}}));
    EXPECT_TRUE(host.SaveAs(doc, good.string()).made);

    const std::string bytes = ReadBytes(good);
    ASSERT_EQ(bytes.compare(0, 7, "BINFILE"), 0);
    // A table of contents whose first length is absurd: OCCT's reader dies on it in-process.
    std::string badToc = bytes;
    PutInt(badToc, static_cast<std::size_t>(IntAt(bytes, 23)), 0x7fffffff);
    WriteBytes(crashing, badToc);
    // A document cut short.
    WriteBytes(truncated, bytes.substr(0, bytes.size() / 2));
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder, good, crashing, truncated;
};

TEST_F(EngineDocumentCheck, CheckerIsFoundBesideTheProgram) {
  const std::string checker = DocumentCheckerPath();
  ASSERT_FALSE(checker.empty());
  EXPECT_EQ(fs::path(checker).filename(), kDocumentCheckerName);
  EXPECT_EQ(fs::path(checker).parent_path(), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(EngineDocumentCheck, CheckerOutcomes) {
  const std::string checker = DocumentCheckerPath();
  ASSERT_FALSE(checker.empty());
  struct Case {
    const char* name;
    std::string program;
    fs::path document;
    std::chrono::milliseconds limit;
    ReaderOutcome expected;
  } cases[] = {
      {"whole document", checker, good, 30s, ReaderOutcome::kAccepted},
      {"truncated", checker, truncated, 30s, ReaderOutcome::kRejected},
      {"missing document", checker, folder / "missing.xbf", 30s, ReaderOutcome::kRejected},
      {"reader crashes", checker, crashing, 30s, kReaderCrash},
      // A program that outlasts its limit, whatever the sanitizers make of a damaged file.
      {"reader does not end", "/bin/sleep", "30", 300ms, ReaderOutcome::kTimedOut},
      // The limit is CPU time: a reader that computes past it is stopped, while one held up
      // (here: sleeping, as on a busy machine) is given the wall-clock backstop of four times it.
      {"reader computes past its limit", "/usr/bin/yes", "y", 300ms, ReaderOutcome::kTimedOut},
      {"reader held up past its limit", "/bin/sleep", "1", 500ms, ReaderOutcome::kAccepted},
      {"no checker", (folder / kDocumentCheckerName).string(), good, 30s, ReaderOutcome::kNotRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunDocumentChecker(c.program, c.document.string(), c.limit).outcome, c.expected);
  }
}

TEST_F(EngineDocumentCheck, CheckerSaysWhyItRefusesAFile) {
  const std::string checker = DocumentCheckerPath();
  ASSERT_FALSE(checker.empty());
  const CheckerResult refused = RunDocumentChecker(checker, truncated.string(), 30s);
  EXPECT_EQ(refused.outcome, ReaderOutcome::kRejected);
  EXPECT_NE(refused.reason.find("\"" + truncated.string() + "\""), std::string::npos)
      << refused.reason;
  EXPECT_EQ(RunDocumentChecker(checker, good.string(), 30s).reason, "");
}

TEST_F(EngineDocumentCheck, CheckerIsStoppedWhenTheCallerAsks) {
  // A checker that would outlast the test: only the stop request ends the wait.
  int asked = 0;
  const CheckerResult result =
      RunDocumentChecker("/bin/sleep", "30", 60s, [&asked] { return ++asked == 3; });
  EXPECT_EQ(result.outcome, ReaderOutcome::kStopped);
  EXPECT_EQ(asked, 3);
  // Asked before the checker is looked at, so even a checker that is quickly done is stopped.
  EXPECT_EQ(
      RunDocumentChecker(DocumentCheckerPath(), good.string(), 30s, [] { return true; }).outcome,
      ReaderOutcome::kStopped);
}

TEST_F(EngineDocumentCheck, DocumentThatCrashesTheReaderIsRefusedAndTheEngineGoesOn) {
  OcctCadHost host{"Millimeter"};
  for (const fs::path& path : {crashing, truncated}) {
    SCOPED_TRACE(path.filename().string());
    try {
      host.OpenDocument(path.string());
      ADD_FAILURE() << "a damaged document opened";
    } catch (const HostError& e) {
      EXPECT_EQ(e.code(), kErrorNotAModel);
      EXPECT_NE(e.description().find("\"" + path.string() + "\""), std::string::npos)
          << e.description();
    }
  }
  // A read the checker refused left nothing behind in this process.
  const DocumentHandle doc = host.OpenDocument(good.string());
  const ShapesHandle shapes =
      host.GetShapes(host.FindGeometricSet(host.Describe(doc, false, false).part, "Verolin"));
  ASSERT_EQ(host.ShapeCount(shapes), 2);
  EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, 2)).name, "Point.1");
}

// A forked copy of this process would run the handlers registered with pthread_atfork; a spawned
// program does not. The child handler reports through a pipe that stays open for the process.
int forkReportPipe[2] = {-1, -1};
void ReportFork() {
  const char mark = 'f';
  [[maybe_unused]] const ssize_t n = ::write(forkReportPipe[1], &mark, 1);
}

TEST_F(EngineDocumentCheck, ReadingWithAnotherThreadRunningNeverForks) {
  if (forkReportPipe[0] < 0) {
    ASSERT_EQ(::pipe2(forkReportPipe, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_EQ(::pthread_atfork(nullptr, nullptr, ReportFork), 0);
  }
  // Another thread allocates and computes with OCCT all the time, as the desktop program's
  // window does while the run reads its model.
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread busy([&] {
    while (!stop) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(BRepPrimAPI_MakeBox(1.0 + rounds % 7, 2.0, 3.0).Shape(), props);
      if (props.Mass() > 0) ++rounds;
    }
  });
  while (rounds == 0) std::this_thread::yield();
  OcctCadHost host{"Millimeter"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DocumentHandle doc = host.OpenDocument(good.string());
    const ShapesHandle shapes =
        host.GetShapes(host.FindGeometricSet(host.Describe(doc, false, false).part, "Verolin"));
    EXPECT_EQ(host.ShapeCount(shapes), 2);
    EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, 1)).name, "Surface.1");
    EXPECT_TRUE(host.Close(doc).made);
    EXPECT_THROW(host.OpenDocument(crashing.string()), HostError);
  }
  stop = true;
  busy.join();
  char mark = 0;
  EXPECT_EQ(::read(forkReportPipe[0], &mark, 1), -1) << "the process forked while reading";
}

}  // namespace
}  // namespace verolin::occt
