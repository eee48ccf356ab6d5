#include "hosts/xlsx/zip_archive.h"

#include <zip.h>

#include <memory>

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

std::string ReadEntry(zip_t* za, zip_uint64_t index, const std::string& sourceName) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
    BadArchive(sourceName, zip_strerror(za));
  }
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(za, index, 0));
  if (!file) BadArchive(sourceName, zip_strerror(za));
  std::string data(static_cast<std::size_t>(st.size), '\0');
  zip_uint64_t done = 0;
  while (done < st.size) {
    const zip_int64_t n = zip_fread(file.get(), data.data() + done, st.size - done);
    if (n < 0) BadArchive(sourceName, zip_file_strerror(file.get()));
    if (n == 0) BadArchive(sourceName, "entry shorter than its stated size");
    done += static_cast<zip_uint64_t>(n);
  }
  return data;
}

}  // namespace

std::vector<ZipEntry> ReadZipEntries(const std::string& bytes, const std::string& sourceName) {
  ZipErrorText error;
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error.error));
  if (!source) BadArchive(sourceName, error.text());
  Archive za(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error.error));
  if (!za) BadArchive(sourceName, error.text());
  source.release();  // owned by the archive now

  std::vector<ZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(za.get(), index, ZIP_FL_ENC_GUESS);
    if (name == nullptr) BadArchive(sourceName, zip_strerror(za.get()));
    std::string entryName = name;
    if (entryName.empty() || entryName.back() == '/') continue;
    entries.push_back({std::move(entryName), ReadEntry(za.get(), index, sourceName)});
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
