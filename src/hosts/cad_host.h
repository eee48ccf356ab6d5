#pragma once
// The boundary to the CAD system. Each operation is one request; any may throw HostError.
// Coordinates cross in millimetres whatever the model's unit; directions are unitless; names are
// UTF-8 texts. Collections are numbered from 1.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "hosts/host_error.h"

namespace verolin {

// Result of GetMagnitudeValues: the unit's name and two numbers the run does not use.
struct MagnitudeValues {
  std::string unitName;
  double value1 = 0.0;
  double value2 = 0.0;
};

class CadHost {
 public:
  virtual ~CadHost() = default;

  // --- Application and document
  // Attach to the CAD application, else start one. Throws when neither works.
  virtual void ConnectCad() = 0;
  // Documents.Open: the model is shown. Documents.Read: loaded without a window.
  virtual DocumentHandle OpenDocument(const std::string& path) = 0;
  virtual DocumentHandle ReadDocument(const std::string& path) = 0;
  // Opening a model may take a while: while it does, a host that can stop its reading asks
  // `stopRequested` now and then and, on true, stops and throws HostError. Empty: never asked.
  virtual void SetReadStop(std::function<bool()> /*stopRequested*/) {}
  virtual SelectionHandle SelectionOf(DocumentHandle doc) = 0;
  virtual PartHandle PartOf(DocumentHandle doc) = 0;
  virtual SettingControllerHandle SettingControllerAt(const std::string& name) = 0;
  virtual MagnitudeValues GetMagnitudeValues(SettingControllerHandle controller,
                                             const std::string& magnitude) = 0;
  // The documents the host holds open, and closing every one of them (their handles then fail):
  // a program that runs again and again lets go of what its earlier runs left open.
  virtual std::size_t HeldDocumentCount() const { return 0; }
  virtual void ReleaseDocuments() {}

  // --- Collections
  // Throws when the part has no geometrical set of that name.
  virtual GeometricSetHandle FindGeometricSet(PartHandle part, const std::string& name) = 0;
  virtual ShapesHandle GetShapes(GeometricSetHandle set) = 0;
  virtual int ShapeCount(ShapesHandle shapes) = 0;
  virtual ElementHandle ShapeAt(ShapesHandle shapes, int number) = 0;
  virtual std::string NameOf(ElementHandle element) = 0;
  // 3 = straight line; other values name other kinds.
  virtual int ShapeGeometryType(ElementHandle element) = 0;
  // The shapes of a geometrical set nested in a set; none when the element is not a set.
  virtual std::optional<ShapesHandle> NestedShapes(ElementHandle element) = 0;
  // Where a surface's material lies: +1 its normals point out of the material (the faces of a
  // solid or of a closed shell), -1 into it (a closed shell written inside out), 0 unknown (loose
  // faces, whose normals may point either way).
  virtual int MaterialSide(ElementHandle surface) = 0;
  virtual AnnotationSetsHandle AnnotationSetsOf(PartHandle part) = 0;
  virtual int AnnotationSetCount(AnnotationSetsHandle sets) = 0;
  virtual AnnotationSetHandle AnnotationSetAt(AnnotationSetsHandle sets, int number) = 0;
  virtual ViewsHandle ViewsOf(AnnotationSetHandle set) = 0;
  virtual int ViewCount(ViewsHandle views) = 0;
  virtual ViewHandle ViewAt(ViewsHandle views, int number) = 0;
  virtual UserSurfacesHandle UserSurfacesOf(PartHandle part) = 0;
  virtual AxisSystemsHandle AxisSystemsOf(PartHandle part) = 0;
  virtual int AxisSystemCount(AxisSystemsHandle systems) = 0;
  virtual AxisSystemHandle AxisSystemAt(AxisSystemsHandle systems, int number) = 0;

  // The part's shape factory, taken when the model is opened.
  virtual ShapeFactoryHandle ShapeFactoryOf(PartHandle part) = 0;

  // --- Reading (millimetres)
  virtual Vec3 GetOrigin(ElementHandle line) = 0;
  // Unit length.
  virtual Vec3 GetDirection(ElementHandle line) = 0;
  virtual Vec3 GetOrigin(AxisSystemHandle axis) = 0;
  virtual Vec3 GetXAxis(AxisSystemHandle axis) = 0;
  virtual Vec3 GetYAxis(AxisSystemHandle axis) = 0;
  virtual Vec3 GetZAxis(AxisSystemHandle axis) = 0;
  virtual bool IsCurrent(AxisSystemHandle axis) = 0;

  // --- Display, through the document's selection
  virtual void SelectionClear(SelectionHandle selection) = 0;
  virtual void SelectionAdd(SelectionHandle selection, ElementHandle element) = 0;
  virtual VisPropertiesHandle VisPropertiesOf(SelectionHandle selection) = 0;
  // 0 = shown.
  virtual int GetShowState(VisPropertiesHandle vis) = 0;
  // The second display-property call of surface gathering; nothing relies on its effect.
  virtual void SetVisPropertyMode(VisPropertiesHandle vis, int value) = 0;
};

}  // namespace verolin
