#pragma once
// Turns an XCAF document (read from STEP or an engine document) into the engine's model.

#include <TDocStd_Document.hxx>

#include <string>
#include <unordered_set>

#include "hosts/occt/model.h"

namespace verolin::occt {

// Fills `model` with the document's tree, names, colours, visibility, axis systems (markers or
// engine data) and annotations. `placeholderInstanceNames` are instance names the STEP reader
// made up from occurrence ids of unnamed occurrences; such an instance counts as unnamed, so the
// product name shows.
void ModelFromXcaf(const Handle(TDocStd_Document) & doc,
                   const std::unordered_set<std::string>& placeholderInstanceNames, Model& model);

}  // namespace verolin::occt
