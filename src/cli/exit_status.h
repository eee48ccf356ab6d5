#pragma once
// Exit statuses of verolin-cli, for scripts that run it.

namespace verolin {

inline constexpr int kExitCompleted = 0;   // the run completed and every result file was written
inline constexpr int kExitStopped = 1;     // the run stopped (a stop message, or a cancel)
inline constexpr int kExitInputError = 2;  // an option or an entry was refused; nothing written
inline constexpr int kExitResultNotSaved = 3;  // completed, but a result file could not be written
inline constexpr int kExitBusy = 4;  // another run uses the application folder; nothing written

}  // namespace verolin
