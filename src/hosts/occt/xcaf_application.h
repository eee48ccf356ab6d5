#pragma once
// The process's one XCAF application, able to read and write the engine's binary documents.
// Documents are made, opened, saved and closed only with LockModelExchange() held.

#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>

namespace verolin::occt {

// The application, set up on first use: binary XCAF format defined and OCCT's console messages
// off.
Handle(XCAFApp_Application) EngineApplication();

// A new empty XCAF document in the engine's binary format, in millimetres.
Handle(TDocStd_Document) NewEngineDocument();

// Closes a document the application holds; never throws.
void CloseEngineDocument(Handle(TDocStd_Document) & doc);

}  // namespace verolin::occt
