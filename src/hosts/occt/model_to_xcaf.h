#pragma once
// Builds an XCAF document from the engine's model, for a STEP file or an engine document.

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>

#include <vector>

#include "hosts/occt/mark_blocks.h"
#include "hosts/occt/model.h"

namespace verolin::occt {

enum class XcafTarget {
  kStep,  // axis systems as placed markers, annotations as named coloured points, the marks of
          // each set in one part per kind
  kEngineDocument,  // everything, with the engine's own attributes
};

// What a STEP file needs beyond what OCCT's STEP writer makes of the document, written after its
// transfer.
struct StepAdditions {
  std::vector<MemberStyles> members;  // names and colours inside parts (StyleMembers)
  std::vector<TDF_Label> hidden;      // hidden instances and parts (WriteInvisibility)
};

// Elements without geometry (never computed, or failed) are left out. The caller closes the
// document. For STEP, `additions` receives what StyleMembers and WriteInvisibility write; without
// it the document itself holds the marks' members and the visibility. The caller holds
// LockModelExchange().
Handle(TDocStd_Document)
    XcafFromModel(const Model& model, XcafTarget target, StepAdditions* additions = nullptr);

}  // namespace verolin::occt
