#pragma once
// The shapes of the geometrical set "Verolin" together with those of the sets nested in it, depth
// first in set order: CAD programs group reference geometry in sub-groups (a part inside the
// part), and every shape of such a group belongs to the set. The shapes of a hidden group are
// hidden with it. Each shape is kept as the element's record, never as its name.

#include <string>
#include <vector>

#include "hosts/reference_model.h"
#include "run/run_context.h"

namespace verolin {

struct SetShapes {
  // Every shape that is not itself a set; they point into the ModelObjects listed.
  std::vector<const ReferenceElement*> shapes;
  std::vector<std::string> shownSubsets;   // nested sets whose shapes were taken, in order
  std::vector<std::string> hiddenSubsets;  // nested sets left out with their shapes
};

// Throws the failure that kept the set's elements from being read, as a HostError.
SetShapes ListSetShapes(const ModelObjects& model);

// Log lines naming the nested sets: one per set taken, one per hidden set left out.
void LogSubsets(RunLog& log, const SetShapes& shapes);

// For each gathered element, whether another one bears its name: the rows naming them cannot tell
// them apart, so the log says which positions bear each such name (and, later, which one each
// point was measured against). `kind` is "サーフェス" or "直線".
std::vector<bool> MarkSharedNames(RunLog& log, const std::vector<std::string>& names,
                                  const std::string& kind);

}  // namespace verolin
