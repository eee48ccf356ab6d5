#pragma once
// Part of the geometry port: which faces a body of the reference geometry is made of.

#include <vector>

#include "hosts/handles.h"

namespace verolin {

class BodyFaces {
 public:
  virtual ~BodyFaces() = default;

  // The faces of an element that has faces (a face, shell, solid or compound of them), each an
  // element of its own that projections measure, in the element's face order; empty for any
  // other element. They belong to no set and are not saved. Host failures throw HostError.
  virtual std::vector<ElementHandle> FacesOf(ElementHandle element) = 0;
};

}  // namespace verolin
