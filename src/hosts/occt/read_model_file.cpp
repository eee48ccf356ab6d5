#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XSControl_WorkSession.hxx>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hosts/occt/engine_document_reader.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/reader_program.h"
#include "hosts/occt/step_member_styles.h"
#include "hosts/occt/utf8_text.h"
#include "hosts/occt/xcaf_application.h"
#include "hosts/occt/xcaf_to_model.h"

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

// Instance names the reader makes from the ids of occurrences that have neither name nor
// description, minus any name that some occurrence really bears.
std::unordered_set<std::string> PlaceholderInstanceNames(STEPCAFControl_Reader& reader) {
  std::unordered_set<std::string> ids, names;
  const Handle(Interface_InterfaceModel) model = reader.ChangeReader().WS()->Model();
  if (model.IsNull()) return ids;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const auto nauo = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(i));
    if (nauo.IsNull()) continue;
    if (nauo->HasDescription() && !nauo->Description().IsNull() &&
        nauo->Description()->UsefullLength() > 0) {
      names.insert(nauo->Description()->ToCString());
    } else if (!nauo->Name().IsNull() && nauo->Name()->UsefullLength() > 0) {
      names.insert(nauo->Name()->ToCString());
    } else if (!nauo->Id().IsNull()) {
      ids.insert(nauo->Id()->ToCString());
    }
  }
  for (const std::string& name : names) ids.erase(name);
  return ids;
}

void ReadStep(const std::string& path, Model& model) {
  CheckStepFraming(path);
  Handle(TDocStd_Document) doc = NewEngineDocument();
  try {
    STEPCAFControl_Reader reader;
    reader.SetColorMode(true);
    reader.SetNameMode(true);
    reader.SetLayerMode(true);
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    Interface_Static::SetIVal("read.stepcaf.subshapes.name", 1);
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
      Fail("The file " + Quoted(path) + " is not a readable STEP model", kErrorNotAModel);
    }
    // Entities that could not be parsed leave null references behind, on which the transfer
    // crashes; such a file is refused before it.
    int damaged = 0;
    Interface_CheckIterator checks = reader.ChangeReader().WS()->ModelCheckList(false);
    for (checks.Start(); checks.More(); checks.Next()) {
      if (checks.Value()->HasFailed()) ++damaged;
    }
    if (damaged > 0) {
      Fail("The STEP model " + Quoted(path) + " is damaged: " + std::to_string(damaged) +
               " of its entities cannot be read",
           kErrorNotAModel);
    }
    if (!reader.Transfer(doc)) {
      Fail("The STEP model " + Quoted(path) + " holds no shape that could be read",
           kErrorNotAModel);
    }
    ModelFromXcaf(doc, PlaceholderInstanceNames(reader), NamesOfReadItems(reader), model);
  } catch (const Standard_Failure& e) {
    CloseEngineDocument(doc);
    Fail("Reading the STEP model " + Quoted(path) + " failed: " + e.GetMessageString(),
         kErrorNotAModel);
  } catch (...) {
    CloseEngineDocument(doc);
    throw;
  }
  CloseEngineDocument(doc);
}

// The binary reader and XCAF follow whatever references the file holds: anything that does not
// start as an engine document is refused, and the rest is read once by the checker program first.
void CheckEngineDocument(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic(7, '\0');
  in.read(magic.data(), static_cast<std::streamsize>(magic.size()));
  if (in.gcount() != 7 || magic != "BINFILE") {
    Fail("The file " + Quoted(path) + " is not an engine document", kErrorNotAModel);
  }
  const std::string checker = DocumentCheckerPath();
  if (checker.empty()) {
    Fail("The engine document " + Quoted(path) + " cannot be checked: " + kDocumentCheckerName +
             " is missing beside the program",
         kErrorNotAModel);
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto limit = std::chrono::seconds(30 + (ec ? 0 : size / 1000000));
  const ReaderOutcome outcome = RunDocumentChecker(checker, path, limit);
  // A failed read leaves the library's cached reader holding broken data, so only what the
  // checker read completely is read here again.
  switch (outcome) {
    case ReaderOutcome::kAccepted:
      return;
    case ReaderOutcome::kRejected:
      Fail("The file " + Quoted(path) + " is not a readable engine document", kErrorNotAModel);
    case ReaderOutcome::kCrashed:
    case ReaderOutcome::kTimedOut:
      Fail("The engine document " + Quoted(path) + " is damaged: the reader cannot read it",
           kErrorNotAModel);
    case ReaderOutcome::kNotRun:
      break;
  }
  Fail("The engine document " + Quoted(path) + " cannot be checked: " + checker +
           " could not be started",
       kErrorNotAModel);
}

void ReadEngineDocument(const std::string& path, Model& model) {
  CheckEngineDocument(path);
  ConvertEngineDocument(path, model);
}

}  // namespace

ModelFormat FormatOfPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".step" || ext == ".stp") return ModelFormat::kStep;
  if (ext == ".xbf") return ModelFormat::kEngineDocument;
  return ModelFormat::kUnknown;
}

std::unique_ptr<Model> ReadModelFile(const std::string& path) {
  const ModelFormat format = FormatOfPath(path);
  if (format == ModelFormat::kUnknown) {
    Fail("Cannot open " + Quoted(path) + ": models are read from .step, .stp and .xbf files",
         kErrorUnsupportedFormat);
  }
  CheckReadable(path);
  auto model = std::make_unique<Model>();
  model->path = path;
  if (format == ModelFormat::kStep) {
    ReadStep(path, *model);
  } else {
    ReadEngineDocument(path, *model);
  }
  EnsureAxisSystem(*model);
  return model;
}

}  // namespace verolin::occt
