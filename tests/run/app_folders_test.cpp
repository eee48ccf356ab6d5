#include <gtest/gtest.h>

#include "run/app_state.h"

namespace verolin {
namespace {

// Where the program keeps its files: the portable layout beside the executable, $VEROLIN_HOME,
// or, for an installed program, the user's data folder with the installed templates.
TEST(AppFolders, ChosenFromTheProgramsSurroundings) {
  struct Case {
    const char* name;
    FolderSurroundings s;
    const char* appFolder;
    const char* templateFolder;
  } cases[] = {
      {"portable: everything beside the executable",
       {"", "/opt/v", true, true, false, "/x", "/home/u"},
       "/opt/v",
       "/opt/v/excel"},
      {"portable build folder without templates yet",
       {"", "/b/bin", true, false, false, "", "/home/u"},
       "/b/bin",
       "/b/bin/excel"},
      {"VEROLIN_HOME wins over everything",
       {"/data/v", "/usr/bin", false, false, true, "/x", "/home/u"},
       "/data/v",
       "/data/v/excel"},
      {"installed, folder not writable",
       {"", "/usr/bin", false, false, true, "/home/u/.data", "/home/u"},
       "/home/u/.data/verolin",
       "/usr/bin/../share/verolin/excel"},
      {"installed, no XDG_DATA_HOME",
       {"", "/usr/bin", false, false, true, "", "/home/u"},
       "/home/u/.local/share/verolin",
       "/usr/bin/../share/verolin/excel"},
      {"installed into a writable prefix",
       {"", "/tmp/p/bin", true, false, true, "/tmp/d", "/home/u"},
       "/tmp/d/verolin",
       "/tmp/p/bin/../share/verolin/excel"},
      {"templates beside a writable executable keep it portable",
       {"", "/tmp/p/bin", true, true, true, "/tmp/d", "/home/u"},
       "/tmp/p/bin",
       "/tmp/p/bin/excel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FolderChoice choice = ChooseFolders(c.s);
    EXPECT_EQ(choice.appFolder, c.appFolder);
    EXPECT_EQ(choice.templateFolder, c.templateFolder);
  }
}

}  // namespace
}  // namespace verolin
