// Build tool: zips a template's XML parts (a folder) into an .xlsx file.
//   verolin_pack_xlsx <part folder> <output.xlsx>
// [Content_Types].xml goes first, the rest in name order, so the output depends only on the
// sources. Every XML part must be well formed and the result must open as a workbook.

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>

#include "hosts/host_error.h"
#include "hosts/xlsx/content_types.h"
#include "hosts/xlsx/file_bytes.h"
#include "hosts/xlsx/package_limits.h"
#include "hosts/xlsx/well_formed_xml.h"
#include "hosts/xlsx/xlsx_workbook.h"
#include "hosts/xlsx/zip_archive.h"

namespace fs = std::filesystem;
using namespace verolin::xlsx;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: verolin_pack_xlsx <part folder> <output.xlsx>\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path output = argv[2];
  try {
    std::vector<ZipEntry> entries;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
      if (!item.is_regular_file()) continue;
      const std::string name = item.path().lexically_relative(folder).generic_string();
      std::string bytes = ReadFileBytes(item.path().string(), kMaxPackageBytes);
      const std::string ext = item.path().extension().string();
      if (ext == ".xml" || ext == ".rels") CheckWellFormedXml(bytes, name);
      entries.push_back({name, std::move(bytes)});
    }
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) {
      const bool aTypes = a.name == kContentTypesPart;
      const bool bTypes = b.name == kContentTypesPart;
      if (aTypes != bTypes) return aTypes;
      return a.name < b.name;
    });
    fs::create_directories(output.parent_path());
    WriteFileAtomically(output.string(), WriteZipEntries(entries));
    XlsxWorkbook::Open(output.string());
  } catch (const verolin::HostError& e) {
    std::cerr << "verolin_pack_xlsx: " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "verolin_pack_xlsx: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
