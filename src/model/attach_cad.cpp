#include "model/attach_cad.h"

namespace verolin {

void AttachCad(ReferenceModel& model) {
  // A failure is left to Step 4, whose open fails without a ready engine.
  model.Connect();
}

}  // namespace verolin
