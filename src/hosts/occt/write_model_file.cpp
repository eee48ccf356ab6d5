/*
 * Saves a Model as a STEP file or an engine binary document, through a temporary file in the
 * target's folder that is renamed over the target once complete. WriteModelFile checks the
 * extension and the folder, clears stale saving files, and takes the exchange lock. It then
 * converts the model to an XCAF document and hands it to WriteStep or WriteEngineDocument. On any
 * failure the document is closed and the temporary file removed; on success the document is closed
 * and the file renamed. In WriteStep, StyleMembers and WriteInvisibility must run after Transfer,
 * whose records they edit, and before Write.
 */
#include <APIHeaderSection_MakeHeader.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepData_StepModel.hxx>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_exchange_lock.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/model_to_xcaf.h"
#include "hosts/occt/step_exchange_settings.h"
#include "hosts/occt/step_invisibility.h"
#include "hosts/occt/step_member_styles.h"
#include "hosts/occt/utf8_text.h"
#include "hosts/occt/xcaf_application.h"
#include "hosts/saving_files.h"

namespace verolin::occt {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// The errno value becomes both the message text and the error code of the HostError.
[[noreturn]] void FailWithErrno(const std::string& what, int error) {
  Fail(what + ": " + std::strerror(error), error);
}

// The folder must exist and take new files; the C library's errno says why not.
void CheckFolder(const std::string& path, const fs::path& folder) {
  std::error_code ec;
  const auto status = fs::status(folder, ec);
  // A status error or a missing folder is reported as ENOENT.
  if (ec || !fs::exists(status)) FailWithErrno("Cannot save the model as " + Quoted(path), ENOENT);
  if (!fs::is_directory(status)) FailWithErrno("Cannot save the model as " + Quoted(path), ENOTDIR);
  // Creating a file needs both write and search permission on the folder. errno from access gives
  // the reason for a refusal.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    FailWithErrno("Cannot save the model as " + Quoted(path), errno);
  }
  // Here ec is not checked: a missing target gives a status that is not a directory, so only an
  // existing folder at the target path fails, with EISDIR.
  if (fs::is_directory(fs::status(path, ec))) {
    FailWithErrno("Cannot save the model as " + Quoted(path), EISDIR);
  }
}

void WriteStep(const Handle(TDocStd_Document) & doc, const StepAdditions& additions,
               const std::string& file, const std::string& target, const WriteOptions& options) {
  STEPCAFControl_Writer writer;
  SetUpStepWriter(writer, options.stepUnit);
  // A false result from Transfer leaves no STEP model worth editing, so nothing after it runs.
  if (!writer.Transfer(doc, STEPControl_AsIs)) {
    Fail("The model could not be converted to STEP for " + Quoted(target), kErrorWriteFailed);
  }
  StyleMembers(writer, additions.members);
  WriteInvisibility(writer, additions.hidden);
  // An empty stamp keeps the writer's own header time stamp.
  if (!options.stepTimeStamp.empty()) {
    APIHeaderSection_MakeHeader header(writer.ChangeWriter().Model());
    header.SetTimeStamp(new TCollection_HAsciiString(options.stepTimeStamp.c_str()));
  }
  // Cleared so that a stale errno is not blamed. When Write fails without setting errno, EIO is
  // reported.
  errno = 0;
  if (writer.Write(file.c_str()) != IFSelect_RetDone) {
    FailWithErrno("Cannot write the STEP model " + Quoted(target), errno != 0 ? errno : EIO);
  }
}

void WriteEngineDocument(const Handle(TDocStd_Document) & doc, const std::string& file,
                         const std::string& target) {
  errno = 0;
  // errno is reset before SaveAs for the same reason as in WriteStep, and the store status is also
  // put into the message.
  const PCDM_StoreStatus status = EngineApplication()->SaveAs(doc, ToExtended(file));
  if (status != PCDM_SS_OK) {
    FailWithErrno("Cannot write the engine document " + Quoted(target) + " (writer status " +
                      std::to_string(static_cast<int>(status)) + ")",
                  errno != 0 ? errno : EIO);
  }
}

}  // namespace

void WriteModelFile(const Model& model, const std::string& path, const WriteOptions& options) {
  const ModelFormat format = FormatOfPath(path);
  if (format == ModelFormat::kUnknown) {
    Fail("Cannot save the model as " + Quoted(path) +
             ": models are saved as .step, .stp or .xbf files",
         kErrorUnsupportedFormat);
  }
  const fs::path target(path);
  // A bare name such as "a.step" has no parent, so the current folder is used.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  CheckFolder(path, folder);
  // Same folder, so the final rename cannot cross file systems; same extension, since the
  // binary writer checks it.
  const fs::path temp =
      folder / SavingFileName(target.stem().string(), ::getpid(), target.extension().string());
  // Clears earlier saving files for this stem and extension from the folder before a new one is
  // made.
  RemoveStaleSavingFiles(folder.string(), target.stem().string(), target.extension().string());

  // The lock is held until this function returns, which covers the conversion, the write and the
  // rename.
  const auto lock = LockModelExchange();
  Handle(TDocStd_Document) doc;
  try {
    StepAdditions additions;
    doc = XcafFromModel(
        model, format == ModelFormat::kStep ? XcafTarget::kStep : XcafTarget::kEngineDocument,
        &additions);
    if (format == ModelFormat::kStep) {
      WriteStep(doc, additions, temp.string(), path, options);
    } else {
      WriteEngineDocument(doc, temp.string(), path);
    }
  } catch (const Standard_Failure& e) {
    CloseEngineDocument(doc);
    std::remove(temp.c_str());
    Fail("Saving the model as " + Quoted(path) + " failed: " + e.GetMessageString(),
         kErrorWriteFailed);
  } catch (...) {
    CloseEngineDocument(doc);
    std::remove(temp.c_str());
    throw;
  }
  CloseEngineDocument(doc);
  // The rename replaces an existing target in one step on POSIX. errno is saved first because the
  // remove that follows may change it.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    std::remove(temp.c_str());
    FailWithErrno("Cannot save the model as " + Quoted(path), error);
  }
}

}  // namespace verolin::occt
