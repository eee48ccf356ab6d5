/*
 * Feeds the OCCT host models that must be refused or cut short, and checks that each fails with
 * the expected HostError while the host stays usable. The HostileModel fixture has the engine
 * write a known model to good.step once. StepText then edits single entities of that text, and the
 * edited copy is written beside it and opened through OpenError. Other tests build files past the
 * range through the engine's own writers, break a style reference, or stop a read through the
 * request's callback. After each refusal no document stays held, and the good file still opens.
 */
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/reader_program.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::CylinderFixture;
using testing::FreeFormFixture;
using testing::FreshFolder;
using testing::LineEdge;
using testing::PlaneFixture;
using testing::Vertex;

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  // Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Returns the error OpenDocument throws, or nullopt when the file opened, in which case the
// document stays held by host.
std::optional<HostError> OpenError(OcctCadHost& host, const fs::path& path) {
  try {
    host.OpenDocument(path.string());
  } catch (const HostError& e) {
    return e;
  }
  return std::nullopt;
}

// Entity by entity editing of a STEP file the engine wrote (one entity starts each line).
struct StepText {
  std::string text;

  // The number of the first entity whose text after "#n = " starts with the pattern.
  int Find(const std::string& pattern) const {
    std::smatch m;
    // The pattern is a regular expression fragment, so callers escape parentheses and dots; 0
    // means no match, which the tests rule out with > 0.
    if (!std::regex_search(text, m, std::regex("\n#(\\d+) = " + pattern))) return 0;
    return std::stoi(m[1]);
  }
  // Offset of the newline that starts entity n's line, or npos when there is none.
  std::size_t At(int n) const { return text.find("\n#" + std::to_string(n) + " = "); }
  // The entity's text after "#n = ", up to its closing semicolon.
  std::string Body(int n) const {
    const std::size_t at = At(n);
    if (at == std::string::npos) return {};
    // The body starts after " = " and runs to the first ';' after it: for "\n#12 =
    // VECTOR('',#13,1.);" it is VECTOR('',#13,1.).
    const std::size_t from = text.find(" = ", at) + 3;
    return text.substr(from, text.find(';', from) - from);
  }
  // The first entity it refers to.
  int FirstReference(int n) const {
    std::smatch m;
    const std::string body = Body(n);
    // The first "#digits" in the body; for B_SPLINE_SURFACE_WITH_KNOTS the test takes this as one
    // of its poles.
    if (!std::regex_search(body, m, std::regex("#(\\d+)"))) return 0;
    return std::stoi(m[1]);
  }
  void Replace(int n, const std::string& body) {
    const std::string old = Body(n);
    ASSERT_FALSE(old.empty()) << "no entity #" << n;
    // Searching from At(n) keeps identical text in an earlier entity from being replaced instead.
    text.replace(text.find(old, At(n)), old.size(), body);
  }
};

// A model with each kind of element a set holds, written by the engine: a free-form face, a
// hidden cylinder (whose style the writer overrides by context), a line and a point.
class HostileModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder for each test, removed again in TearDown.
    folder = FreshFolder("hostile-model");
    good = folder / "good.step";
    EXPECT_TRUE(host.SaveAs(host.AdoptModel(Fixture()), good.string()).made);
    // Releasing the adopted document sets HeldDocumentCount to 0, so the tests can check that
    // refused opens hold nothing.
    host.ReleaseDocuments();
    step.text = ReadText(good);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The defaults give the standard model; tests pass a face with a far pole, or a far point, to
  // build the other files.
  static std::unique_ptr<Model> Fixture(const TopoDS_Shape& freeForm = FreeFormFixture().Face(),
                                        const gp_Pnt& point = gp_Pnt(-7.25, 8.5, 0.125)) {
    return MakeModelWithSet(
        "Part1", "Verolin",
        {{"Surface.1", freeForm, true, Rgb{200, 10, 10}},
         {"Surface.2", CylinderFixture().Face(), false, Rgb{10, 200, 10}},
         {"Line.1", LineEdge(gp_Pnt(1, 2, 3), gp_Pnt(1, 2, 43)), true, std::nullopt},
         {"Point.1", Vertex(point), true, std::nullopt}});
  }
  fs::path Written(const std::string& name, const std::string& text) const {
    WriteText(folder / name, text);
    return folder / name;
  }
  // Start of the message for refusals that are not tied to a STEP entity: it names no entity
  // number, and the offending element follows the colon.
  std::string BeyondRange(const fs::path& path) const {
    return "The model \"" + path.string() +
           "\" holds geometry beyond the engine's range (1e+08 mm): ";
  }

  // Opened models are read in millimetres, the unit the range message names.
  OcctCadHost host{"Millimeter"};
  fs::path folder, good;
  StepText step;
};

