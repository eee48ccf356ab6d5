/*
 * Checks that OutputModelName inserts "-Verolin" before the last dot of the file name, e.g.
 * "/m/part.rev2.step" becomes "/m/part.rev2-Verolin.step"; a dot only in a folder name is ignored,
 * a name without a dot gets the mark at its end, and an empty path stays empty.
 */
#include "ui/output_model_name.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

TEST(OutputModelNameTest, PutsTheMarkBeforeTheFileNamesExtension) {
  struct Case {
    const char* name;
    std::string path;
    std::string expected;
  } cases[] = {
      {"plain", "/work/model/part.CATPart", "/work/model/part-Verolin.CATPart"},
      {"step", "/work/model/part.stp", "/work/model/part-Verolin.stp"},
      {"last dot of several", "/m/part.rev2.step", "/m/part.rev2-Verolin.step"},
      {"dot only in a folder", "/a.b/part", "/a.b/part-Verolin"},
      {"no dot at all", "/work/model/part", "/work/model/part-Verolin"},
      {"no folder", "part.xbf", "part-Verolin.xbf"},
      {"japanese name", "/モデル.v1/部品.stp", "/モデル.v1/部品-Verolin.stp"},
      {"trailing dot", "/m/part.", "/m/part-Verolin."},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputModelName(c.path), c.expected);
  }
}

}  // namespace
}  // namespace verolin
