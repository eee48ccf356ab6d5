#pragma once
// The settings menu's switches ("面の法線方向を材料の外側とする", "基準サーフェス: セット内の全ての
// 面"): each kept in its own small file below the application folder, so that the parameter file,
// which other programs read, keeps its layout.

#include <string>

namespace verolin {

// False when the file is missing, unreadable or says anything but "1".
bool ReadSettingFlag(const std::string& file);

// Replaces the file with "1" or "0" and CR LF. Throws HostError when it cannot be written.
void WriteSettingFlag(const std::string& file, bool on);

}  // namespace verolin
