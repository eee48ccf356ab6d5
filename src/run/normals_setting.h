#pragma once
// The settings menu's "面の法線方向を材料の外側とする": whether the normals of loose reference
// faces point out of the material. Kept in its own small file below the application folder, so that
// the parameter file, which other programs read, keeps its layout.

#include <string>

namespace verolin {

// False when the file is missing, unreadable or says anything but "1".
bool ReadNormalsOutward(const std::string& file);

// Replaces the file with "1" or "0" and CR LF. Throws HostError when it cannot be written.
void WriteNormalsOutward(const std::string& file, bool outward);

}  // namespace verolin
