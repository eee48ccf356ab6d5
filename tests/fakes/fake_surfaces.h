#pragma once
// Reference surfaces of the fake model as surface gathering lists them, chosen by name in tests.

#include <string>
#include <vector>

#include "fakes/fake_cad_host.h"
#include "run/run_context.h"

namespace verolin::testing {

// For each name, the first live element of the set bearing it; a name no element bears gives a
// handle the host never issued, so that measuring it fails as a vanished surface would.
inline std::vector<ReferenceSurface> SurfacesNamed(const FakeCadHost& cad,
                                                   const std::vector<std::string>& names) {
  std::vector<ReferenceSurface> out;
  for (const std::string& name : names) {
    ReferenceSurface s;
    s.name = name;
    s.element = ElementHandle{999999};
    for (const FakeElement* e : cad.SetContents()) {
      if (e->name == name) {
        s.element = ElementHandle{e->id};
        s.materialSide = e->surface.materialSide;
        break;
      }
    }
    out.push_back(s);
  }
  return out;
}

// The names of gathered surfaces, in order.
inline std::vector<std::string> NamesOf(const std::vector<ReferenceSurface>& surfaces) {
  std::vector<std::string> names;
  for (const ReferenceSurface& s : surfaces) names.push_back(s.name);
  return names;
}

}  // namespace verolin::testing