TEST_F(HostileModel, StepGeometryBeyondTheRangeIsRefusedNamingItsEntity) {
  // Each target is an entity number in good.step; the assertion prints the whole file if one kind
  // is missing.
  const int pole = step.FirstReference(step.Find("B_SPLINE_SURFACE_WITH_KNOTS\\("));
  const int point = step.Find("CARTESIAN_POINT\\('Point\\.1',");
  const int vector = step.Find("VECTOR\\(");
  const int cylinder = step.Find("CYLINDRICAL_SURFACE\\(");
  ASSERT_TRUE(pole > 0 && point > 0 && vector > 0 && cylinder > 0) << step.text;
  const std::string vectorBody = step.Body(vector);
  const std::string cylinderBody = step.Body(cylinder);
  struct Case {
    const char* name;
    int entity;
    std::string body;  // the entity's new text
    std::string what;  // the value named
  } cases[] = {
      {"B-spline pole", pole, "CARTESIAN_POINT('',(1.E300,-1.E300,0.))",
       "CARTESIAN_POINT coordinate 1e+300"},
      {"point", point, "CARTESIAN_POINT('Point.1',(-7.25,-1.E300,0.125))",
       "CARTESIAN_POINT coordinate -1e+300"},
      {"vector", vector, vectorBody.substr(0, vectorBody.rfind(',') + 1) + "1.E300)",
       "VECTOR magnitude 1e+300"},
      {"cylinder radius", cylinder, cylinderBody.substr(0, cylinderBody.rfind(',') + 1) + "1.E300)",
       "CYLINDRICAL_SURFACE radius 1e+300"},
      {"too large for a number", point, "CARTESIAN_POINT('Point.1',(1.E400,8.5,0.125))",
       "CARTESIAN_POINT coordinate inf"},
      {"at the range", point, "CARTESIAN_POINT('Point.1',(-7.25,8.5,1.E8))",
       "CARTESIAN_POINT coordinate 1e+08"},
  };
  // Each case edits a fresh copy of step, so edits never add up; VECTOR and CYLINDRICAL_SURFACE
  // keep their text up to the last comma and replace only the final argument. 1.E400 overflows a
  // double and is named as inf, and 1.E8 is refused too, so the limit itself is out of range,
  // while 9.9E7 below is read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepText edited = step;
    edited.Replace(c.entity, c.body);
    const fs::path path = Written("edited.step", edited.text);
    const std::optional<HostError> error = OpenError(host, path);
    ASSERT_TRUE(error.has_value());
    // STEP refusals name the edited entity's number, its type and the value found.
    EXPECT_EQ(error->description(),
              "The STEP model \"" + path.string() +
                  "\" holds geometry beyond the engine's range (1e+08 mm) at entity #" +
                  std::to_string(c.entity) + ": " + c.what);
    EXPECT_EQ(error->code(), kErrorNotAModel);
  }
  // None of the refused opens left a document held.
  EXPECT_EQ(host.HeldDocumentCount(), 0U);
  // Far, but inside the range: read as it is.
  StepText far = step;
  far.Replace(point, "CARTESIAN_POINT('Point.1',(-7.25,8.5,9.9E7))");
  const DocumentHandle doc = host.OpenDocument(Written("far.step", far.text).string());
  const ShapesHandle shapes =
      host.GetShapes(host.FindGeometricSet(host.Describe(doc, false, false).part, "Verolin"));
  EXPECT_DOUBLE_EQ(host.RecordOf(host.ShapeAt(shapes, "Point.1")).geometry.point.Z(), 9.9e7);
}

