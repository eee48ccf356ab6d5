/*
 * Tests how models travel through files. Documents are saved and reopened as STEP (.step, .stp,
 * any case) and as .xbf engine documents through OcctCadHost, and models are written and read with
 * WriteModelFile and ReadModelFile. STEP files are also built directly with OCCT's XCAF writer, as
 * another program would write them. The RoundTrip fixture builds a model and adds the marks a run
 * leaves (result point, deviation line, axis system, note); each test saves it, reopens it with
 * Reopen and checks it with ExpectSharedContent plus checks for the format. Tree snapshots compare
 * visibility and colours over two saves, and the last tests pin the exact message and code of
 * failed opens and saves.
 */
#include "hosts/occt/model_file.h"

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/occt_cad_host.h"
#include "support/model_records.h"
#include "support/vec3_matchers.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::FreshFolder;
using testing::LineEdge;
using testing::PlaneFixture;
using testing::Vertex;
using verolin::testing::AxisSystemsOf;
using verolin::testing::DirectionOf;
using verolin::testing::FrameOf;
using verolin::testing::PointOf;
using verolin::testing::Vec3Near;

namespace fs = std::filesystem;

template <class Call>
std::optional<HostError> ErrorOf(Call call) {
  try {
    call();
  } catch (const HostError& e) {
    return e;
  }
  return std::nullopt;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A model as a run leaves it: reference shapes, a coloured result point with its symbol, a
// deviation line, a second axis system made current, and an annotation.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder("roundtrip");
    // The second name tests characters outside ASCII; its plane is hidden and spans [-5, 5] in u
    // and v.
    std::vector<ModelShape> shapes = {
        {"Surface.1", plane.Face(), true, Rgb{10, 20, 30}},
        {"ｻｰﾌｪｽ.2", PlaneFixture{.u0 = -5, .u1 = 5, .v0 = -5, .v1 = 5}.Face(), false,
         Rgb{200, 100, 50}},
        {"Line.1", LineEdge(gp_Pnt(1.5, 2.5, -3.0), gp_Pnt(1.5, 2.5, 37.0)), true, Rgb{0, 128, 0}},
        {"Point.1", Vertex(gp_Pnt(-7.25, 8.5, 0.125)), true, std::nullopt},
    };
    // The set holds these four shapes as 1 to 4, in this order, which ExpectSharedContent relies
    // on.
    doc = host.AdoptModel(MakeModelWithSet("Part1", "Verolin", shapes));
    const PartHandle part = host.Describe(doc, false, false).part;
    const GeometricSetHandle set = host.FindGeometricSet(part, "Verolin");
    // The shown description supplies the annotation set and view the note is added to.
    const OpenedModel shown = host.Describe(doc, /*shown=*/true, /*faces=*/false);

    // Point.2; the line's foot point takes Point.3, its end is Point.4 and the line Line.3.
    const ElementHandle result = host.PlaceResultPoint(set, {3.5, -4.25, 6.0}).point;
    // Point symbol 5, which the .xbf test reads back as pointSymbol.
    host.StyleResultPoint(result, {verolin::Rgb{50, 255, 255}, 5});
    DrawLine(set, {3.5, -4.25, 6.0}, {3.5, -4.25, 7.5}, verolin::Rgb{60, 255, 130});

    AxisSystemMark axis;
    // A right-handed frame turned 90° about Z, since (0,1,0) × (-1,0,0) = (0,0,1); it becomes the
    // current axis system, second after the model's default one at the origin.
    axis.frameMm = AxisFrame{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5.0, 15.0, 5.0}};
    axis.originPoint = false;
    ASSERT_TRUE(host.AddAxisSystem(part, set, axis).made);

    // The note hangs on the result point, so it reads back at (3.5, -4.25, 6.0) in red with font
    // size 2.5.
    host.AddNote(shown.annotationSet, shown.annotationView,
                 NoteMark{result, "PT1", "System", 2.5, true, verolin::Rgb{255, 0, 0}});
  }

  // A deviation line with its end point, both in the line's colour.
  void DrawLine(GeometricSetHandle set, const Vec3& from, const Vec3& to, verolin::Rgb colour) {
    DeviationLineMark line;
    line.footMm = from;
    line.endMm = to;
    line.colour = colour;
    line.width = 3;
    // ASSERT in a void helper returns only from the helper; the calling test goes on but is marked
    // failed.
    ASSERT_TRUE(host.DrawDeviationLine(set, line).lineMade);
  }
  void TearDown() override { fs::remove_all(folder); }

  struct Reopened {
    DocumentHandle doc;
    PartHandle part;
    ShapesHandle shapes;
  };
  // Opens the file as a further document on the same host and finds its Verolin set; the fixture's
  // own document stays open.
  Reopened Reopen(const fs::path& path) {
    Reopened r;
    r.doc = host.OpenDocument(path.string());
    r.part = host.Describe(r.doc, false, false).part;
    r.shapes = host.GetShapes(host.FindGeometricSet(r.part, "Verolin"));
    return r;
  }

  // What STEP and engine documents both keep.
  // `addedPoints`: points a test added after the fixture's, which come before its line.
  void ExpectSharedContent(const Reopened& r, int addedPoints = 0, int addedLines = 0) {
    struct Expected {
      std::string name;
      int type;
      bool shown;
      std::optional<Rgb> colour;
    } expected[] = {
        {"Surface.1", 5, true, Rgb{10, 20, 30}}, {"ｻｰﾌｪｽ.2", 5, false, Rgb{200, 100, 50}},
        {"Line.1", 3, true, Rgb{0, 128, 0}},     {"Point.1", 1, true, std::nullopt},
        {"Point.2", 1, true, Rgb{50, 255, 255}}, {"Point.4", 1, true, Rgb{60, 255, 130}},
        {"Line.3", 3, true, Rgb{60, 255, 130}},
    };
    // The fixture leaves seven shapes: the four given plus Point.2, Point.4 and Line.3, while
    // Point.3 and Line.2 are not among them. Added points come before Line.3, so it moves from
    // index 7 to 7 + addedPoints: with 80 points and 40 lines it is 87 of 127.
    ASSERT_EQ(host.ShapeCount(r.shapes), 7 + addedPoints + addedLines);
    for (int i = 1; i <= 7; ++i) {
      const Expected& e = expected[i - 1];
      SCOPED_TRACE(e.name);
      const ElementHandle shape = host.ShapeAt(r.shapes, i < 7 ? i : i + addedPoints);
      EXPECT_EQ(host.RecordOf(shape).name, e.name);
      EXPECT_EQ(static_cast<int>(host.RecordOf(shape).geometry.type), e.type);
      EXPECT_EQ(host.RecordOf(shape).shown, e.shown);
      EXPECT_EQ(host.RecordOf(shape).colour, e.colour);
    }
    EXPECT_TRUE(Vec3Near(PointOf(host, host.ShapeAt(r.shapes, "Line.1")), {1.5, 2.5, -3.0}, 1e-9));
    EXPECT_TRUE(Vec3Near(DirectionOf(host, host.ShapeAt(r.shapes, "Line.1")), {0, 0, 1}, 1e-12));
    EXPECT_TRUE(
        Vec3Near(PointOf(host, host.ShapeAt(r.shapes, "Point.2")), {3.5, -4.25, 6.0}, 1e-9));

    // Index 0 is the default axis system at the origin, index 1 the added one, which stays current
    // after reading.
    const auto systems = AxisSystemsOf(host, r.doc);
    ASSERT_EQ(systems.size(), 2U);
    EXPECT_FALSE(systems[0].current);
    EXPECT_TRUE(systems[1].current);
    const AxisFrame added = FrameOf(systems[1]);
    EXPECT_TRUE(Vec3Near(added.axisOrigin, {5.0, 15.0, 5.0}, 1e-9));
    EXPECT_TRUE(Vec3Near(added.axisVecX, {0, 1, 0}, 1e-12));
    EXPECT_TRUE(Vec3Near(added.axisVecY, {-1, 0, 0}, 1e-12));
    EXPECT_TRUE(Vec3Near(added.axisVecZ, {0, 0, 1}, 1e-12));
    EXPECT_TRUE(Vec3Near(FrameOf(systems[0]).axisOrigin, {0, 0, 0}, 1e-12));
  }

  fs::path folder;
  PlaneFixture plane;
  OcctCadHost host{"Millimeter"};
  DocumentHandle doc;
};

