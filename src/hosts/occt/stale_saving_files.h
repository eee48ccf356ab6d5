#pragma once
// A model is saved through a hidden temporary file beside the target, ".NAME.saving-PID.EXT",
// renamed over the target once complete. A save that was killed leaves that file behind.

#include <string>

namespace verolin::occt {

// ".NAME.saving-PID.EXT" for the stem NAME and the extension ".EXT".
std::string SavingFileName(const std::string& stem, long pid, const std::string& extension);

// Removes the temporary files of earlier saves of the same name in `folder` whose process no
// longer runs. Files of living processes (another save under way) and anything that cannot be
// removed are left alone.
void RemoveStaleSavingFiles(const std::string& folder, const std::string& stem,
                            const std::string& extension);

}  // namespace verolin::occt
