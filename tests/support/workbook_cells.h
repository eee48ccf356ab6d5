#pragma once
// Reading what a run wrote, for end-to-end tests: whole files, comma or tab fields, and a result
// workbook as openpyxl (an independent reader) sees it. Needs VEROLIN_SOURCE_DIR.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace verolin::testing {

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every field, empty ones included.
inline std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(separator, start);
    fields.push_back(line.substr(start, at == std::string::npos ? at : at - start));
    if (at == std::string::npos) return fields;
    start = at + 1;
  }
}

// One cell as openpyxl reads it: kind (s, n, -), number format, four edges, value.
struct WorkbookCell {
  std::string kind, format, left, right, top, bottom, value;
};

// The first worksheet's cells by name ("A1"); empty when the reader fails. `scratch` takes the
// reader's output.
inline std::map<std::string, WorkbookCell> ReadWorkbookCells(const std::filesystem::path& path,
                                                             const std::filesystem::path& scratch) {
  const std::string cmd = "/usr/bin/python3 '" VEROLIN_SOURCE_DIR
                          "/tests/workbook/read_workbook.py' '" +
                          path.string() + "' >'" + scratch.string() + "'";
  std::map<std::string, WorkbookCell> cells;
  if (std::system(cmd.c_str()) != 0) return cells;
  std::istringstream lines(ReadAll(scratch));
  for (std::string line; std::getline(lines, line);) {
    const auto f = Split(line, '\t');
    if (f.size() == 8) cells[f[0]] = {f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
  }
  return cells;
}

}  // namespace verolin::testing
