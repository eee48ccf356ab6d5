#include "hosts/occt/length_unit.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/host_error.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/make_occt_cad_host.h"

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

// The engine reports its setting as the run reads it: controller, magnitude, unit name.
TEST(MakeOcctCadHost, ReportsTheLengthUnit) {
  const char* saved = std::getenv("VEROLIN_CAD_LENGTH_UNIT");
  const std::string savedValue = saved != nullptr ? saved : "";
  const auto unitOf = [](const OcctCadHostOptions& options) {
    auto host = MakeOcctCadHost(options);
    return host
        ->GetMagnitudeValues(host->SettingControllerAt("CATLieUnitsSheetSettingCtrl"), "LENGTH")
        .unitName;
  };
  ::setenv("VEROLIN_CAD_LENGTH_UNIT", "Inch", 1);
  EXPECT_EQ(unitOf({}), "Inch");
  EXPECT_EQ(unitOf({"Millimeter"}), "Millimeter");
  ::unsetenv("VEROLIN_CAD_LENGTH_UNIT");
  EXPECT_EQ(unitOf({}), "Millimeter");
  EXPECT_EQ(unitOf({"Inch"}), "Inch");
  if (saved != nullptr) ::setenv("VEROLIN_CAD_LENGTH_UNIT", savedValue.c_str(), 1);
  EXPECT_THROW(MakeOcctCadHost({"inches"}), HostError);
}

TEST(MakeOcctCadHost, UnknownControllerOrMagnitudeFails) {
  auto host = MakeOcctCadHost({"Millimeter"});
  EXPECT_THROW(host->SettingControllerAt("SomethingElse"), HostError);
  const auto controller = host->SettingControllerAt("CATLieUnitsSheetSettingCtrl");
  EXPECT_THROW(host->GetMagnitudeValues(controller, "ANGLE"), HostError);
}

}  // namespace
}  // namespace verolin::occt