TEST_F(HostileModel, ReadShapesAndPlacesBeyondTheRangeAreRefusedNamingThem) {
  // A free-form face with one pole far out, which only a document can carry to the engine.
  FreeFormFixture freeForm;
  // Copy gives a separate surface, so freeForm's own stays as it was; pole (3, 3) is moved to z =
  // 1e300.
  const auto farSurface = Handle(Geom_BSplineSurface)::DownCast(freeForm.surface->Copy());
  farSurface->SetPole(3, 3, gp_Pnt(10.0, 20.0, 1e300));
  const TopoDS_Shape farFace = BRepBuilderAPI_MakeFace(farSurface, Precision::Confusion()).Shape();
  const fs::path farPole = folder / "far-pole.xbf";
  EXPECT_TRUE(host.SaveAs(host.AdoptModel(Fixture(farFace)), farPole.string()).made);
  // Below the range in the file's inches, beyond it in millimetres.
  const fs::path farPoint = folder / "far-point.step";
  // The point at z = 25.4 × 5e7 = 1.27e9 mm is written as 5e7 inches, under the 1e8 limit, and
  // read back as 1.27e9 mm, over it.
  WriteModelFile(*Fixture(FreeFormFixture().Face(), gp_Pnt(0.0, 0.0, 25.4 * 5e7)),
                 farPoint.string(), WriteOptions{"INCH", ""});
  auto model = Fixture();
  AxisSystemRecord far;
  far.name = "Far Axis";
  far.origin = gp_XYZ(0.0, 1e99, 0.0);
  model->axisSystems.emplace(model->NewId(), far);
  const fs::path farAxis = folder / "far-axis.xbf";
  EXPECT_TRUE(host.SaveAs(host.AdoptModel(std::move(model)), farAxis.string()).made);
  // Releasing the two saved documents clears the count before the refusals are checked.
  host.ReleaseDocuments();

  struct Case {
    fs::path path;
    std::string what;
  } cases[] = {
      {farPole, "\"Part1/Verolin/Surface.1\""},
      {farPoint, "\"Part1/Verolin/Point.1\""},
      {farAxis, "axis system \"Far Axis\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    const std::optional<HostError> error = OpenError(host, c.path);
    ASSERT_TRUE(error.has_value());
    // These refusals name an element by its part/set/name path, or an axis system by its name.
    EXPECT_EQ(error->description(), BeyondRange(c.path) + c.what);
    EXPECT_EQ(error->code(), kErrorNotAModel);
  }
  EXPECT_EQ(host.HeldDocumentCount(), 0U);
}

TEST_F(HostileModel, StepThatCrashesTheReaderIsRefusedAndTheEngineGoesOn) {
  // The style by context that hides the cylinder names a style usage with one character wrong
  // ("X877" for "#877"): OCCT's reader dies on it in-process.
  const int style = step.Find("PRESENTATION_STYLE_BY_CONTEXT\\(");
  const int usage = step.Find("SURFACE_STYLE_USAGE\\(");
  ASSERT_TRUE(style > 0 && usage > 0) << step.text;
  StepText edited = step;
  const std::string body = edited.Body(style);
  // The first argument becomes (X<usage>), a reference whose '#' is replaced; the rest of the body
  // from its last comma is kept.
  edited.Replace(style, "PRESENTATION_STYLE_BY_CONTEXT((X" + std::to_string(usage) + ")" +
                            body.substr(body.rfind(',')));
  const fs::path path = Written("damaged.step", edited.text);
  const std::optional<HostError> error = OpenError(host, path);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code(), kErrorNotAModel);
  // Only the quoted path is required in the message; the rest is not pinned here.
  EXPECT_NE(error->description().find("\"" + path.string() + "\""), std::string::npos)
      << error->description();
  // The good file opens on the same host after the failure and holds the fixture's 4 elements.
  const DocumentHandle doc = host.OpenDocument(good.string());
  const ShapesHandle shapes =
      host.GetShapes(host.FindGeometricSet(host.Describe(doc, false, false).part, "Verolin"));
  EXPECT_EQ(host.ShapeCount(shapes), 4);
}

TEST_F(HostileModel, ReadingStopsWhenAskedAndTheEngineGoesOn) {
  const fs::path document = folder / "good.xbf";
  EXPECT_TRUE(host.SaveAs(host.AdoptModel(Fixture()), document.string()).made);
  host.ReleaseDocuments();
  for (const fs::path& path : {good, document}) {
    SCOPED_TRACE(path.filename().string());
    int asked = 0;
    OpenModelRequest request;
    request.path = path.string();
    // The callback answers true on its second call, so the read goes on past the first question
    // and stops at the second.
    request.stopRequested = [&asked] { return ++asked == 2; };
    const OpenedModel stopped = host.Open(request);
    // The stop comes back as a failure at the document stage with its own code, not as a thrown
    // error.
    ASSERT_EQ(stopped.failedAt, OpenStage::document);
    EXPECT_EQ(stopped.failure.description, "Reading \"" + path.string() + "\" was stopped");
    EXPECT_EQ(stopped.failure.code, kErrorReadStopped);
    // asked is 2, so no question was asked after the stop.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(host.HeldDocumentCount(), 0U);
    // A request without the question is never asked.
    request.stopRequested = {};
    const OpenedModel opened = host.Open(request);
    EXPECT_EQ(opened.failedAt, OpenStage::none);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(host.Close(opened.document).made);
  }
}

}  // namespace
}  // namespace verolin::occt
