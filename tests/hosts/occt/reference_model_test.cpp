// The model engine's opening request: the records of a model file, stage by stage.

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Lin.hxx>

#include <filesystem>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "support/vec3_matchers.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using verolin::testing::Vec3Near;

// A straight edge whose two ends coincide: it has no direction.
TopoDS_Shape ZeroLengthLine(const gp_Pnt& at) {
  // Built with BRep_Builder rather than from two points, so the edge can carry one vertex at both
  // ends and a parameter range of 0 to 0. The Z line under it only gives the edge a curve.
  BRep_Builder b;
  TopoDS_Edge edge;
  b.MakeEdge(edge, new Geom_Line(gp_Lin(at, gp::DZ())), 1e-7);
  const TopoDS_Vertex v = testing::Vertex(at);
  // The same vertex goes in forward and reversed, so start and end coincide.
  b.Add(edge, v.Oriented(TopAbs_FORWARD));
  b.Add(edge, v.Oriented(TopAbs_REVERSED));
  // An empty range gives the edge zero length.
  b.Range(edge, 0.0, 0.0);
  return edge;
}

class ReferenceModelTest : public ::testing::Test {
 protected:
  // The folder and every file written into it are removed after each test.
  ~ReferenceModelTest() override { std::filesystem::remove_all(folder); }

  // The model written to a file and opened through the port.
  OpenedModel OpenWritten(const Model& model, OpenModelRequest request = {}) {
    // The path is always replaced with the folder's part.xbf, so each call overwrites the file
    // before it. The request comes by value, leaving the caller's copy untouched.
    request.path = (folder / "part.xbf").string();
    WriteModelFile(model, request.path);
    return host.Open(request);
  }

  // FreshFolder gives each fixture its own folder under the given name.
  std::filesystem::path folder = testing::FreshFolder("reference-model");
  OcctCadHost host{"Millimeter"};
};

// Every kind in set order, each by identity; nested sets with their members, hidden ones too.
TEST_F(ReferenceModelTest, TheSetComesAsRecordsInSetOrder) {
  // Built by hand: a part under root 0, the set under the part, four shapes, then a nested set Sub
  // holding one box.
  auto model = std::make_unique<Model>();
  const std::uint64_t part = AddAssemblyTo(*model, 0, "Part1");
  const std::uint64_t set = AddAssemblyTo(*model, part, "Verolin");
  AddShapeTo(*model, set, {"Surface.1", testing::PlaneFixture{}.Face(), true, std::nullopt});
  AddShapeTo(*model, set,
             {"Line.1", testing::LineEdge(gp_Pnt(1, 2, 3), gp_Pnt(1, 2, 13)), false, std::nullopt});
  AddShapeTo(*model, set, {"Point.1", testing::Vertex(gp_Pnt(0, 0, 0)), true, std::nullopt});
  AddShapeTo(*model, set, {"Line.2", ZeroLengthLine(gp_Pnt(5, 0, 0)), true, std::nullopt});
  const std::uint64_t sub = AddAssemblyTo(*model, set, "Sub");
  // Hiding Sub itself, not its box, is what e[4].shown reports.
  model->elements.at(sub).shown = false;
  AddShapeTo(*model, sub,
             {"Box", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape(), true, std::nullopt});
  // Opening needs a current axis system. Without one it fails at OpenStage::axisSystem, as
  // EachStageThatFailsSaysSo shows.
  EnsureAxisSystem(*model);

  const OpenedModel opened = OpenWritten(*model);
  ASSERT_EQ(opened.failedAt, OpenStage::none) << opened.failure.description;
  EXPECT_TRUE(opened.document && opened.part && opened.set);
  // The default request does not ask for a shown model, so no annotation set comes.
  EXPECT_FALSE(opened.annotationSet);
  ASSERT_FALSE(opened.elementsFailure);
  const std::vector<ReferenceElement>& e = opened.elements;
  // Four shapes plus the nested set give five records. The box inside Sub comes as a member of
  // Sub, not at the top level.
  ASSERT_EQ(e.size(), 5U);
  EXPECT_EQ(e[0].name, "Surface.1");
  EXPECT_EQ(e[0].kind, ReferenceKind::surface);
  EXPECT_EQ(e[0].materialSide, 0);  // a loose face
  EXPECT_TRUE(e[0].faces.empty());
  EXPECT_EQ(e[1].kind, ReferenceKind::straightLine);
  EXPECT_FALSE(e[1].shown);
  // The line's origin is its first end, and its direction is the unit vector along it: (0, 0, 10)
  // normalised.
  EXPECT_TRUE(Vec3Near(e[1].origin, {1, 2, 3}, 1e-9));
  EXPECT_TRUE(Vec3Near(e[1].direction, {0, 0, 1}, 1e-12));
  EXPECT_FALSE(e[1].lineFailure);
  EXPECT_EQ(e[2].kind, ReferenceKind::other);
  EXPECT_EQ(e[3].kind, ReferenceKind::straightLine);
  // The zero-length line still comes as a straight line. Its failure sits on its own record
  // instead of failing the whole open.
  ASSERT_TRUE(e[3].lineFailure);
  EXPECT_EQ(e[3].lineFailure->description, "Line.2 has zero length and so no direction");
  EXPECT_EQ(e[3].lineFailure->code, kErrorBadArgument);
  EXPECT_EQ(e[4].kind, ReferenceKind::set);
  EXPECT_FALSE(e[4].shown);
  ASSERT_EQ(e[4].members.size(), 1U);
  EXPECT_EQ(e[4].members[0].kind, ReferenceKind::surface);
  EXPECT_EQ(e[4].members[0].materialSide, 1);  // the faces of a solid
  // Each record carries an element handle that works with the host's other calls.
  EXPECT_EQ(host.RecordOf(e[0].element).name, "Surface.1");
  // The x axis (1, 0, 0) comes from the axis system EnsureAxisSystem added.
  EXPECT_TRUE(Vec3Near(opened.currentAxisSystem.axisVecX, {1, 0, 0}, 0.0));
  EXPECT_EQ(opened.unitName, "Millimeter");
}

