#pragma once
// The results view's scene of a model as the model engine holds it: what is shown of the set
// "Verolin" and the rest of the part, the marks a run made, its notes and the current axis system.

#include "hosts/occt/model.h"
#include "app/result_scene.h"

namespace verolin {

// Throws HostError (naming the set) when the model has no set "Verolin".
ResultScene SceneOfModel(const occt::Model& model);

}  // namespace verolin
