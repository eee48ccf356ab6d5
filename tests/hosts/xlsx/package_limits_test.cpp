// Packages beyond the engine's limits are refused, naming the file, before they are inflated.

#include "hosts/xlsx/package_limits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "hosts/host_error.h"
#include "hosts/xlsx/file_bytes.h"
#include "hosts/xlsx/xlsx_error.h"
#include "hosts/xlsx/xlsx_workbook.h"
#include "hosts/xlsx/zip_archive.h"
#include "xlsx_test_package.h"

namespace verolin::xlsx::testing {
namespace {

constexpr const char* kBlob = "xl/media/blob.bin";

std::vector<ZipEntry> Entries(const Parts& parts) {
  std::vector<ZipEntry> entries;
  for (const auto& [name, data] : parts) entries.push_back({name, data});
  return entries;
}

void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Rewrites the uncompressed size that the local and the central header of `entry` state, as a
// hostile or damaged file may.
std::string WithStatedSize(std::string zip, const std::string& entry, std::uint32_t size) {
  int patched = 0;
  for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
    const bool local = zip.compare(at, 4, "PK\x03\x04") == 0;
    const bool central = zip.compare(at, 4, "PK\x01\x02") == 0;
    if (!local && !central) continue;
    const std::size_t nameAt = at + (local ? 30 : 46);
    const std::size_t lengthAt = at + (local ? 26 : 28);
    const std::size_t nameLength =
        static_cast<unsigned char>(zip[lengthAt]) |
        static_cast<std::size_t>(static_cast<unsigned char>(zip[lengthAt + 1])) << 8;
    if (zip.compare(nameAt, nameLength, entry) != 0 || nameLength != entry.size()) continue;
    PutLittleEndian32(zip, at + (local ? 22 : 24), size);
    ++patched;
  }
  EXPECT_EQ(patched, 2) << "local and central header of " << entry;
  return zip;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Opening the package at `path` fails with a text that starts with the path and holds `part`.
void ExpectRefused(const std::string& path, const std::string& part, long code) {
  try {
    XlsxWorkbook::Open(path);
    ADD_FAILURE() << "opened";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description().rfind(path + ": ", 0), 0U) << e.description();
    EXPECT_NE(e.description().find(part), std::string::npos) << e.description();
    EXPECT_EQ(e.code(), code) << e.description();
  }
}

class PackageLimitsTest : public ::testing::Test {
 protected:
  TempFolder folder;
  const std::string path = folder.File("template.xlsx");
};

TEST_F(PackageLimitsTest, PartsStatedToExpandBeyondTheLimitAreRefusedBeforeInflating) {
  const std::size_t others = [] {
    std::size_t n = 0;
    for (const auto& [name, data] : MinimalWorkbook()) n += data.size();
    return n;
  }();
  struct Case {
    const char* name;
    std::vector<std::size_t> blobs;  // sizes of extra parts of zeros
    bool refused;
  };
  const Case cases[] = {
      {"all parts together exactly at the limit", {kMaxPackageBytes - others}, false},
      {"one part beyond the limit", {kMaxPackageBytes + 1}, true},
      {"each part within, together beyond", {kMaxPackageBytes / 2, kMaxPackageBytes / 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parts parts = MinimalWorkbook();
    for (std::size_t i = 0; i < c.blobs.size(); ++i) {
      parts["xl/media/blob" + std::to_string(i) + ".bin"] = std::string(c.blobs[i], '\0');
    }
    WritePackage(path, parts);
    if (c.refused) {
      ExpectRefused(path, "the parts expand to more than 64 MB, the limit for a workbook", EFBIG);
    } else {
      EXPECT_NO_THROW(XlsxWorkbook::Open(path));
    }
  }
}

TEST_F(PackageLimitsTest, AHeaderClaimingGigabytesIsRefusedWithoutTakingTheMemory) {
  Parts parts = MinimalWorkbook();
  parts[kBlob] = "small";
  WriteBytes(path, WithStatedSize(WriteZipEntries(Entries(parts)), kBlob, 0xFFFFFFF0U));
  ExpectRefused(path, "(xl/media/blob.bin states 4294967280 bytes)", EFBIG);
}

TEST_F(PackageLimitsTest, APartThatInflatesBeyondItsStatedSizeIsRefused) {
  struct Case {
    const char* name;
    std::size_t actual;
  };
  // Inflating stops at the stated size, however far the data would go.
  const Case cases[] = {{"a little more", 1000}, {"beyond the limit", kMaxPackageBytes + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parts parts = MinimalWorkbook();
    parts[kBlob] = std::string(c.actual, 'z');
    WriteBytes(path, WithStatedSize(WriteZipEntries(Entries(parts)), kBlob, 100));
    ExpectRefused(path, "xl/media/blob.bin: expands beyond its stated size of 100 bytes",
                  kBadPackage);
  }
}

TEST_F(PackageLimitsTest, TooManyEntriesAreRefused) {
  const std::size_t parts = MinimalWorkbook().size();
  for (const std::size_t extra : {kMaxPackageEntries - parts, kMaxPackageEntries - parts + 1}) {
    SCOPED_TRACE(extra);
    WritePackage(path, MinimalWorkbook());
    // Empty entries stored, not deflated: deflating ten thousand of them costs a sanitizer build
    // a minute.
    const std::string append =
        "/usr/bin/python3 -c \"import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'a', zipfile.ZIP_STORED) as z:\n"
        "    for i in range(int(sys.argv[2])): z.writestr('xl/media/e%d.bin' % i, b'')\" '" +
        path + "' " + std::to_string(extra);
    ASSERT_EQ(std::system(append.c_str()), 0);
    if (parts + extra <= kMaxPackageEntries) {
      EXPECT_NO_THROW(XlsxWorkbook::Open(path));
    } else {
      ExpectRefused(path, "more than 10000 entries, the limit for a workbook (10001)", kBadPackage);
    }
  }
}

// libzip reads the whole central directory before it tells the count, which takes seconds for a
// million entries: the count the end record states is checked first.
TEST_F(PackageLimitsTest, TheEntryCountOfTheEndRecordIsCheckedBeforeOpening) {
  std::string zip = WriteZipEntries(Entries(MinimalWorkbook()));
  const std::size_t end = zip.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  zip[end + 10] = static_cast<char>(0x60);  // 60000 entries, little-endian
  zip[end + 11] = static_cast<char>(0xEA);
  WriteBytes(path, zip);
  ExpectRefused(path, "more than 10000 entries, the limit for a workbook (60000)", kBadPackage);
}

TEST_F(PackageLimitsTest, AFileLargerThanTheLimitIsNotReadWhole) {
  WriteBytes(path, std::string(kMaxPackageBytes + 1, 'x'));
  ExpectRefused(path, "larger than the limit of 64 MB", EFBIG);
  // The same limit for any file the engine reads.
  ExpectHostError([&] { ReadFileBytes(path, 10); }, path + ": larger than the limit of 10 bytes",
                  EFBIG);
}

}  // namespace
}  // namespace verolin::xlsx::testing
