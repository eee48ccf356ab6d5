#pragma once
// The model engine's CadHost. Each open document is a Model; a handle's id carries the model's
// serial number in its high bits and the object's local id in the low bits, so handles of a
// closed document fail cleanly. Errors: HostError, see engine_error.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "hosts/cad_host.h"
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

  // --- Application and document
  void ConnectCad() override;
  DocumentHandle OpenDocument(const std::string& path) override;
  DocumentHandle ReadDocument(const std::string& path) override;
  void SetReadStop(std::function<bool()> stopRequested) override;
  SelectionHandle SelectionOf(DocumentHandle doc) override;
  PartHandle PartOf(DocumentHandle doc) override;
  void SaveModelAs(DocumentHandle doc, const std::string& path);
  void CloseModel(DocumentHandle doc);
  std::size_t HeldDocumentCount() const override { return models_.size(); }
  void ReleaseDocuments() override;
  void SetDisplayFileAlerts(bool on);
  SettingControllerHandle SettingControllerAt(const std::string& name) override;
  MagnitudeValues GetMagnitudeValues(SettingControllerHandle controller,
                                     const std::string& magnitude) override;

  // --- Collections
  GeometricSetHandle FindGeometricSet(PartHandle part, const std::string& name) override;
  ShapesHandle GetShapes(GeometricSetHandle set) override;
  int ShapeCount(ShapesHandle shapes) override;
  ElementHandle ShapeAt(ShapesHandle shapes, int number) override;
  // By name: the first shape bearing it. Not for runs, which keep the elements they gathered
  // (names may repeat); for tools and tests that know their model.
  ElementHandle ShapeAt(ShapesHandle shapes, const std::string& name);
  std::string NameOf(ElementHandle element) override;
  int ShapeGeometryType(ElementHandle element) override;
  std::optional<ShapesHandle> NestedShapes(ElementHandle element) override;
  int MaterialSide(ElementHandle surface) override;
  AnnotationSetsHandle AnnotationSetsOf(PartHandle part) override;
  int AnnotationSetCount(AnnotationSetsHandle sets) override;
  AnnotationSetHandle AnnotationSetAt(AnnotationSetsHandle sets, int number) override;
  ViewsHandle ViewsOf(AnnotationSetHandle set) override;
  int ViewCount(ViewsHandle views) override;
  ViewHandle ViewAt(ViewsHandle views, int number) override;
  UserSurfacesHandle UserSurfacesOf(PartHandle part) override;
  AxisSystemsHandle AxisSystemsOf(PartHandle part) override;
  int AxisSystemCount(AxisSystemsHandle systems) override;
  AxisSystemHandle AxisSystemAt(AxisSystemsHandle systems, int number) override;
  AxisSystemHandle AddAxisSystem(AxisSystemsHandle systems);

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

  // --- Construction. Those without `override` are no longer CadHost requests: no step constructs
  // elements or writes an axis system call by call; the engine's tests and benchmarks still do.
  ShapeFactoryHandle ShapeFactoryOf(PartHandle part) override;
  ReferenceHandle MakeReference(PartHandle part, ElementHandle element);
  ElementHandle CreatePointXYZ(ShapeFactoryHandle factory, double x, double y, double z);
  ElementHandle CreateProjection(ShapeFactoryHandle factory, ReferenceHandle point,
                                 ReferenceHandle surface);
  void SetProjectionOptions(ElementHandle projection, int solutionType, bool normal, int smoothing);
  ElementHandle CreateDatumPoint(ShapeFactoryHandle factory, ReferenceHandle source);
  ElementHandle CreateDatumLine(ShapeFactoryHandle factory, ReferenceHandle source);
  ElementHandle CreateNormalLine(ShapeFactoryHandle factory, ReferenceHandle surface,
                                 ReferenceHandle point, double start, double end, bool reverse);
  void DeleteShape(ShapeFactoryHandle factory, ElementHandle element);
  void DeleteShape(ShapeFactoryHandle factory, ReferenceHandle reference);
  void AppendShape(GeometricSetHandle set, ElementHandle element);
  void UpdateElement(PartHandle part, ElementHandle element);
  std::optional<HostError> TryUpdateElement(PartHandle part, ElementHandle element);
  void UpdatePart(PartHandle part);

  // --- Reading (millimetres)
  Vec3 GetCoordinates(ElementHandle point);
  Vec3 GetFootNormal(ElementHandle projection);
  Vec3 GetOrigin(ElementHandle line) override;
  Vec3 GetDirection(ElementHandle line) override;
  Vec3 GetOrigin(AxisSystemHandle axis) override;
  Vec3 GetXAxis(AxisSystemHandle axis) override;
  Vec3 GetYAxis(AxisSystemHandle axis) override;
  Vec3 GetZAxis(AxisSystemHandle axis) override;
  bool IsCurrent(AxisSystemHandle axis) override;

  // --- Axis system writing
  void SetOriginType(AxisSystemHandle axis, int type);
  void PutOrigin(AxisSystemHandle axis, const Vec3& originMm);
  void SetXAxisType(AxisSystemHandle axis, int type);
  void SetYAxisType(AxisSystemHandle axis, int type);
  void SetZAxisType(AxisSystemHandle axis, int type);
  void PutXAxis(AxisSystemHandle axis, const Vec3& direction);
  void PutYAxis(AxisSystemHandle axis, const Vec3& direction);
  void PutZAxis(AxisSystemHandle axis, const Vec3& direction);
  void SetInWorkObject(PartHandle part, AxisSystemHandle axis);
  void SetCurrent(AxisSystemHandle axis, bool current);

  // --- Display
  void SelectionClear(SelectionHandle selection) override;
  void SelectionAdd(SelectionHandle selection, ElementHandle element) override;
  VisPropertiesHandle VisPropertiesOf(SelectionHandle selection) override;
  int GetShowState(VisPropertiesHandle vis) override;
  void SetVisPropertyMode(VisPropertiesHandle vis, int value) override;

 private:
  struct Located {
    Model* model = nullptr;
    std::uint64_t local = 0;
  };

  DocumentHandle OpenFile(const std::string& path);
  // The elements of a set `depth` sets deep in the reference set, with their faces when asked.
  std::vector<ReferenceElement> SetElements(Model& model, std::uint64_t set, int depth,
                                            bool withFaces);
  // The faces of a body, each an element of its own that projections measure, in the body's face
  // order; empty for any other element. They belong to no set and are not saved.
  std::vector<ElementHandle> FacesOf(ElementHandle element);
  Located Locate(std::uint64_t id) const;
  // The model of a fixed object (part, selection, factory, ...), checking that the id names it.
  Model& FixedObject(std::uint64_t id, FixedObjectId which, const char* what) const;
  struct ElementRef {
    Model* model = nullptr;
    std::uint64_t local = 0;
    ElementRecord* element = nullptr;
  };
  ElementRef Element(std::uint64_t id) const;
  ElementRef SetElement(std::uint64_t id) const;
  AxisSystemRecord& Axis(AxisSystemHandle axis) const;
  // An element handed to the factory of the same model.
  ElementRef FactoryInput(ShapeFactoryHandle factory, std::uint64_t reference) const;
  // A new element of the model, made in place; `handle` receives its handle.
  ElementRecord& NewElement(Model& model, ElementKind kind, NamePrefix prefix, bool pending,
                            ElementHandle& handle);
  // A point of the set made in place (a mark, or an axis system's origin); its local id.
  std::uint64_t AddMarkPoint(Model& model, std::uint64_t set, const Vec3& pointMm,
                             ElementHandle& handle);
  // The surface's normal at a foot point as the normal line and its copy gave it, their names
  // used; none, with the failure, where there is none.
  std::optional<gp_Dir> NormalAtFoot(Model& model, ElementHandle surface, const gp_Pnt& foot,
                                     std::vector<MarkFailure>& failures);
  // An axis system given by its origin's coordinates, in the order the axis calls gave it.
  void AddAxisSystemAt(PartHandle part, const AxisSystemMark& axis);
  void ForEachSelected(VisPropertiesHandle vis,
                       const std::function<void(Model&, std::uint64_t)>& apply);
  static std::uint64_t Compose(std::uint64_t serial, std::uint64_t local);

  std::string lengthUnit_;
  // FacesOf: the face elements made for a body, by the body's handle id.
  std::unordered_map<std::uint64_t, std::vector<ElementHandle>> faceElements_;
  bool connected_ = false;
  bool displayFileAlerts_ = true;
  std::function<bool()> readStop_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Model>> models_;  // by serial
  std::uint64_t nextSerial_ = 1;
  // The model of the last handle looked up: runs work on one document.
  mutable std::uint64_t lastSerial_ = 0;
  mutable Model* lastModel_ = nullptr;
};

}  // namespace verolin::occt
