#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/PlanningFiles.h"
#include "support/TempDir.h"
#include "workspace/DataModule.h"

namespace kesta::test {

// The data module alone, without controllers, on a planning file built from a make-file
// description (a StudentDescription or a whole text) and opened as the window opens it.
struct OpenedPlanningFile {
  TempDir dir;
  ScriptedPrompter prompter;
  Clock clock;
  TDM dm{prompter, clock};

  explicit OpenedPlanningFile(const std::string& description) {
    EXPECT_TRUE(dm.OpenPlanningFile(MakePlanningFile(dir.path(), "f.kst", description)));
  }
};

}  // namespace kesta::test
