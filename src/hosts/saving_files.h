#pragma once
// Both engines save through a hidden temporary file beside the target, named
// ".NAME.saving-PID" + TAIL, and rename it over the target once complete. A save that was killed
// leaves that file behind; the process id in its name tells the next save whether it is stale.

#include <string>

namespace verolin {

// ".NAME.saving-PID" + tail. A tail that ends in "XXXXXX" is a mkstemp() template.
std::string SavingFileName(const std::string& name, long pid, const std::string& tail);

// Removes the temporary files in `folder` of earlier saves of `name` with this tail whose process
// no longer runs; where the tail ends in "XXXXXX", those six characters may be any. Files of
// living processes (another save under way) and anything that cannot be removed are left alone.
void RemoveStaleSavingFiles(const std::string& folder, const std::string& name,
                            const std::string& tail);

}  // namespace verolin
