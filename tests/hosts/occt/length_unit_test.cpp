/*
 * Checks how the length unit is chosen: an explicit setting overrides the VEROLIN_CAD_LENGTH_UNIT
 * environment value, and only the exact names Millimeter and Inch count. ResolveLengthUnit is
 * tested directly, then through engines made by MakeOcctEngine, whose opened models report the
 * unit.
 */
#include "hosts/occt/length_unit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hosts/host_error.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/make_occt_cad_host.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {

TEST(ResolveLengthUnit, ExplicitSettingWinsOverTheEnvironment) {
  struct Case {
    const char* name;
    std::string setting;
    const char* environment;
    std::string unit;
  } cases[] = {
      {"nothing set", "", nullptr, "Millimeter"},
      {"environment Inch", "", "Inch", "Inch"},
      {"environment other text", "", "inch", "Millimeter"},
      {"environment Millimeter", "", "Millimeter", "Millimeter"},
      {"explicit Inch", "Inch", nullptr, "Inch"},
      {"explicit Millimeter over environment Inch", "Millimeter", "Inch", "Millimeter"},
  };
  // An environment value other than exactly Inch or Millimeter, such as lowercase inch, falls back
  // to Millimeter without error, while an unknown explicit setting throws.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveLengthUnit(c.setting, c.environment), c.unit);
  }
}

TEST(ResolveLengthUnit, UnknownExplicitSettingIsRefused) {
  try {
    ResolveLengthUnit("cm", nullptr);
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description(), "Unknown length unit \"cm\": use Millimeter or Inch");
    EXPECT_EQ(e.code(), kErrorBadArgument);
  }
}

// The engine reports its setting as the run reads it: the unit name an opened model comes with.
TEST(MakeOcctCadHost, ReportsTheLengthUnit) {
  // The variable belongs to the whole process, so its value is saved here and put back after the
  // checks.
  const char* saved = std::getenv("VEROLIN_CAD_LENGTH_UNIT");
  const std::string savedValue = saved != nullptr ? saved : "";
  const std::filesystem::path folder = testing::FreshFolder("length-unit");
  const std::string model = (folder / "part.xbf").string();
  WriteModelFile(*MakeModelWithSet("Part1", "Verolin",
                                   {{"Point.1", testing::Vertex(gp_Pnt(0, 0, 0)), true, {}}}),
                 model);
  const auto unitOf = [&model](const OcctCadHostOptions& options) {
    OpenModelRequest request;
    request.path = model;
    return MakeOcctEngine(options).reference->Open(request).unitName;
  };
  ::setenv("VEROLIN_CAD_LENGTH_UNIT", "Inch", 1);
  // With the variable set, an empty option takes Inch from it, while an explicit Millimeter still
  // wins.
  EXPECT_EQ(unitOf({}), "Inch");
  EXPECT_EQ(unitOf({"Millimeter"}), "Millimeter");
  ::unsetenv("VEROLIN_CAD_LENGTH_UNIT");
  // Unset, the empty option gives Millimeter and an explicit Inch still applies.
  EXPECT_EQ(unitOf({}), "Millimeter");
  EXPECT_EQ(unitOf({"Inch"}), "Inch");
  // Restored only if it was set before; otherwise it stays unset.
  if (saved != nullptr) ::setenv("VEROLIN_CAD_LENGTH_UNIT", savedValue.c_str(), 1);
  // An unknown explicit name fails when the host is made, before any model is opened.
  EXPECT_THROW(MakeOcctCadHost({"inches"}), HostError);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace verolin::occt
