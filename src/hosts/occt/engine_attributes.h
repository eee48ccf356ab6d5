#pragma once
// What an engine document (.xbf) keeps beyond XCAF's names, colours and visibility: each
// element's construction kind, point symbol, line type and width, and on a label of its own the
// axis systems, the in-work object and the annotation set.

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>

#include "hosts/occt/element_record.h"
#include "hosts/occt/model.h"

namespace verolin::occt {

void WriteElementAttributes(const TDF_Label& label, const ElementRecord& element);
// Leaves the element as it is where the label holds nothing.
void ReadElementAttributes(const TDF_Label& label, ElementRecord& element);

void WriteModelAttributes(const Handle(TDocStd_Document) & doc, const Model& model);
// False when the document holds no engine data (a plain XCAF document).
bool ReadModelAttributes(const Handle(TDocStd_Document) & doc, Model& model);

}  // namespace verolin::occt
