#pragma once
// Errors of the workbook engine. Every failure is a HostError: file errors carry the C library's
// text and errno; the engine's own refusals carry a description and the errno value that fits.

#include <cerrno>
#include <string>

namespace verolin::xlsx {

inline constexpr long kBadRequest = EINVAL;   // a cell, edge, weight, text or handle we cannot use
inline constexpr long kNotFound = ENOENT;     // a worksheet or part that does not exist
inline constexpr long kBadPackage = EBADMSG;  // a template that is not a readable workbook
inline constexpr long kRefused = ENOTSUP;     // a change that would break the workbook

[[noreturn]] void ThrowXlsxError(const std::string& description, long code);

// "<path>: <strerror(err)>" with err as the code.
[[noreturn]] void ThrowFileError(const std::string& path, int err);

}  // namespace verolin::xlsx
