// The check on units that include each other, run as the test command runs it:
// on the sources, and on the small trees in tests/data/unitCycles.
#include <gtest/gtest.h>

#include <string>

#include "programRun.h"

namespace {

const std::string sources = TOLLBRIG_SOURCE_DIR;
const std::string trees = std::string(TEST_DATA_DIR) + "/unitCycles";

ProgramRun checkUnits(const std::string& root) {
  return runProgram("bash", "'" + sources + "/scripts/unitCycles.sh' '" + root + "'");
}

}  // namespace

// Each circle with the includes that close it: from a header to the source of
// another unit, through an include found beside the including file although
// one of the same name lies under src/, and through "..".
TEST(UnitCycles, PrintsEveryCircleWithItsIncludes) {
  const ProgramRun run = checkUnits(trees + "/planted");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "unitCycles: circle of units: src/Sub/deep -> src/up -> src/Sub/deep\n"
            "  src/Sub/deep.h includes ../up.h\n"
            "  src/up.cpp includes Sub/deep.h\n"
            "unitCycles: circle of units: src/Sub/gear -> src/Sub/wheel -> src/Sub/gear\n"
            "  src/Sub/gear.h includes wheel.h\n"
            "  src/Sub/wheel.cpp includes Sub/gear.h\n"
            "unitCycles: circle of units: src/model -> src/view -> src/store -> src/model\n"
            "  src/model.h includes view.h\n"
            "  src/view.cpp includes store.h\n"
            "  src/store.cpp includes model.h\n");
}

// A unit's source including its header, system headers, includes of files
// outside the tree and a name found beside the including file before the one
// under src/ close no circle; neither do the sources of both programs.
TEST(UnitCycles, PassesTreesInOneOrder) {
  for (const std::string& root : {trees + "/ordered", sources}) {
    const ProgramRun run = checkUnits(root);
    EXPECT_EQ(run.status, 0) << root;
    EXPECT_EQ(run.out + run.err, "") << root;
  }
}

TEST(UnitCycles, FailsWithoutSources) {
  const ProgramRun run = checkUnits(trees);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "unitCycles: no sources under " + trees + "/src or " + trees + "/tools\n");
}
