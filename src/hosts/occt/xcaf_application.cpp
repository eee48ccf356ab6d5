#include "hosts/occt/xcaf_application.h"

#include <BinXCAFDrivers.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_Failure.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <mutex>

namespace verolin::occt {

Handle(XCAFApp_Application) EngineApplication() {
  static std::once_flag once;
  std::call_once(once, [] {
    BinXCAFDrivers::DefineFormat(XCAFApp_Application::GetApplication());
    // Failures reach the caller as HostError; the console belongs to the front end.
    Message::DefaultMessenger()->ChangePrinters().Clear();
    // Every element is named explicitly; automatic names would only be overwritten.
    XCAFDoc_ShapeTool::SetAutoNaming(false);
  });
  return XCAFApp_Application::GetApplication();
}

Handle(TDocStd_Document) NewEngineDocument() {
  Handle(TDocStd_Document) doc;
  EngineApplication()->NewDocument("BinXCAF", doc);
  // Readers convert into it and writers convert from it.
  XCAFDoc_DocumentTool::SetLengthUnit(doc, 1.0, UnitsMethods_LengthUnit_Millimeter);
  return doc;
}

void CloseEngineDocument(Handle(TDocStd_Document) & doc) {
  if (doc.IsNull()) return;
  try {
    if (doc->IsOpened()) EngineApplication()->Close(doc);
  } catch (const Standard_Failure&) {
    // The document is dropped with its handle either way.
  }
  doc.Nullify();
}

}  // namespace verolin::occt
