#include "hosts/xlsx/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "hosts/xlsx/package_limits.h"
#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {
namespace {

struct ZipErrorText {
  zip_error_t error{};
  ZipErrorText() { zip_error_init(&error); }
  ~ZipErrorText() { zip_error_fini(&error); }
  std::string text() { return zip_error_strerror(&error); }
};

struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

struct SourceReleaser {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using Source = std::unique_ptr<zip_source_t, SourceReleaser>;

[[noreturn]] void BadArchive(const std::string& sourceName, const std::string& what) {
  ThrowXlsxError(sourceName + ": " + what, kBadPackage);
}

std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// The largest entry count that any end-of-central-directory record in the archive's tail states
// (its zip64 record where it points to one). libzip reads the whole central directory when it
// opens an archive, which takes seconds and hundreds of megabytes for a million entries; this
// lets such an archive be refused first. libzip's own count is checked after opening as well.
std::uint64_t StatedEntryCount(const std::string& bytes) {
  constexpr std::size_t kRecord = 22;  // without the comment, which is at most 65535 bytes
  constexpr std::size_t kLocator = 20;
  std::uint64_t most = 0;
  if (bytes.size() < kRecord) return most;
  const std::size_t first = bytes.size() > kRecord + 65535 ? bytes.size() - kRecord - 65535 : 0;
  for (std::size_t at = bytes.size() - kRecord + 1; at-- > first;) {
    if (bytes.compare(at, 4, "PK\x05\x06") != 0) continue;
    std::uint64_t count = LittleEndian(bytes, at + 10, 2);
    if (count == 0xFFFF && at >= kLocator && bytes.compare(at - kLocator, 4, "PK\x06\x07") == 0) {
      const std::uint64_t record = LittleEndian(bytes, at - kLocator + 8, 8);
      if (bytes.size() >= 56 && record <= bytes.size() - 56 &&
          bytes.compare(static_cast<std::size_t>(record), 4, "PK\x06\x06") == 0) {
        count = LittleEndian(bytes, static_cast<std::size_t>(record) + 32, 8);
      }
    }
    most = std::max(most, count);
  }
  return most;
}

[[noreturn]] void TooManyEntries(const std::string& sourceName, std::uint64_t count) {
  BadArchive(sourceName, "more than " + std::to_string(kMaxPackageEntries) +
                             " entries, the limit for a workbook (" + std::to_string(count) + ")");
}

std::string ReadEntry(zip_t* za, zip_uint64_t index, const std::string& entryName,
                      zip_uint64_t size, const std::string& sourceName) {
  const auto fail = [&](const std::string& what) {
    BadArchive(sourceName, entryName + ": " + what);
  };
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, index, 0));
  if (!file) fail(zip_strerror(za));
  std::string data(static_cast<std::size_t>(size), '\0');
  zip_uint64_t done = 0;
  while (done < size) {
    const zip_int64_t n = zip_fread(file.get(), data.data() + done, size - done);
    if (n < 0) fail(zip_file_strerror(file.get()));
    if (n == 0) fail("entry shorter than its stated size");
    done += static_cast<zip_uint64_t>(n);
  }
  // The stated size was checked against the limit; more than that is never inflated. Reading to
  // the end also lets libzip check the entry's CRC.
  char extra = 0;
  const zip_int64_t more = zip_fread(file.get(), &extra, 1);
  if (more < 0) fail(zip_file_strerror(file.get()));
  if (more > 0) fail("expands beyond its stated size of " + std::to_string(size) + " bytes");
  return data;
}

}  // namespace

std::vector<ZipEntry> ReadZipEntries(const std::string& bytes, const std::string& sourceName) {
  if (const std::uint64_t stated = StatedEntryCount(bytes); stated > kMaxPackageEntries) {
    TooManyEntries(sourceName, stated);
  }
  ZipErrorText error;
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error.error));
  if (!source) BadArchive(sourceName, error.text());
  Archive za(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error.error));
  if (!za) BadArchive(sourceName, error.text());
  source.release();  // owned by the archive now

  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  if (count < 0) BadArchive(sourceName, zip_strerror(za.get()));
  if (static_cast<zip_uint64_t>(count) > kMaxPackageEntries) {
    TooManyEntries(sourceName, static_cast<std::uint64_t>(count));
  }
  // The stated sizes first: nothing is inflated when they add up beyond the limit.
  struct Stated {
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size;
  };
  std::vector<Stated> files;
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(za.get(), index, ZIP_FL_ENC_GUESS);
    if (name == nullptr) BadArchive(sourceName, zip_strerror(za.get()));
    std::string entryName = name;
    if (entryName.empty() || entryName.back() == '/') continue;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
      BadArchive(sourceName, entryName + ": " + zip_strerror(za.get()));
    }
    if (st.size > kMaxPackageBytes - total) {
      ThrowXlsxError(sourceName + ": the parts expand to more than " + kMaxPackageText +
                         ", the limit for a workbook (" + entryName + " states " +
                         std::to_string(st.size) + " bytes)",
                     EFBIG);
    }
    total += st.size;
    files.push_back({index, std::move(entryName), st.size});
  }

  std::vector<ZipEntry> entries;
  entries.reserve(files.size());
  for (Stated& f : files) {
    std::string data = ReadEntry(za.get(), f.index, f.name, f.size, sourceName);
    entries.push_back({std::move(f.name), std::move(data)});
  }
  return entries;
}

std::string WriteZipEntries(const std::vector<ZipEntry>& entries) {
  ZipErrorText error;
  Source sink(zip_source_buffer_create(nullptr, 0, 0, &error.error));
  if (!sink) ThrowXlsxError("cannot create a zip archive: " + error.text(), ENOMEM);
  Archive za(zip_open_from_source(sink.get(), ZIP_TRUNCATE, &error.error));
  if (!za) ThrowXlsxError("cannot create a zip archive: " + error.text(), ENOMEM);
  // The archive takes over one reference; ours keeps the buffer alive after zip_close.
  zip_source_keep(sink.get());

  for (const ZipEntry& e : entries) {
    zip_source_t* data = zip_source_buffer(za.get(), e.data.data(), e.data.size(), 0);
    if (data == nullptr) ThrowXlsxError("zip: " + std::string(zip_strerror(za.get())), ENOMEM);
    const zip_int64_t index = zip_file_add(za.get(), e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      ThrowXlsxError(e.name + ": " + zip_strerror(za.get()), kBadRequest);
    }
    // The fastest level: saving is part of what the user waits for after every run, and the
    // sheets' XML still packs to a few tenths of its size.
    zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(za.get()) != 0) {
    ThrowXlsxError("zip: " + std::string(zip_strerror(za.get())), EIO);
  }
  za.release();  // zip_close freed it

  if (zip_source_is_deleted(sink.get())) return {};
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(sink.get(), &st) != 0 || zip_source_open(sink.get()) != 0) {
    ThrowXlsxError("zip: " + std::string(zip_error_strerror(zip_source_error(sink.get()))), EIO);
  }
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t n = zip_source_read(sink.get(), bytes.data(), st.size);
  zip_source_close(sink.get());
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
    ThrowXlsxError("zip: " + std::string(zip_error_strerror(zip_source_error(sink.get()))), EIO);
  }
  return bytes;
}

}  // namespace verolin::xlsx
