#pragma once
// Builds an XCAF document from the engine's model, for a STEP file or an engine document.

#include <TDocStd_Document.hxx>

#include "hosts/occt/model.h"

namespace verolin::occt {

enum class XcafTarget {
  kStep,            // axis systems as placed markers, annotations as named coloured points
  kEngineDocument,  // everything, with the engine's own attributes
};

// Elements without geometry (never computed, or failed) are left out. The caller closes the
// document.
Handle(TDocStd_Document) XcafFromModel(const Model& model, XcafTarget target);

}  // namespace verolin::occt
