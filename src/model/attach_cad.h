#pragma once
// Step 3: attach to the CAD application, else start one.

#include "hosts/cad_host.h"

namespace verolin {

// Reports nothing: when no application could be attached or started, opening the model fails in
// Step 4 with its own message.
void AttachCad(CadHost& cad);

}  // namespace verolin
