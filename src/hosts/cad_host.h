#pragma once
// The boundary to the CAD system. Each operation is one request; any may throw HostError.
// Coordinates cross in millimetres whatever the model's unit; directions are unitless. The model
// is opened, and its set read, through ReferenceModel (reference_model.h).

#include <cstddef>
#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "hosts/host_error.h"

namespace verolin {

class CadHost {
 public:
  virtual ~CadHost() = default;

  // --- Application and document
  // The documents the host holds open, and closing every one of them (their handles then fail):
  // a program that runs again and again lets go of what its earlier runs left open.
  virtual std::size_t HeldDocumentCount() const { return 0; }
  virtual void ReleaseDocuments() {}

  // --- Axis systems
  virtual AxisSystemsHandle AxisSystemsOf(PartHandle part) = 0;

  // The part's shape factory, taken when the model is opened.
  virtual ShapeFactoryHandle ShapeFactoryOf(PartHandle part) = 0;

  // --- Reading (millimetres)
  virtual Vec3 GetOrigin(ElementHandle line) = 0;
  // Unit length.
  virtual Vec3 GetDirection(ElementHandle line) = 0;
};

}  // namespace verolin
