#pragma once
// Value handles for objects that live inside a host. A handle is only an id; the host that issued
// it knows what it stands for. Id 0 is "no object".

#include <cstdint>

namespace verolin {

template <class Tag>
struct Handle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Handle, Handle) = default;
};

// CAD host
using DocumentHandle = Handle<struct DocumentTag>;
using PartHandle = Handle<struct PartTag>;
using GeometricSetHandle = Handle<struct GeometricSetTag>;
using ShapesHandle = Handle<struct ShapesTag>;    // shape collection of a set
using ElementHandle = Handle<struct ElementTag>;  // a shape: point, line, surface, ...
using AnnotationSetHandle = Handle<struct AnnotationSetTag>;
using ViewHandle = Handle<struct ViewTag>;

// Spreadsheet host
using WorkbookHandle = Handle<struct WorkbookTag>;
using SheetHandle = Handle<struct SheetTag>;

}  // namespace verolin
