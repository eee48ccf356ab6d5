#pragma once
// Names and colours of the points and curves inside a STEP part. OCCT's STEP writer neither names
// nor colours the vertices of a compound, and its reader gives no names to the members of a
// curve set; both are done here on the STEP entities, through the transfer's own records.

#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TopoDS_TShape.hxx>

#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/occt/mark_blocks.h"

namespace verolin::occt {

// After writer.Transfer: writes the curve set of each mark block into its empty part, then names
// and colours each member of each compound. Throws HostError when a compound was not written as
// one part holding its members in order.
void StyleMembers(STEPCAFControl_Writer& writer, const std::vector<MemberStyles>& members);

// After reader.Transfer: the names the file gives points and curves, by the shape read from them.
using ItemNames = std::unordered_map<const TopoDS_TShape*, std::string>;
ItemNames NamesOfReadItems(STEPCAFControl_Reader& reader);

}  // namespace verolin::occt
