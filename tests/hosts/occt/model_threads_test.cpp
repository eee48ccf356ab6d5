// Models read and written on two threads at once, as the results view reads one on the interface
// thread while a run reads and writes its own: OCCT's readers and writers share process-wide
// settings and one document application, so without a lock a thread may write its file with the
// other's length unit, or the two corrupt the application's list of documents.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {

namespace fs = std::filesystem;
using testing::FreshFolder;
using testing::PlaneFixture;
using testing::Vertex;

struct Job {
  std::vector<std::string> files;  // written and read back in turn
  std::string stepUnit;
  gp_Pnt point;  // mm
};

// What went wrong in one thread's rounds, empty when every file read back as written.
std::vector<std::string> WriteAndReadBack(const fs::path& folder, const Job& job, int rounds,
                                          std::atomic<int>& started) {
  std::vector<std::string> failures;
  const auto model = MakeModelWithSet("Part1", "Verolin",
                                      {{"Surface.1", PlaneFixture().Face(), true, std::nullopt},
                                       {"Point.1", Vertex(job.point), true, std::nullopt}});
  // Both threads begin their rounds together.
  ++started;
  while (started < 2) std::this_thread::yield();
  for (int round = 0; round < rounds; ++round) {
    const std::string file = job.files[round % job.files.size()];
    const std::string path = (folder / file).string();
    try {
      WriteModelFile(*model, path, WriteOptions{job.stepUnit, {}});
      Model back;
      ConvertModelFile(path, back);
      const ElementRecord* point = back.Find(FindElementByName(back, "Point.1"));
      const ElementRecord* surface = back.Find(FindElementByName(back, "Surface.1"));
      if (point == nullptr || surface == nullptr) {
        failures.push_back(file + ": the set's shapes are missing");
      } else if (point->geometry.type != GeometryType::kPoint ||
                 point->geometry.point.Distance(job.point) > 1e-9) {
        failures.push_back(file + ": Point.1 read back at " +
                           std::to_string(point->geometry.point.X()) + ", " +
                           std::to_string(point->geometry.point.Y()) + ", " +
                           std::to_string(point->geometry.point.Z()));
      }
    } catch (const std::exception& e) {
      failures.push_back(file + ": " + e.what());
    }
  }
  return failures;
}

TEST(ModelFilesOnTwoThreads, EachThreadReadsBackWhatItWrote) {
  const fs::path folder = FreshFolder("two-threads");
  // One thread writes STEP in inches; the other STEP in millimetres and engine documents.
  const Job inch{{"inch.step"}, "INCH", gp_Pnt(12.5, -7.25, 3.125)};
  const Job mm{{"mm.step", "document.xbf"}, "MM", gp_Pnt(-4.75, 8.5, 0.625)};
  constexpr int kRounds = 40;
  std::atomic<int> started{0};
  std::vector<std::string> inchFailures, mmFailures;
  std::thread other([&] { inchFailures = WriteAndReadBack(folder, inch, kRounds, started); });
  mmFailures = WriteAndReadBack(folder, mm, kRounds, started);
  other.join();
  EXPECT_EQ(inchFailures, std::vector<std::string>{});
  EXPECT_EQ(mmFailures, std::vector<std::string>{});
  fs::remove_all(folder);
}

}  // namespace
}  // namespace verolin::occt
