/*
 * Opens an engine document under the model-exchange lock, checks that it is an XCAF document,
 * converts it into the model and closes the document on every way out.
 */
#include "hosts/occt/engine_document_reader.h"

#include <Standard_Failure.hxx>
#include <XCAFDoc_DocumentTool.hxx>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_exchange_lock.h"
#include "hosts/occt/utf8_text.h"
#include "hosts/occt/xcaf_application.h"
#include "hosts/occt/xcaf_to_model.h"

namespace verolin::occt {

void ConvertEngineDocument(const std::string& path, Model& model) {
  // model.path is set before opening, so it holds the path even when reading fails.
  const std::string quoted = "\"" + path + "\"";
  model.path = path;
  const auto lock = LockModelExchange();
  Handle(TDocStd_Document) doc;
  try {
    const PCDM_ReaderStatus status = EngineApplication()->Open(ToExtended(path), doc);
    if (status != PCDM_RS_OK || doc.IsNull()) {
      CloseEngineDocument(doc);
      Fail("The file " + quoted + " is not a readable engine document (reader status " +
               std::to_string(static_cast<int>(status)) + ")",
           kErrorNotAModel);
    }
    if (!XCAFDoc_DocumentTool::IsXCAFDocument(doc)) {
      CloseEngineDocument(doc);
      Fail("The document " + quoted + " holds no model", kErrorNotAModel);
    }
    ModelFromXcaf(doc, {}, {}, model);
  } catch (const Standard_Failure& e) {
    CloseEngineDocument(doc);
    Fail("Reading the engine document " + quoted + " failed: " + e.GetMessageString(),
         kErrorNotAModel);
  } catch (...) {
    CloseEngineDocument(doc);
    throw;
  }
  CloseEngineDocument(doc);
}

}  // namespace verolin::occt