TEST_F(RoundTrip, StepKeepsNamesColoursVisibilityAndAxisSystems) {
  // Every name is written as STEP, whatever the extension or its case; each reopened document is
  // closed so they do not pile up.
  for (const char* name : {"result.step", "result.stp", "RESULT.STEP"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder / name;
    EXPECT_TRUE(host.SaveAs(doc, path.string()).made);
    const Reopened r = Reopen(path);
    ExpectSharedContent(r);
    EXPECT_TRUE(host.Close(r.doc).made);
  }
}

// Points read from STEP come wrapped in compounds; saved again they must stay points with their
// colours (a result model is often the input model of the next run).
TEST_F(RoundTrip, StepSavedAgainAfterReadingKeepsEverything) {
  const fs::path once = folder / "once.step", twice = folder / "twice.step";
  EXPECT_TRUE(host.SaveAs(doc, once.string()).made);
  const Reopened first = Reopen(once);
  // Saved from the document read from once.step, not from the fixture's, so anything lost in
  // reading would show in twice.step.
  EXPECT_TRUE(host.SaveAs(first.doc, twice.string()).made);
  const Reopened r = Reopen(twice);
  ExpectSharedContent(r);
  // In STEP the note comes back as a point in a set Annotation Set.1, named by the note's text and
  // carrying its colour.
  const ShapesHandle notes = host.GetShapes(host.FindGeometricSet(r.part, "Annotation Set.1"));
  ASSERT_EQ(host.ShapeCount(notes), 1);
  EXPECT_EQ(host.RecordOf(host.ShapeAt(notes, 1)).name, "PT1");
  EXPECT_TRUE(Vec3Near(PointOf(host, host.ShapeAt(notes, 1)), {3.5, -4.25, 6.0}, 1e-9));
  EXPECT_EQ(host.RecordOf(host.ShapeAt(notes, 1)).colour, (Rgb{255, 0, 0}));
}

int StepProductCount(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  int count = 0;
  // Counts PRODUCT entities line by line, relying on the writer putting each entity on its own
  // line.
  for (std::string line; std::getline(in, line);) {
    if (line.find("= PRODUCT(") != std::string::npos) ++count;
  }
  return count;
}

// The marks of a set share one part per kind, however many there are; each keeps its name,
// colour and place, also when the result model is read and saved again.
TEST_F(RoundTrip, StepHoldsTheMarksOfASetInOnePartPerKind) {
  const fs::path few = folder / "few.step", many = folder / "many.step",
                 again = folder / "again.step";
  EXPECT_TRUE(host.SaveAs(doc, few.string()).made);
  const PartHandle part = host.Describe(doc, false, false).part;
  const GeometricSetHandle set = host.FindGeometricSet(part, "Verolin");
  constexpr int kMore = 40;
  for (int i = 0; i < kMore; ++i) {
    const double x = 0.25 * i;
    const ElementHandle a = host.PlaceResultPoint(set, {x, 1.0, 2.0}).point;
    host.StyleResultPoint(a, {verolin::Rgb{i, 2 * i, 255 - i}, 5});
    // Each iteration adds a result point and a deviation line, 40 of each in all, yet the product
    // count must equal that of the file with the fixture's marks only.
    DrawLine(set, {x, 1.0, 2.0}, {x, 1.0, 5.5}, verolin::Rgb{255 - i, i, 3 * i});
  }
  EXPECT_TRUE(host.SaveAs(doc, many.string()).made);
  EXPECT_EQ(StepProductCount(many), StepProductCount(few));

  const auto expectMarks = [&](const Reopened& r) {
    ExpectSharedContent(r, 2 * kMore, kMore);
    // The set's points, then its lines, each in creation order.
    for (int i = 0; i < kMore; ++i) {
      SCOPED_TRACE(i);
      // After the 6 fixture points, iteration i has a at 7 + 2i and b at 8 + 2i, Line.3 is at 87
      // and the new lines follow at 88 + i. Names advance by 3 points and 2 lines per iteration: i
      // = 0 gives Point.5 for the result, Point.7 for the end and Line.5, and Point.6 and Line.4
      // go to the foot point and construction line.
      const ElementHandle a = host.ShapeAt(r.shapes, 7 + 2 * i);
      const ElementHandle b = host.ShapeAt(r.shapes, 8 + 2 * i);
      const ElementHandle line = host.ShapeAt(r.shapes, 8 + 2 * kMore + i);
      // Each line's foot point and construction line took a name of their own.
      EXPECT_EQ(host.RecordOf(a).name, "Point." + std::to_string(5 + 3 * i));
      EXPECT_EQ(host.RecordOf(b).name, "Point." + std::to_string(7 + 3 * i));
      EXPECT_EQ(host.RecordOf(line).name, "Line." + std::to_string(5 + 2 * i));
      EXPECT_TRUE(Vec3Near(PointOf(host, a), {0.25 * i, 1.0, 2.0}, 1e-9));
      EXPECT_TRUE(Vec3Near(PointOf(host, b), {0.25 * i, 1.0, 5.5}, 1e-9));
      EXPECT_TRUE(Vec3Near(PointOf(host, line), {0.25 * i, 1.0, 2.0}, 1e-9));
      EXPECT_TRUE(Vec3Near(DirectionOf(host, line), {0.0, 0.0, 1.0}, 1e-12));
      // The line runs from z = 2.0 to 5.5, so its length is 3.5 and its direction +Z.
      EXPECT_NEAR(host.RecordOf(line).geometry.length, 3.5, 1e-9);
      EXPECT_EQ(host.RecordOf(line).geometry.type, GeometryType::kLine);
      EXPECT_EQ(host.RecordOf(a).colour, (Rgb{i, 2 * i, 255 - i}));
      EXPECT_EQ(host.RecordOf(b).colour, (Rgb{255 - i, i, 3 * i}));
      EXPECT_EQ(host.RecordOf(line).colour, (Rgb{255 - i, i, 3 * i}));
    }
  };
  const Reopened r = Reopen(many);
  expectMarks(r);
  // Saving the reopened model again must not split the marks over more products either.
  EXPECT_TRUE(host.SaveAs(r.doc, again.string()).made);
  EXPECT_EQ(StepProductCount(again), StepProductCount(few));
  expectMarks(Reopen(again));
}

TEST_F(RoundTrip, StepWritesAnnotationsAsNamedColouredPoints) {
  const fs::path path = folder / "annotated.step";
  EXPECT_TRUE(host.SaveAs(doc, path.string()).made);
  const Reopened r = Reopen(path);
  const ShapesHandle notes = host.GetShapes(host.FindGeometricSet(r.part, "Annotation Set.1"));
  ASSERT_EQ(host.ShapeCount(notes), 1);
  const ElementHandle note = host.ShapeAt(notes, 1);
  EXPECT_EQ(host.RecordOf(note).name, "PT1");
  EXPECT_TRUE(Vec3Near(PointOf(host, note), {3.5, -4.25, 6.0}, 1e-9));
  EXPECT_EQ(host.RecordOf(note).colour, (Rgb{255, 0, 0}));
}

TEST_F(RoundTrip, EngineDocumentKeepsEverything) {
  const fs::path path = folder / "result.xbf";
  EXPECT_TRUE(host.SaveAs(doc, path.string()).made);
  const Reopened r = Reopen(path);
  ExpectSharedContent(r);

  // The .xbf document keeps what STEP does not: element kinds, the point symbol, line type and
  // width, and the full annotation record.
  const ElementRecord& result = host.RecordOf(host.ShapeAt(r.shapes, "Point.2"));
  EXPECT_EQ(result.kind, ElementKind::kPointXYZ);
  EXPECT_EQ(result.pointSymbol, 5);
  const ElementRecord& line = host.RecordOf(host.ShapeAt(r.shapes, "Line.3"));
  EXPECT_EQ(line.kind, ElementKind::kDatumLine);
  EXPECT_EQ(line.lineType, 1);
  EXPECT_EQ(line.lineWidth, 3);

  const Model& model = host.ModelOf(r.doc);
  ASSERT_EQ(model.annotations.size(), 1u);
  const AnnotationRecord& note = model.annotations.begin()->second;
  EXPECT_EQ(note.text, "PT1");
  EXPECT_TRUE(
      Vec3Near({note.anchor.X(), note.anchor.Y(), note.anchor.Z()}, {3.5, -4.25, 6.0}, 0.0));
  EXPECT_EQ(note.leaders, 1);
  EXPECT_DOUBLE_EQ(note.textX, 3.5);
  EXPECT_DOUBLE_EQ(note.fontSize, 2.5);
  EXPECT_TRUE(note.inView);
  EXPECT_EQ(note.colour, (Rgb{255, 0, 0}));
  // inWorkObject is the id of the current axis system, here the added one, named Axis System.1.
  ASSERT_NE(model.inWorkObject, 0u);
  EXPECT_EQ(model.axisSystems.at(model.inWorkObject).name, "Axis System.1");
  // Engine documents hold no axis markers or annotation points among the shapes.
  EXPECT_THROW(host.FindGeometricSet(r.part, "Annotation Set.1"), HostError);
}

TEST_F(RoundTrip, SavingReplacesTheFileAndLeavesNoTemporaryFile) {
  const fs::path path = folder / "result.step";
  // A file already at the target is replaced by the save.
  WriteText(path, "old content");
  EXPECT_TRUE(host.SaveAs(doc, path.string()).made);
  EXPECT_GT(fs::file_size(path), 1000u);
  // The folder holds only the saved file, so the save left nothing else behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

struct TreeEntry {
  int depth;
  std::string name;
  bool shown;
  std::optional<Rgb> colour;
  // Defaulted equality lets ASSERT_EQ compare whole trees, and operator<< prints each entry
  // indented by 2 × depth spaces, with (r,g,b) when it has a colour, so a failed comparison shows
  // readable trees.
  friend bool operator==(const TreeEntry&, const TreeEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const TreeEntry& e) {
    os << std::string(2 * e.depth, ' ') << e.name << (e.shown ? " shown" : " hidden");
    if (e.colour) os << " (" << e.colour->r << ',' << e.colour->g << ',' << e.colour->b << ')';
    return os;
  }
};

void CollectTree(const Model& model, const std::vector<std::uint64_t>& ids, int depth,
                 std::vector<TreeEntry>& out) {
  // Pre-order: each element, then its children one level deeper; at() throws if an id names no
  // element.
  for (std::uint64_t id : ids) {
    const ElementRecord& e = model.elements.at(id);
    out.push_back({depth, e.name, e.shown, e.colour});
    CollectTree(model, e.children, depth + 1, out);
  }
}

// The model's elements, depth first in document order.
std::vector<TreeEntry> TreeOf(const Model& model) {
  std::vector<TreeEntry> tree;
  CollectTree(model, model.roots, 0, tree);
  return tree;
}

// Hidden elements without a colour of their own, as a user's model may hold them and a run saves
// it as its result model: OCCT's STEP writer crashed on them (and on any hidden group), dropped a
// hidden point's visibility and made a hidden top-level part white. They read back hidden, by
// their names and without a colour, beside hidden ones with a colour, also after a second save.
TEST(StepVisibility, HiddenElementsKeepNamesVisibilityAndColours) {
  const fs::path folder = FreshFolder("hidden");
  auto model = MakeModelWithSet(
      "Part1", "Verolin",
      {{"Surface.1", PlaneFixture().Face(), true, std::nullopt},
       {"Surface.2", PlaneFixture{.u0 = -5, .u1 = 5}.Face(), false, std::nullopt},
       {"Surface.3", PlaneFixture{.u0 = 40, .u1 = 50}.Face(), false, Rgb{200, 100, 50}},
       {"Line.1", LineEdge(gp_Pnt(1.5, 2.5, -3.0), gp_Pnt(1.5, 2.5, 37.0)), false, std::nullopt},
       {"Point.1", Vertex(gp_Pnt(-7.25, 8.5, 0.125)), false, std::nullopt},
       {"Point.2", Vertex(gp_Pnt(3.5, -4.25, 6.0)), false, Rgb{50, 255, 255}}});
  // Groups are added under the set by its id.
  const std::uint64_t set = FindElementByName(*model, "Verolin");
  // A hidden group whose members are shown, and a shown group with a hidden member.
  const std::uint64_t hiddenGroup = AddAssemblyTo(*model, set, "Group.1");
  // The group's shown flag is set in its record directly; the members added next keep their own
  // flags.
  model->elements.at(hiddenGroup).shown = false;
  AddShapeTo(*model, hiddenGroup, {"Surface.4", PlaneFixture{.u0 = 60, .u1 = 70}.Face(), true, {}});
  AddShapeTo(*model, hiddenGroup,
             {"Surface.5", PlaneFixture{.u0 = 80, .u1 = 90}.Face(), true, Rgb{0, 128, 0}});
  const std::uint64_t shownGroup = AddAssemblyTo(*model, set, "Group.2");
  AddShapeTo(*model, shownGroup, {"Surface.6", PlaneFixture{.v0 = 30, .v1 = 40}.Face(), false, {}});
  // A hidden part beside the top-level assembly.
  ElementRecord loose;
  loose.name = loose.productName = "Bracket";
  loose.geometry = ClassifyShape(PlaneFixture{.v0 = 50, .v1 = 60}.Face());
  loose.shown = false;
  // A second root beside Part1: a hidden plane with no colour.
  model->roots.push_back(AddElement(*model, std::move(loose)));

  const std::vector<TreeEntry> expected = {
      {0, "Part1", true, std::nullopt},           {1, "Verolin", true, std::nullopt},
      {2, "Surface.1", true, std::nullopt},       {2, "Surface.2", false, std::nullopt},
      {2, "Surface.3", false, Rgb{200, 100, 50}}, {2, "Line.1", false, std::nullopt},
      {2, "Point.1", false, std::nullopt},        {2, "Point.2", false, Rgb{50, 255, 255}},
      {2, "Group.1", false, std::nullopt},        {3, "Surface.4", true, std::nullopt},
      {3, "Surface.5", true, Rgb{0, 128, 0}},     {2, "Group.2", true, std::nullopt},
      {3, "Surface.6", false, std::nullopt},      {0, "Bracket", false, std::nullopt},
  };
  // Checked before writing, so a later mismatch comes from the STEP round trip and not from how
  // the model was built.
  ASSERT_EQ(TreeOf(*model), expected);

  const fs::path once = folder / "hidden.step", twice = folder / "hidden-again.step";
  // The model read back is written again, so the second read checks what survives a model that
  // itself came from STEP.
  WriteModelFile(*model, once.string());
  const std::unique_ptr<Model> first = ReadModelFile(once.string());
  WriteModelFile(*first, twice.string());
  const std::unique_ptr<Model> second = ReadModelFile(twice.string());
  EXPECT_EQ(TreeOf(*first), expected);
  EXPECT_EQ(TreeOf(*second), expected);
  fs::remove_all(folder);
}

// A STEP file as another program might write it: a component without instance name (or with
// the name OCCT makes up for one), and a set that is a single part whose faces carry the names
// (OCCT keeps no name of a curve set).
TEST(ForeignStep, UnnamedInstancesShowProductNamesAndAPartCanBeTheSet) {
  const fs::path folder = FreshFolder("foreign");
  // Both ways a foreign writer may leave an instance: without a name, or with the name OCCT
  // generates when auto-naming is on.
  for (const bool autoNamed : {false, true}) {
    SCOPED_TRACE(autoNamed ? "instance named =>[entry]" : "instance without name");
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    // Auto-naming is a process-wide setting of the shape tool, so it is switched off again right
    // after the assembly is built.
    XCAFDoc_ShapeTool::SetAutoNaming(autoNamed);
    const TopoDS_Shape face = PlaneFixture().Face();
    const TopoDS_Shape line = LineEdge(gp_Pnt(1, 2, 3), gp_Pnt(1, 2, 13));
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, face);
    builder.Add(compound, line);
    const TDF_Label assembly = tool->NewShape();
    TDataStd_Name::Set(assembly, "Product1");
    // The compound is added as one shape, not expanded into an assembly; its face and line become
    // named sub-shapes.
    const TDF_Label set = tool->AddShape(compound, false);
    TDataStd_Name::Set(set, "Verolin");
    TDataStd_Name::Set(tool->AddSubShape(set, face), "Surface.1");
    TDataStd_Name::Set(tool->AddSubShape(set, line), "Line.1");
    tool->AddComponent(assembly, set, TopLoc_Location());
    tool->UpdateAssemblies();
    XCAFDoc_ShapeTool::SetAutoNaming(false);
    STEPCAFControl_Writer writer;
    // Interface_Static is global to the process; writing sub-shape names is switched on for this
    // transfer only.
    Interface_Static::SetIVal("write.stepcaf.subshapes.name", 1);
    ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs));
    Interface_Static::SetIVal("write.stepcaf.subshapes.name", 0);
    const fs::path path = folder / "foreign.step";
    ASSERT_EQ(writer.Write(path.string().c_str()), IFSelect_RetDone);
    XCAFApp_Application::GetApplication()->Close(doc);

    OcctCadHost host{"Millimeter"};
    const DocumentHandle opened = host.OpenDocument(path.string());
    const Model& model = host.ModelOf(opened);
    // One root, the Product1 assembly, whose unnamed or auto-named instance reads back under its
    // product's name, Verolin.
    ASSERT_EQ(model.roots.size(), 1u);
    const ElementRecord& root = model.elements.at(model.roots[0]);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(model.elements.at(root.children[0]).name, "Verolin");
    const PartHandle part = host.Describe(opened, false, false).part;
    const ShapesHandle shapes = host.GetShapes(host.FindGeometricSet(part, "Verolin"));
    ASSERT_EQ(host.ShapeCount(shapes), 2);
    EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, 1)).name, "Surface.1");
    EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, 1)).geometry.type, GeometryType::kSurface);
    // The line's name is not read back, so it falls back to Shape.2, its position in the set,
    // while the face keeps Surface.1.
    EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, 2)).name, "Shape.2");
    EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, 2)).geometry.type, GeometryType::kLine);
    EXPECT_TRUE(Vec3Near(PointOf(host, host.ShapeAt(shapes, 2)), {1, 2, 3}, 1e-9));
  }
  fs::remove_all(folder);
}

