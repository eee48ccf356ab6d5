#pragma once
// Models built in memory (for the example generator and the tests): a top-level part holding a
// geometrical set of named shapes, as a model file would give it.

#include <TopoDS_Shape.hxx>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/occt/model.h"

namespace verolin::occt {

struct ModelShape {
  std::string name;
  TopoDS_Shape shape;  // model coordinates, mm
  bool shown = true;
  std::optional<Rgb> colour;
};

// A model whose top-level assembly `partName` holds the set `setName` with `shapes` in order.
std::unique_ptr<Model> MakeModelWithSet(const std::string& partName, const std::string& setName,
                                        const std::vector<ModelShape>& shapes);

// Adds a loaded shape at the end of an assembly; returns its local id.
std::uint64_t AddShapeTo(Model& model, std::uint64_t assembly, const ModelShape& shape);

// Adds an empty assembly at the end of another (0: at the top level); returns its local id.
std::uint64_t AddAssemblyTo(Model& model, std::uint64_t assembly, const std::string& name);

}  // namespace verolin::occt
