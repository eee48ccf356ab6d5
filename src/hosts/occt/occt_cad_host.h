#pragma once
// The model engine, behind its ports. Each open document is a Model; a handle's id carries the
// model's serial number in its high bits and the object's local id in the low bits, so handles of a
// closed document fail cleanly. Errors: HostError, see engine_error.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "geometry/vec3.h"
#include "hosts/cad_host.h"
#include "hosts/handles.h"
#include "hosts/host_error.h"
#include "hosts/nearest_foot.h"
#include "hosts/occt/model.h"
#include "hosts/reference_geometry.h"
#include "hosts/reference_model.h"
#include "hosts/result_marks.h"

namespace verolin::occt {

class OcctCadHost final : public CadHost,
                          public ReferenceGeometry,
                          public ReferenceModel,
                          public FootFinder,
                          public ResultMarks {
 public:
  // lengthUnit: "Millimeter" or "Inch" (see ResolveLengthUnit).
  explicit OcctCadHost(std::string lengthUnit);

  // A model built in memory becomes an open document, as if read from a file.
  DocumentHandle AdoptModel(std::unique_ptr<Model> model);
  // The model behind a document, and an element's record (for tools and tests).
  Model& ModelOf(DocumentHandle doc);
  const ElementRecord& RecordOf(ElementHandle element) const;
  // The open document read last from `path`, or null.
  const Model* LatestOpenModel(const std::string& path) const;

  // The records Open answers with, for a document already open (one built in memory, say).
  OpenedModel Describe(DocumentHandle doc, bool shown, bool faces);

  // --- Inspection of an open model, for tools and tests; no step uses them
  DocumentHandle OpenDocument(const std::string& path);
  GeometricSetHandle FindGeometricSet(PartHandle part, const std::string& name);
  ShapesHandle GetShapes(GeometricSetHandle set);
  int ShapeCount(ShapesHandle shapes);
  ElementHandle ShapeAt(ShapesHandle shapes, int number);
  // By name: the first shape bearing it. Not for runs, which keep the elements they gathered
  // (names may repeat).
  ElementHandle ShapeAt(ShapesHandle shapes, const std::string& name);

  // --- Application and document
  std::size_t HeldDocumentCount() const override { return models_.size(); }
  void ReleaseDocuments() override;

  // --- Geometry port
  std::optional<ModelFailure> Connect() override;
  OpenedModel Open(const OpenModelRequest& request) override;
  double FootDistanceBound(ElementHandle surface, const Vec3& pointMm) override;
  NearestFootResult NearestFoot(const Vec3& pointMm, ElementHandle surface) override;
  PointFeet NearestFeet(const Vec3& pointMm, const std::vector<ElementHandle>& surfaces) override;
  SurfaceNormalResult NormalAt(ElementHandle surface, const Vec3& pointMm) override;

  // --- Marks port
  PlacedResultPoint PlaceResultPoint(GeometricSetHandle set, const Vec3& positionMm) override;
  MarkOutcome StyleResultPoint(ElementHandle point, const PointStyle& style) override;
  DeviationLineOutcome DrawDeviationLine(GeometricSetHandle set,
                                         const DeviationLineMark& line) override;
  MarkOutcome AddNote(AnnotationSetHandle annotationSet, ViewHandle view,
                      const NoteMark& note) override;
  MarkOutcome AddAxisSystem(PartHandle part, GeometricSetHandle set,
                            const AxisSystemMark& axis) override;
  MarkOutcome SaveAs(DocumentHandle doc, const std::string& path) override;
  MarkOutcome Close(DocumentHandle doc) override;

 private:
  void SaveModelAs(DocumentHandle doc, const std::string& path);
  void CloseModel(DocumentHandle doc);

  struct Located {
    Model* model = nullptr;
    std::uint64_t local = 0;
  };

  // The elements of a set `depth` sets deep in the reference set, with their faces when asked.
  std::vector<ReferenceElement> SetElements(Model& model, std::uint64_t set, int depth,
                                            bool withFaces);
  // The faces of a body, each an element of its own that projections measure, in the body's face
  // order; empty for any other element. They belong to no set and are not saved.
  std::vector<ElementHandle> FacesOf(ElementHandle element);
  Located Locate(std::uint64_t id) const;
  // The model of a fixed object (document, part, ...), checking that the id names it.
  Model& FixedObject(std::uint64_t id, FixedObjectId which, const char* what) const;
  struct ElementRef {
    Model* model = nullptr;
    std::uint64_t local = 0;
    ElementRecord* element = nullptr;
  };
  ElementRef Element(std::uint64_t id) const;
  ElementRef SetElement(std::uint64_t id) const;
  // A new element of the model, made in place; `handle` receives its handle.
  ElementRecord& NewElement(Model& model, ElementKind kind, NamePrefix prefix,
                            ElementHandle& handle);
  // A point of the set made in place (a mark, or an axis system's origin); its local id.
  std::uint64_t AddMarkPoint(Model& model, std::uint64_t set, const Vec3& pointMm,
                             ElementHandle& handle);
  // The surface's normal at a foot point as the normal line and its copy gave it, their names
  // used; none, with the failure, where there is none.
  std::optional<gp_Dir> NormalAtFoot(Model& model, ElementHandle surface, const gp_Pnt& foot,
                                     std::vector<MarkFailure>& failures);
  static std::uint64_t Compose(std::uint64_t serial, std::uint64_t local);

  std::string lengthUnit_;
  // FacesOf: the face elements made for a body, by the body's handle id.
  std::unordered_map<std::uint64_t, std::vector<ElementHandle>> faceElements_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Model>> models_;  // by serial
  std::uint64_t nextSerial_ = 1;
  // The model of the last handle looked up: runs work on one document.
  mutable std::uint64_t lastSerial_ = 0;
  mutable Model* lastModel_ = nullptr;
};

}  // namespace verolin::occt
