/*
 * Both helpers throw HostError; the file variant builds its text from the path and the C library's
 * message for err, and uses err as the code.
 */
#include "hosts/xlsx/xlsx_error.h"

#include <cstring>

#include "hosts/host_error.h"

namespace verolin::xlsx {

void ThrowXlsxError(const std::string& description, long code) {
  throw HostError(description, code);
}

void ThrowFileError(const std::string& path, int err) {
  throw HostError(path + ": " + std::strerror(err), err);
}

}  // namespace verolin::xlsx
