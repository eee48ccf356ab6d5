/*
 * Tests HasSpreadsheetLockFile against a lock file placed beside a workbook in either naming
 * scheme: LibreOffice's ".~lock.<name>#" or Microsoft Office's "~$<name>". A lock counts only when
 * it carries the full workbook file name, including ".xlsx". A folder that does not exist reports
 * no lock.
 */
#include "hosts/xlsx/lock_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "xlsx_test_package.h"

namespace verolin::xlsx::testing {
namespace {

TEST(HasSpreadsheetLockFile, SeesTheLockFilesOfBothApplicationFamilies) {
  struct Case {
    const char* name;
    const char* lockFile;  // created beside the workbook; "" for none
    bool expected;
  };
  const Case cases[] = {
      {"no lock file", "", false},
      {"LibreOffice", ".~lock.r1.xlsx#", true},
      {"Microsoft Office", "~$r1.xlsx", true},
      {"lock of another workbook", ".~lock.r2.xlsx#", false},
      {"lock of the name without .xlsx", ".~lock.r1#", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh TempFolder, so a lock file written for one case never leaks into the
    // next.
    TempFolder folder;
    // An empty lockFile leaves the folder holding nothing, which is the no-lock case.
    if (*c.lockFile != '\0') std::ofstream(folder.File(c.lockFile)) << "user,host";
    EXPECT_EQ(HasSpreadsheetLockFile(folder.File("r1.xlsx")), c.expected);
  }
}

TEST(HasSpreadsheetLockFile, MissingFolderMeansNoLock) {
  EXPECT_FALSE(HasSpreadsheetLockFile("/nonexistent/folder/r1.xlsx"));
}

}  // namespace
}  // namespace verolin::xlsx::testing
