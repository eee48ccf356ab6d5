// OCCT alone reading and writing a STEP model with the settings the model engine uses (colours,
// names and layers on, millimetres, AP214, points as vertices), no code of ours: the floor under
// a whole run's model read (Step 4) and result-model save (Step 8). Printed per model as the least
// CPU of the repeats, split into parsing, transfer into the document, transfer out and the text.

#include <benchmark/benchmark.h>

#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>

#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "hosts/occt/step_exchange_settings.h"

namespace {

namespace fs = std::filesystem;

// Reads the CPU clock of the whole process, every thread included, so the four parts of an
// exchange can be timed apart inside one benchmark iteration.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Read is parse plus transfer into the document, Write is transfer out plus text, and Total is
// both: for example, parse 0.2, in 0.3, out 0.1 and text 0.4 give Read 0.5, Write 0.5 and Total
// 1.0.
struct Split {
  double parse = 0, transferIn = 0, transferOut = 0, text = 0;
  double Read() const { return parse + transferIn; }
  double Write() const { return transferOut + text; }
  double Total() const { return Read() + Write(); }
};

// Filled by Exchange and printed by main only after every benchmark has run, so the repeats of one
// model compete for a single entry.
std::map<std::string, Split> least;  // by model: the repeat with the least total CPU

void Exchange(benchmark::State& state, const std::string& name, const std::string& path) {
  // Takes OCCT's console printer off the default messenger, so the reader's and writer's messages
  // are not printed among the benchmark's output.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  // One output file per process, written over by each iteration and removed once the loop ends.
  const fs::path out =
      fs::temp_directory_path() / ("verolin-floor-" + std::to_string(::getpid()) + ".step");
  const Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  for (auto _ : state) {
    Split s;
    Handle(TDocStd_Document) doc;
    // Each iteration reads into a fresh document, which is closed before the next one starts.
    app->NewDocument("MDTV-XCAF", doc);
    {
      STEPCAFControl_Reader reader;
      // The reader is set up before the clock starts, so its setup is not counted in the parse
      // time.
      verolin::occt::SetUpStepReader(reader);
      double t = CpuSeconds();
      if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        // Leaving the loop here keeps this iteration's partial split out of least.
        state.SkipWithError("the model could not be parsed");
        break;
      }
      s.parse = CpuSeconds() - t;
      t = CpuSeconds();
      if (!reader.Transfer(doc)) {
        state.SkipWithError("the model could not be transferred");
        break;
      }
      s.transferIn = CpuSeconds() - t;
    }
    {
      STEPCAFControl_Writer writer;
      verolin::occt::SetUpStepWriter(writer, "MM");
      double t = CpuSeconds();
      if (!writer.Transfer(doc, STEPControl_AsIs)) {
        state.SkipWithError("the model could not be converted to STEP");
        break;
      }
      s.transferOut = CpuSeconds() - t;
      t = CpuSeconds();
      if (writer.Write(out.c_str()) != IFSelect_RetDone) {
        state.SkipWithError("the model could not be written");
        break;
      }
      s.text = CpuSeconds() - t;
    }
    app->Close(doc);
    // The first repeat of a model is kept as it is, and a later one replaces it only when its
    // total is strictly less: totals of 1.2, 1.0 and 1.1 s keep the 1.0 s split.
    auto [it, added] = least.try_emplace(name, s);
    if (!added && s.Total() < it->second.Total()) it->second = s;
  }
  std::error_code ec;
  fs::remove(out, ec);
}

// With one iteration per repetition, each repetition is one exchange and records one split.
BENCHMARK_CAPTURE(Exchange, sample_part, std::string("sample part (7 faces)"),
                  std::string(VEROLIN_EXAMPLES_DIR "/verolin-sample.step"))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(Exchange, many_faces, std::string("many-face example (1,126 faces)"),
                  std::string(VEROLIN_MANY_FACES_DIR "/verolin-many-faces.step"))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The map is ordered by name, so the many-face example is printed before the sample part.
  for (const auto& [name, s] : least) {
    std::printf(
        "\nOCCT alone, %s: %.3f s CPU (least of the runs)\n"
        "  read  %.3f s (parse %.3f, transfer into the document %.3f)\n"
        "  write %.3f s (transfer to STEP %.3f, text %.3f)\n",
        name.c_str(), s.Total(), s.Read(), s.parse, s.transferIn, s.Write(), s.transferOut, s.text);
  }
  benchmark::Shutdown();
  return 0;
}
