#pragma once
#include <gtest/gtest.h>

#include <string>

#include "check/KestaMessenger.h"
#include "control/FooterController.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

namespace kesta::test {

// A clock that starts at a fixed moment and moves on one second whenever it is read: no two time
// stamps are equal by chance, and no test depends on the wall clock.
class SteppingClock : public Clock {
 public:
  DateTime now() const override {
    ++seconds_;
    return {2026, 12, 13, 8 + seconds_ / 3600 % 12, seconds_ / 60 % 60, seconds_ % 60};
  }

 private:
  mutable int seconds_ = 0;
};

// The main window's objects without widgets and with no file open; errors() lists the error
// boxes shown. The data module writes through env (the real system unless a test passes a
// faulting one, which must outlive the object).
struct WindowObjects {
  TempDir dir;
  ScriptedPrompter prompter;
  SteppingClock steppingClock;
  const Clock& clock;  // steppingClock unless the test passes its own
  platform::Env& env;
  TKestaMessenger katalog;
  TDM dm{prompter, clock, env};
  MainController main{dm, katalog};
  GridController grid{main};
  FooterController footer{main};

  // A clock passed in must outlive the object.
  explicit WindowObjects(const Clock* ownClock = nullptr, platform::Env& env = platform::Env::Default())
      : clock(ownClock ? *ownClock : steppingClock), env(env) {}

  std::string errors() const {
    std::string all;
    for (const auto& s : prompter.shown)
      if (s.kind == "error") all += s.text + "\n";
    return all;
  }
};

// The window's objects on a file built from the description of one student, loaded and checked
// as the window does it; every cache of the click path is compared with the file after each
// action (the verifying mode).
struct LoadedStudent : WindowObjects {
  explicit LoadedStudent(const StudentDescription& description, const Clock* ownClock = nullptr)
      : WindowObjects(ownClock) {
    main.verifyCaches = true;
    EXPECT_TRUE(main.OpenFile(MakePlanningFile(dir.path(), "f.kst", description)));
    main.LoadStudent();
  }

  // The planning file.
  std::string file() const { return dir.file("f.kst"); }
};

}  // namespace kesta::test