// A body comes with its faces, each an element of its own with its material side, only when asked.
TEST_F(ReferenceModelTest, ABodyComesWithItsFacesWhenAsked) {
  const auto model = MakeModelWithSet(
      "Part1", "Verolin",
      {{"Block", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape(), true, std::nullopt}});
  OpenModelRequest request;
  // Faces are listed only when the request asks for them.
  request.faces = true;
  const OpenedModel opened = OpenWritten(*model, request);
  ASSERT_EQ(opened.failedAt, OpenStage::none);
  ASSERT_EQ(opened.elements.size(), 1U);
  const std::vector<ReferenceFace>& faces = opened.elements[0].faces;
  // A box has six faces. Each face is its own element, named after the body with its number
  // counted from 1.
  ASSERT_EQ(faces.size(), 6U);
  for (const ReferenceFace& face : faces) {
    EXPECT_NE(face.element, opened.elements[0].element);
    EXPECT_EQ(face.materialSide, 1);
  }
  EXPECT_EQ(host.RecordOf(faces[5].element).name, "Block face 6");
}

// Sets nested ever deeper are given down to the limit, without their members there.
TEST_F(ReferenceModelTest, SetsNestedBeyondTheLimitComeWithoutMembers) {
  auto model = std::make_unique<Model>();
  std::uint64_t set = AddAssemblyTo(*model, AddAssemblyTo(*model, 0, "Part1"), "Verolin");
  // Nests kMaxNestedSetDepth + 5 sets below the reference set, each the only child of the one
  // before it.
  for (int depth = 0; depth < kMaxNestedSetDepth + 5; ++depth) {
    set = AddAssemblyTo(*model, set, "Sub" + std::to_string(depth));
  }
  EnsureAxisSystem(*model);
  const OpenedModel opened = OpenWritten(*model);
  ASSERT_EQ(opened.failedAt, OpenStage::none);
  const std::vector<ReferenceElement>* level = &opened.elements;
  int depth = 0;
  // Walks down through each first member while that member has members of its own; depth counts
  // the steps taken.
  while (!level->empty() && !level->front().members.empty()) {
    level = &level->front().members;
    ++depth;
  }
  // The walk stops at the limit. The set found there is listed with no members, although more sets
  // lie below it.
  EXPECT_EQ(depth, kMaxNestedSetDepth);
  ASSERT_EQ(level->size(), 1U);
  EXPECT_EQ(level->front().kind, ReferenceKind::set);
}