// A model as FreeCAD writes a part compound: the set "Verolin" is one body (here a box with a
// cylinder on top) whose faces carry no names. Each face is a surface "Surface.<n>", in face
// order, shown unless the body is hidden.
TEST(ForeignStep, AnUnnamedBodyGivesOneSurfacePerFace) {
  const fs::path folder = FreshFolder("body");
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "body hidden" : "body shown");
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) tool = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    TopoDS_Compound body;
    BRep_Builder builder;
    builder.MakeCompound(body);
    // Box and cylinder go in as two solids of one compound, so the set has 6 + 3 faces: the
    // cylinder's side, top and bottom.
    builder.Add(body, BRepPrimAPI_MakeBox(40.0, 30.0, 20.0).Shape());
    builder.Add(body,
                BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 15, 20), gp::DZ()), 5.0, 10.0).Shape());
    const TDF_Label set = tool->AddShape(body, false);
    TDataStd_Name::Set(set, "Verolin");
    // Visibility is set on the set's label only, not on its faces.
    if (hidden) XCAFDoc_DocumentTool::ColorTool(doc->Main())->SetVisibility(set, false);
    STEPCAFControl_Writer writer;
    ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs));
    const fs::path path = folder / (hidden ? "hidden.step" : "shown.step");
    ASSERT_EQ(writer.Write(path.string().c_str()), IFSelect_RetDone);
    XCAFApp_Application::GetApplication()->Close(doc);

    OcctCadHost host{"Millimeter"};
    const DocumentHandle opened = host.OpenDocument(path.string());
    const ShapesHandle shapes =
        host.GetShapes(host.FindGeometricSet(host.Describe(opened, false, false).part, "Verolin"));
    // Six faces of the box, three of the cylinder.
    ASSERT_EQ(host.ShapeCount(shapes), 9);
    const Model& model = host.ModelOf(opened);
    for (int i = 1; i <= 9; ++i) {
      const ElementHandle face = host.ShapeAt(shapes, i);
      EXPECT_EQ(host.RecordOf(face).name, "Surface." + std::to_string(i));
      // Looking a face up by its generated name finds the same record as looking it up by index.
      EXPECT_EQ(host.RecordOf(host.ShapeAt(shapes, "Surface." + std::to_string(i))).name,
                host.RecordOf(face).name);
      const ElementRecord* e = model.Find(FindElementByName(model, host.RecordOf(face).name));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->geometry.shape.ShapeType(), TopAbs_FACE);
      // Each face takes the body's visibility.
      EXPECT_EQ(e->shown, !hidden);
    }
  }
  fs::remove_all(folder);
}

