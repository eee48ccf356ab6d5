#pragma once
// Zip archives held in memory: a workbook package is read whole and written whole.

#include <string>
#include <vector>

namespace verolin::xlsx {

struct ZipEntry {
  std::string name;  // path inside the archive, '/' separated, no leading '/'
  std::string data;  // uncompressed bytes
};

// All file entries of the archive in its stored order (folder entries are skipped).
// `sourceName` names the archive in error texts. Throws HostError: kBadPackage when the bytes are
// not a readable zip archive, hold more than kMaxPackageEntries entries or an entry that inflates
// to other than its stated size; EFBIG when the stated sizes add up to more than
// kMaxPackageBytes, before anything is inflated.
std::vector<ZipEntry> ReadZipEntries(const std::string& bytes, const std::string& sourceName);

// A deflated zip archive of the entries, in the given order.
std::string WriteZipEntries(const std::vector<ZipEntry>& entries);

}  // namespace verolin::xlsx
