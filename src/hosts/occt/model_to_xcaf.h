#pragma once
// Builds an XCAF document from the engine's model, for a STEP file or an engine document.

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

// Elements without geometry (never computed, or failed) are left out. The caller closes the
// document. For STEP, `members` receives the names and colours the STEP writer cannot write
// itself (StyleMembers writes them).
Handle(TDocStd_Document) XcafFromModel(const Model& model, XcafTarget target,
                                       std::vector<MemberStyles>* members = nullptr);

}  // namespace verolin::occt