// Without a top-level assembly the axis systems travel in an assembly of their own, which is
// gone again when the file is read.
TEST(ForeignStep, AxisSystemsOfAModelWithoutAssembly) {
  const fs::path folder = FreshFolder("no-assembly");
  auto model = std::make_unique<Model>();
  ElementRecord part;
  part.name = part.productName = "Bracket";
  part.geometry = ClassifyShape(PlaneFixture().Face());
  model->roots.push_back(AddElement(*model, std::move(part)));
  OcctCadHost host{"Millimeter"};
  const DocumentHandle doc = host.AdoptModel(std::move(model));
  AxisSystemMark axis;
  axis.frameMm = AxisFrame{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5, -2.5, 4.0}};
  axis.originPoint = false;
  // An empty GeometricSetHandle adds the axis system to the part without a set.
  ASSERT_TRUE(
      host.AddAxisSystem(host.Describe(doc, false, false).part, GeometricSetHandle{}, axis).made);
  const fs::path path = folder / "bracket.step";
  EXPECT_TRUE(host.SaveAs(doc, path.string()).made);

  const DocumentHandle back = host.OpenDocument(path.string());
  const Model& read = host.ModelOf(back);
  // The assembly that carried the axis systems does not come back as a root: only Bracket remains.
  ASSERT_EQ(read.roots.size(), 1u);
  EXPECT_EQ(read.elements.at(read.roots[0]).name, "Bracket");
  const auto systems = AxisSystemsOf(host, back);
  ASSERT_EQ(systems.size(), 2U);
  // The highest entry of axisSystems is the added one, current after reading, with origin (1.5,
  // -2.5, 4.0).
  EXPECT_EQ(read.axisSystems.rbegin()->second.name, "Axis System.1");
  EXPECT_TRUE(systems[1].current);
  EXPECT_TRUE(Vec3Near(FrameOf(systems[1]).axisOrigin, {1.5, -2.5, 4.0}, 1e-9));
  fs::remove_all(folder);
}

