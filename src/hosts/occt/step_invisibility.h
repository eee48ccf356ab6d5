#pragma once
// Hidden elements in STEP files. OCCT's STEP writer dereferences a null style for a hidden
// instance without a colour of its own (SIGSEGV), and gives a hidden part without a colour a white
// one. So the document carries no visibility for STEP; the invisibility is written here, after the
// transfer, as a styled item with the null style that an invisibility entity names: by the
// instance's context (as OCCT does for coloured hidden instances), or on the part's own item.

#include <STEPCAFControl_Writer.hxx>
#include <TDF_Label.hxx>

#include <vector>

namespace verolin::occt {

// After writer.Transfer: makes each label hidden in the file, an instance (component) or a part
// placed without one. Throws HostError when the transfer wrote nothing to hang the style on.
// A top-level assembly has no place for it in STEP and is left as it is.
void WriteInvisibility(STEPCAFControl_Writer& writer, const std::vector<TDF_Label>& hidden);

}  // namespace verolin::occt