TEST_F(ReferenceModelTest, EachStageThatFailsSaysSo) {
  // Gives a fresh one-plane shape list for each case, since each case builds its own model.
  const auto plane = [] {
    return std::vector<ModelShape>{
        {"Surface.1", testing::PlaneFixture{}.Face(), true, std::nullopt}};
  };
  {
    SCOPED_TRACE("no such file");
    OpenModelRequest request;
    request.path = (folder / "missing.step").string();
    const OpenedModel opened = host.Open(request);
    EXPECT_EQ(opened.failedAt, OpenStage::document);
    EXPECT_FALSE(opened.document);
    // The failure text contains the system's message for a missing file.
    EXPECT_NE(opened.failure.description.find("No such file or directory"), std::string::npos)
        << opened.failure.description;
  }
  {
    SCOPED_TRACE("no set Verolin");
    const OpenedModel opened = OpenWritten(*MakeModelWithSet("Part1", "Other", plane()));
    EXPECT_EQ(opened.failedAt, OpenStage::referenceSet);
    EXPECT_TRUE(opened.document && opened.part);
    EXPECT_FALSE(opened.set);
    // Failing at the set stage leaves the opened document held in the host.
    EXPECT_EQ(host.HeldDocumentCount(), 1U);  // the document stays open
  }
  {
    SCOPED_TRACE("no current axis system");
    auto model = MakeModelWithSet("Part1", "Verolin", plane());
    model->axisSystems.clear();
    AxisSystemRecord axis;
    axis.name = "Axis System.1";
    // This axis system is not marked current, so the model has none.
    model->axisSystems.emplace(model->NewId(), axis);
    const OpenedModel opened = OpenWritten(*model);
    EXPECT_EQ(opened.failedAt, OpenStage::axisSystem);
    EXPECT_EQ(opened.elements.size(), 1U);  // read before the axis systems
  }
  {
    SCOPED_TRACE("reading stopped");
    OpenModelRequest request;
    // A stop callback that always answers true halts reading. This is reported as a document-stage
    // failure with kErrorReadStopped.
    request.stopRequested = [] { return true; };
    const OpenedModel opened = OpenWritten(*MakeModelWithSet("Part1", "Verolin", plane()), request);
    EXPECT_EQ(opened.failedAt, OpenStage::document);
    EXPECT_EQ(opened.failure.code, kErrorReadStopped);
  }
}

// A shown model gets the part's annotation set and view; the first current axis system and the
// engine's unit come as they are.
TEST_F(ReferenceModelTest, AShownModelComesWithItsAnnotationSetAndTheCurrentAxisSystem) {
  auto model = MakeModelWithSet(
      "Part1", "Verolin", {{"Surface.1", testing::PlaneFixture{}.Face(), true, std::nullopt}});
  model->axisSystems.clear();
  AxisSystemRecord first;
  first.name = "Axis System.1";
  AxisSystemRecord second;
  second.name = "Axis System.2";
  // Only the second axis system is current. Its x axis (0, 2, 0) comes back unnormalised.
  second.current = true;
  second.origin = gp_XYZ(10, 20, 30);
  second.xAxis = gp_XYZ(0, 2, 0);
  model->axisSystems.emplace(model->NewId(), first);
  model->axisSystems.emplace(model->NewId(), second);
  // A second host with the unit "Inch" shows that the unit name comes from the host.
  OcctCadHost inch{"Inch"};
  OpenModelRequest request;
  request.shown = true;
  request.path = (folder / "part.xbf").string();
  WriteModelFile(*model, request.path);
  // The file is opened through the inch host directly, because OpenWritten uses the fixture's
  // millimetre host.
  const OpenedModel opened = inch.Open(request);
  ASSERT_EQ(opened.failedAt, OpenStage::none);
  EXPECT_TRUE(opened.annotationSet && opened.annotationView);
  EXPECT_TRUE(Vec3Near(opened.currentAxisSystem.axisOrigin, {10, 20, 30}, 0.0));
  EXPECT_TRUE(Vec3Near(opened.currentAxisSystem.axisVecX, {0, 2, 0}, 0.0));
  EXPECT_EQ(opened.unitName, "Inch");
}

}  // namespace
}  // namespace verolin::occt
