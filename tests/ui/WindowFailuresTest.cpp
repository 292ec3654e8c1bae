#include <gtest/gtest.h>

#include "storage/Platform.h"
#include "ui/UiFixture.h"

namespace kesta::test {
namespace {

const char* const kStudent = R"({"base":"gy-g9","students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF",
  "plan":{"D":"S S S S S S","BI":"S S - - - -"}}]})";

class WindowFailuresTest : public WindowFixture {
 protected:
  // The window writes through the env, so it goes first.
  void TearDown() override { window.reset(); }

  platform::FaultyEnv faults;
};

// A file that lacks what the window reads, or whose disk is full, ends in the error box with
// the German reason; the window does not vanish, and a failed click leaves the grid as it was.
TEST_F(WindowFailuresTest, DamagedFilesAndAFullDiskEndInTheErrorBox) {
  path = MakePlanningFile(dir.path(), "plan.kst", kStudent);
  OpenPlanningFile(path)->execute(
      "create table X as select ID, FachKrz, Bezeichnung, StatistikKrz, Sortierung from ABP_Faecher; "
      "drop table ABP_Faecher; alter table X rename to ABP_Faecher;");
  window = std::make_unique<TFrm_AbiBeratung>();
  window->prompter().answerWith(&answers);
  EXPECT_FALSE(window->start(path));
  ASSERT_EQ(shown("error").size(), 1u);
  EXPECT_NE(shown("error")[0].find("Fehler beim Öffnen der Datei \"" + path + "\": Die Planungsdatei"),
            std::string::npos)
      << shown("error")[0];
  EXPECT_NE(shown("error")[0].find("ist beschädigt: es fehlt die Spalte"), std::string::npos) << shown("error")[0];
  EXPECT_EQ(shown("error")[0].find(path, shown("error")[0].find(path) + 1), std::string::npos) << "named once";

  answers.shown.clear();
  ASSERT_TRUE(open(kStudent, "full.kst", faults));
  const std::string before = text("BI", CoursePlanModel::KursartQ1);
  faults.plan().growthLeft = 0;
  click("BI", CoursePlanModel::KursartQ1);
  faults.plan().growthLeft = -1;
  ASSERT_EQ(shown("error").size(), 1u);
  EXPECT_NE(shown("error")[0].find("kein Platz mehr frei"), std::string::npos) << shown("error")[0];
  EXPECT_EQ(text("BI", CoursePlanModel::KursartQ1), before);
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace kesta::test
