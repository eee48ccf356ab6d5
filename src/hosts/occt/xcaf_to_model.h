#pragma once
// Turns an XCAF document (read from STEP or an engine document) into the engine's model.

#include <TDocStd_Document.hxx>

#include <TopoDS_TShape.hxx>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "hosts/occt/model.h"

namespace verolin::occt {

// Fills `model` with the document's tree, names, colours, visibility, axis systems (markers or
// engine data) and annotations. `placeholderInstanceNames` are instance names the STEP reader
// made up from occurrence ids of unnamed occurrences; such an instance counts as unnamed, so the
// product name shows. `memberNames` are the names the file gives points and curves inside parts,
// by their shape; the members of a mark block are named by them.
void ModelFromXcaf(const Handle(TDocStd_Document) & doc,
                   const std::unordered_set<std::string>& placeholderInstanceNames,
                   const std::unordered_map<const TopoDS_TShape*, std::string>& memberNames,
                   Model& model);

}  // namespace verolin::occt
