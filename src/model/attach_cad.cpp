#include "model/attach_cad.h"

#include "hosts/cad_host.h"
#include "hosts/host_error.h"

namespace verolin {

void AttachCad(CadHost& cad) {
  try {
    cad.ConnectCad();
  } catch (const HostError&) {
    // Left to Step 4, whose open fails without an application.
  }
}

}  // namespace verolin
