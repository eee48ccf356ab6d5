#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hosts/occt/engine_document_reader.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/reader_program.h"
#include "hosts/occt/step_file_reader.h"

namespace verolin::occt {
namespace {

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

[[noreturn]] void FailWithErrno(const std::string& what, int error) {
  Fail(what + ": " + std::strerror(error), error);
}

void CheckReadable(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    FailWithErrno("Cannot open the model " + Quoted(path), ENOENT);
  }
  if (std::filesystem::is_directory(status)) {
    FailWithErrno("Cannot open the model " + Quoted(path), EISDIR);
  }
  // A FIFO or a device would keep the reader waiting.
  if (!std::filesystem::is_regular_file(status)) {
    Fail("Cannot open the model " + Quoted(path) + ": it is not a regular file", kErrorNotAModel);
  }
  if (::access(path.c_str(), R_OK) != 0) {
    FailWithErrno("Cannot open the model " + Quoted(path), errno);
  }
}

// A STEP exchange file starts with ISO-10303-21; and ends with END-ISO-10303-21;. The parser
// accepts a file cut short without complaint, so the end is checked here.
void CheckStepFraming(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(64, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  const std::size_t first = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first == std::string::npos || head.compare(first, 13, "ISO-10303-21;") != 0) {
    Fail("The file " + Quoted(path) + " is not a STEP model", kErrorNotAModel);
  }
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff tailSize = std::min<std::streamoff>(size, 256);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  in.seekg(size - tailSize);
  in.read(tail.data(), tailSize);
  const std::size_t last = tail.find_last_not_of(" \t\r\n\x1A");
  const std::string end = "END-ISO-10303-21;";
  if (last == std::string::npos || last + 1 < end.size() ||
      tail.compare(last + 1 - end.size(), end.size(), end) != 0) {
    Fail("The STEP model " + Quoted(path) + " is incomplete (it does not end with " + end + ")",
         kErrorNotAModel);
  }
}

const char* KindOf(ModelFormat format) {
  return format == ModelFormat::kStep ? "STEP model" : "engine document";
}

// How long the checker may take. OCCT reads engine documents at tens of megabytes a second and
// STEP files at one to three (B-rep or plain entities, on a busy machine): the limits leave a
// slow machine at least ten times that, and a cancel ends the wait at once anyway.
std::chrono::milliseconds CheckerLimit(const std::string& path, ModelFormat format) {
  std::error_code ec;
  const auto megabytes = static_cast<long>(std::filesystem::file_size(path, ec) / 1000000);
  const long perMegabyte = format == ModelFormat::kStep ? 5 : 1;
  return std::chrono::seconds(30 + (ec ? 0 : megabytes * perMegabyte));
}

// The file is read once by the checker program before it is read here: OCCT's readers follow
// whatever the file holds and can crash or never end on a damaged one. Only what the checker
// read completely is read here again (a failed binary read also leaves the library's cached
// reader holding broken data).
void CheckWithReaderProgram(const std::string& path, ModelFormat format,
                            const std::function<bool()>& stopRequested) {
  const std::string model = std::string("The ") + KindOf(format) + " " + Quoted(path);
  const std::string checker = DocumentCheckerPath();
  if (checker.empty()) {
    Fail(model + " cannot be checked: " + kDocumentCheckerName + " is missing beside the program",
         kErrorNotAModel);
  }
  const std::chrono::milliseconds limit = CheckerLimit(path, format);
  const CheckerResult result = RunDocumentChecker(checker, path, limit, stopRequested);
  switch (result.outcome) {
    case ReaderOutcome::kAccepted:
      return;
    case ReaderOutcome::kRejected:
      if (!result.reason.empty()) Fail(result.reason, kErrorNotAModel);
      Fail("The file " + Quoted(path) + " is not a readable " + KindOf(format), kErrorNotAModel);
    case ReaderOutcome::kCrashed:
      Fail(model + " is damaged: the reader cannot read it", kErrorNotAModel);
    case ReaderOutcome::kTimedOut:
      Fail(model + " is damaged: the reader did not finish it within " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
               " s",
           kErrorNotAModel);
    case ReaderOutcome::kStopped:
      Fail("Reading " + Quoted(path) + " was stopped", kErrorReadStopped);
    case ReaderOutcome::kNotRun:
      break;
  }
  Fail(model + " cannot be checked: " + checker + " could not be started", kErrorNotAModel);
}

// Anything that does not start as an engine document is refused before any reader sees it.
void CheckEngineDocumentMagic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic(7, '\0');
  in.read(magic.data(), static_cast<std::streamsize>(magic.size()));
  if (in.gcount() != 7 || magic != "BINFILE") {
    Fail("The file " + Quoted(path) + " is not an engine document", kErrorNotAModel);
  }
}

}  // namespace

ModelFormat FormatOfPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".step" || ext == ".stp") return ModelFormat::kStep;
  if (ext == ".xbf") return ModelFormat::kEngineDocument;
  return ModelFormat::kUnknown;
}

std::unique_ptr<Model> ReadModelFile(const std::string& path,
                                     const std::function<bool()>& stopRequested) {
  const ModelFormat format = FormatOfPath(path);
  if (format == ModelFormat::kUnknown) {
    Fail("Cannot open " + Quoted(path) + ": models are read from .step, .stp and .xbf files",
         kErrorUnsupportedFormat);
  }
  CheckReadable(path);
  if (format == ModelFormat::kStep) {
    CheckStepFraming(path);
  } else {
    CheckEngineDocumentMagic(path);
  }
  CheckWithReaderProgram(path, format, stopRequested);
  auto model = std::make_unique<Model>();
  ConvertModelFile(path, *model);
  EnsureAxisSystem(*model);
  return model;
}

void ConvertModelFile(const std::string& path, Model& model) {
  if (FormatOfPath(path) == ModelFormat::kStep) {
    ConvertStepFile(path, model);
  } else {
    ConvertEngineDocument(path, model);
  }
}

}  // namespace verolin::occt
