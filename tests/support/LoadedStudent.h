#pragma once
#include <gtest/gtest.h>

#include <string>

#include "check/KestaMessenger.h"
#include "control/FooterController.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

namespace kesta::test {

// The system's clock, for fixtures whose test does not fix the time.
inline const Clock& SystemClock() {
  static const Clock system;
  return system;
}

// The main window's objects without widgets, on a file built from a make-file description with
// one student, loaded and checked as the window does it; every cache of the click path is
// compared with the file after each action (the verifying mode).
// The clock is the system's unless a test passes its own, which must outlive the object.
struct LoadedStudent {
  TempDir dir;
  ScriptedPrompter prompter;
  const Clock& clock;
  TKestaMessenger katalog;
  TDM dm{prompter, clock};
  MainController main{dm, katalog};
  GridController grid{main};
  FooterController footer{main};

  explicit LoadedStudent(const std::string& description, const Clock& clockToUse = SystemClock()) : clock(clockToUse) {
    main.verifyCaches = true;
    EXPECT_TRUE(main.OpenFile(MakePlanningFile(dir.path(), "f.kst", description)));
    main.LoadStudent();
  }
};

}  // namespace kesta::test
