/*
 * Builds model trees in memory: each added element gets a new id, goes at the end of the roots or
 * of an assembly's children, and has its name noted so names the engine later generates skip past
 * it. MakeModelWithSet chains both adders in a fresh model and gives it an axis system.
 */
#include "hosts/occt/model_builder.h"

namespace verolin::occt {

std::uint64_t AddAssemblyTo(Model& model, std::uint64_t assembly, const std::string& name) {
  ElementRecord e;
  e.name = name;
  e.productName = name;
  e.isAssembly = true;
  const std::uint64_t id = AddElement(model, std::move(e));
  if (assembly == 0) {
    model.roots.push_back(id);
  } else {
    AppendChild(model, assembly, id);
  }
  NoteName(model, name);
  return id;
}

std::uint64_t AddShapeTo(Model& model, std::uint64_t assembly, const ModelShape& shape) {
  ElementRecord e;
  e.name = shape.name;
  e.productName = shape.name;
  e.geometry = ClassifyShape(shape.shape);
  e.shown = shape.shown;
  e.colour = shape.colour;
  const std::uint64_t id = AddElement(model, std::move(e));
  // The shape always goes under an assembly; there is no top-level case as in AddAssemblyTo.
  AppendChild(model, assembly, id);
  NoteName(model, shape.name);
  return id;
}

std::unique_ptr<Model> MakeModelWithSet(const std::string& partName, const std::string& setName,
                                        const std::vector<ModelShape>& shapes) {
  auto model = std::make_unique<Model>();
  const std::uint64_t part = AddAssemblyTo(*model, 0, partName);
  const std::uint64_t set = AddAssemblyTo(*model, part, setName);
  for (const ModelShape& shape : shapes) AddShapeTo(*model, set, shape);
  EnsureAxisSystem(*model);
  return model;
}

}  // namespace verolin::occt
