// The model engine's answers through the geometry port.

#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <utility>

#include "hosts/occt/compute_element.h"
#include "hosts/occt/element_geometry.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/material_side.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/surface_projection.h"

namespace verolin::occt {

double OcctCadHost::FootDistanceBound(ElementHandle surface, const Vec3& pointMm) {
  try {
    const ElementRef ref = Element(surface.id);
    if (ref.element->isAssembly) return 0.0;
    ElementRecord& e = ExistingElement(*ref.model, ref.local);
    if (!HasFaces(e.geometry.type)) return 0.0;
    // The same faces and boxes the projection onto this element uses.
    if (!e.prepared) e.prepared = PrepareSurface(e.geometry.shape);
    return occt::FootDistanceBound(*e.prepared, gp_Pnt(pointMm.X, pointMm.Y, pointMm.Z));
  } catch (const HostError&) {
    return 0.0;
  } catch (const Standard_Failure&) {
    return 0.0;
  }
}

NearestFootResult OcctCadHost::NearestFoot(const Vec3& pointMm, ElementHandle surface) {
  NearestFootResult out;
  ElementRef ref;
  try {
    ref = Element(surface.id);
  } catch (const HostError& e) {
    out.failedAt = ProjectionStage::surfaceReference;
    out.errorDescription = e.description();
    out.errorCode = e.code();
    return out;
  }
  // The names a projection and its datum point would have taken are used up all the same, so
  // that the marks a run leaves in the model keep their names.
  const gp_Pnt p(pointMm.X, pointMm.Y, pointMm.Z);
  SurfaceFoot foot;
  if (std::optional<HostError> failure = FootAsProjection(
          *ref.model, ref.local, p, NextName(*ref.model, NamePrefix::kProject), foot)) {
    out.failedAt = ProjectionStage::updateProjection;
    out.errorDescription = failure->description();
    out.errorCode = failure->code();
    return out;
  }
  NextName(*ref.model, NamePrefix::kPoint);
  out.foot = Vec3{foot.point.X(), foot.point.Y(), foot.point.Z()};
  out.normal = Vec3{foot.normal.X(), foot.normal.Y(), foot.normal.Z()};
  out.signedDistance = gp_Vec(foot.point, p).Dot(gp_Vec(foot.normal));
  return out;
}

PointFeet OcctCadHost::NearestFeet(const Vec3& pointMm,
                                   const std::vector<ElementHandle>& surfaces) {
  PointFeet out;
  // The point is checked and its name used up as the point element that measured it would have
  // been, in the model of the surfaces.
  try {
    CheckCoordinates(pointMm.X, pointMm.Y, pointMm.Z);
  } catch (const HostError& e) {
    out.measured = false;
    out.errorDescription = e.description();
    out.errorCode = e.code();
    return out;
  }
  for (const ElementHandle surface : surfaces) {
    if (Model* model = Locate(surface.id).model) {
      NextName(*model, NamePrefix::kPoint);
      break;
    }
  }
  out.feet.reserve(surfaces.size());
  for (const ElementHandle surface : surfaces) out.feet.push_back(NearestFoot(pointMm, surface));
  return out;
}

SurfaceNormalResult OcctCadHost::NormalAt(ElementHandle surface, const Vec3& pointMm) {
  SurfaceNormalResult out;
  ElementRef ref;
  try {
    ref = Element(surface.id);
  } catch (const HostError& e) {
    out.failedAt = NormalStage::surfaceReference;
    out.errorDescription = e.description();
    out.errorCode = e.code();
    return out;
  }
  // Measured as a point element at pointMm, the normal line 0..10 mm there and its copy were:
  // their names are used up and their failures reported word for word.
  Model& model = *ref.model;
  try {
    CheckCoordinates(pointMm.X, pointMm.Y, pointMm.Z);
    NextName(model, NamePrefix::kPoint);
    UpdateAxisOrigins(model);
    gp_Dir direction;
    if (std::optional<HostError> failure =
            NormalAsLine(model, ref.local, gp_Pnt(pointMm.X, pointMm.Y, pointMm.Z),
                         NextName(model, NamePrefix::kLine), direction)) {
      throw *failure;
    }
    UpdateAxisOrigins(model);
    NextName(model, NamePrefix::kLine);
    UpdateAxisOrigins(model);
    out.normal = Vec3{direction.X(), direction.Y(), direction.Z()};
  } catch (const HostError& e) {
    out.failedAt = NormalStage::construction;
    out.errorDescription = e.description();
    out.errorCode = e.code();
  }
  return out;
}

std::vector<ElementHandle> OcctCadHost::FacesOf(ElementHandle element) {
  const ElementRef ref = Element(element.id);
  if (ref.element->isAssembly) return {};
  const ElementRecord& body = ExistingElement(*ref.model, ref.local);
  if (!HasFaces(body.geometry.type)) return {};
  const auto cached = faceElements_.find(element.id);
  if (cached != faceElements_.end()) return cached->second;

  const TopoDS_Shape shape = body.geometry.shape;
  const std::string name = body.name;
  const bool shown = body.shown;
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, TopAbs_FACE, map);
  std::vector<TopoDS_Face> faces;
  for (int i = 1; i <= map.Extent(); ++i) faces.push_back(TopoDS::Face(map(i)));
  // A face alone does not tell where the material is; the body it bounds does.
  const std::vector<int> sides = MaterialSidesOfFaces(shape, faces);
  std::vector<ElementHandle> handles;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    ElementRecord face;
    face.geometry = ClassifyShape(faces[i]);
    face.geometry.materialSide = sides[i];
    face.name = face.productName = name + " face " + std::to_string(i + 1);
    face.shown = shown;
    // In the table only, outside every set: never saved, never found by name.
    const std::uint64_t local = AddElement(*ref.model, std::move(face));
    handles.push_back(ElementHandle{Compose(ref.model->serial, local)});
  }
  faceElements_.emplace(element.id, handles);
  return handles;
}

}  // namespace verolin::occt