TEST(ModelFileErrors, OpeningBadFilesFailsWithAClearError) {
  const fs::path folder = FreshFolder("open-errors");
  WriteText(folder / "text.step", "This is a shopping list, not a model.\n");
  // 4096 identical bytes with the .xbf extension, read as an engine document.
  WriteText(folder / "garbage.xbf", std::string(4096, '\x5a'));
  WriteText(folder / "model.igs", "anything");
  WriteText(folder / "broken.step",
            "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=NONSENSE((;\nENDSEC;\nEND-ISO-10303-21;\n");
  fs::create_directory(folder / "folder.step");
  // A FIFO named like a STEP file: it must be refused as not a regular file instead of read, since
  // a read could wait for a writer.
  ASSERT_EQ(::mkfifo((folder / "fifo.step").c_str(), 0600), 0);
  {
    // Written by a host in its own scope, which ends before the file is read.
    OcctCadHost host{"Millimeter"};
    const DocumentHandle doc = host.AdoptModel(
        MakeModelWithSet("Part1", "Verolin", {{"Surface.1", PlaneFixture().Face(), true, {}}}));
    EXPECT_TRUE(host.SaveAs(doc, (folder / "full.step").string()).made);
  }
  std::ifstream in(folder / "full.step", std::ios::binary);
  const std::string full((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first half of a valid file lacks the closing END-ISO-10303-21; line, so it is reported as
  // incomplete.
  WriteText(folder / "truncated.step", full.substr(0, full.size() / 2));

  const auto p = [&](const char* name) { return (folder / name).string(); };
  struct Case {
    const char* name;
    std::string path;
    std::string description;
    // System errors carry their errno value (ENOENT, EISDIR); the others carry the engine's own
    // codes.
    long code;
  } cases[] = {
      {"missing file", p("missing.step"),
       "Cannot open the model \"" + p("missing.step") + "\": No such file or directory", ENOENT},
      {"folder", p("folder.step"),
       "Cannot open the model \"" + p("folder.step") + "\": Is a directory", EISDIR},
      {"FIFO", p("fifo.step"),
       "Cannot open the model \"" + p("fifo.step") + "\": it is not a regular file",
       kErrorNotAModel},
      {"not a model", p("text.step"), "The file \"" + p("text.step") + "\" is not a STEP model",
       kErrorNotAModel},
      {"truncated STEP", p("truncated.step"),
       "The STEP model \"" + p("truncated.step") +
           "\" is incomplete (it does not end with END-ISO-10303-21;)",
       kErrorNotAModel},
      {"unknown extension", p("model.igs"),
       "Cannot open \"" + p("model.igs") + "\": models are read from .step, .stp and .xbf files",
       kErrorUnsupportedFormat},
  };
  OcctCadHost host{"Millimeter"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = ErrorOf([&] { host.OpenDocument(c.path); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description(), c.description);
    EXPECT_EQ(error->code(), c.code);
  }
  // Whatever OCCT makes of them, these are errors and never crashes.
  for (const char* name : {"garbage.xbf", "broken.step"}) {
    SCOPED_TRACE(name);
    const auto error = ErrorOf([&] { host.OpenDocument(p(name)); });
    ASSERT_TRUE(error.has_value());
    // Only the code is pinned, since the message depends on how OCCT's readers fail.
    EXPECT_EQ(error->code(), kErrorNotAModel);
  }
  // The full file still opens.
  EXPECT_NO_THROW(host.OpenDocument(p("full.step")));
  fs::remove_all(folder);
}

// The failure a save reports, or none.
std::optional<HostError> SaveFailure(OcctCadHost& host, DocumentHandle doc,
                                     const std::string& path) {
  const MarkOutcome saved = host.SaveAs(doc, path);
  // A save with no failure returns nullopt without checking made; with failures, made must be
  // false and the first failure becomes the error.
  if (saved.failures.empty()) return std::nullopt;
  EXPECT_FALSE(saved.made);
  return saved.failures.front().AsError();
}

TEST(ModelFileErrors, SavingWhereItCannotBeDoneFails) {
  const fs::path folder = FreshFolder("save-errors");
  WriteText(folder / "plain-file", "x");
  OcctCadHost host{"Millimeter"};
  const DocumentHandle doc = host.AdoptModel(
      MakeModelWithSet("Part1", "Verolin", {{"Surface.1", PlaneFixture().Face(), true, {}}}));
  const auto p = [&](const std::string& name) { return (folder / name).string(); };
  struct Case {
    const char* name;
    std::string path;
    std::string description;
    long code;
  } cases[] = {
      {"unknown extension", p("out.dwg"),
       "Cannot save the model as \"" + p("out.dwg") +
           "\": models are saved as .step, .stp or .xbf files",
       kErrorUnsupportedFormat},
      {"no extension", p("out"),
       "Cannot save the model as \"" + p("out") +
           "\": models are saved as .step, .stp or .xbf files",
       kErrorUnsupportedFormat},
      {"missing folder", p("nowhere/out.step"),
       "Cannot save the model as \"" + p("nowhere/out.step") + "\": No such file or directory",
       ENOENT},
      {"folder is a file", p("plain-file/out.xbf"),
       "Cannot save the model as \"" + p("plain-file/out.xbf") + "\": Not a directory", ENOTDIR},
  };
  // The extension is checked before the folder: out.dwg fails as unsupported in an existing
  // folder, and a path through the regular file plain-file fails with ENOTDIR.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = SaveFailure(host, doc, c.path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description(), c.description);
    EXPECT_EQ(error->code(), c.code);
  }
  if (::geteuid() != 0) {  // permissions do not bind the superuser
    fs::create_directory(folder / "locked");
    // Read and search only, no write, so creating the file inside fails with EACCES.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const auto error = SaveFailure(host, doc, p("locked/out.step"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), EACCES);
    // Write access is given back so that remove_all can delete the folder.
    fs::permissions(folder / "locked", fs::perms::owner_all);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace verolin::occt
