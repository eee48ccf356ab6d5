#pragma once
// Step 3: make the model engine ready (attach to the CAD application, else start one).

#include "hosts/reference_model.h"

namespace verolin {

// Reports nothing: when no application could be attached or started, opening the model fails in
// Step 4 with its own message.
void AttachCad(ReferenceModel& model);

}  // namespace verolin
