// Saving a student row: the special-learning-achievement points are checked when they are typed;
// a bad value already in the file does not stop the saves other changes make.
#include <gtest/gtest.h>

#include "support/OpenedPlanningFile.h"
#include "support/StudentDescription.h"

using namespace kesta;
using namespace kesta::test;

namespace {

struct Fixture : OpenedPlanningFile {
  explicit Fixture(const std::string& points)
      : OpenedPlanningFile(StudentDescription().student(R"({"BLL_Punkte":)" + points + "}")) {
    EXPECT_TRUE(dm.LocateStudent(1));
  }
  // Sets the field on the student row and saves it; false when the save was refused.
  bool save(const std::string& field, const Value& value) {
    dm.qrySchueler.edit();
    dm.qrySchueler.setValue(field, value);
    try {
      dm.qrySchueler.post();
      return true;
    } catch (const PostAborted&) {
      dm.qrySchueler.cancel();
      return false;
    }
  }
  std::string stored(const std::string& field) {
    return Scalar(dm.conABP, "select coalesce(" + field + ",'-') from ABP_Schueler where ID=1");
  }
};

}  // namespace

TEST(StudentRecords, TypedPointsOutsideZeroToFifteenAreRefused) {
  const struct {
    Value points;
    bool saved;
    const char* message;
  } cases[] = {
      {Value(15LL), true, nullptr},
      {Value(0LL), true, nullptr},
      {Value(), true, nullptr},
      {Value(16LL), false, "Falsche Punktzahl: 16"},
      {Value(-1LL), false, "Falsche Punktzahl: -1"},
  };
  for (const auto& c : cases) {
    Fixture f("7");
    EXPECT_EQ(f.save("BLL_Punkte", c.points), c.saved) << c.points.asString();
    EXPECT_EQ(f.stored("BLL_Punkte"), c.saved ? (c.points.isNull() ? "-" : c.points.asString()) : "7");
    ASSERT_EQ(f.prompter.shown.size(), c.message ? 1u : 0u) << c.points.asString();
    if (c.message) {
      EXPECT_EQ(f.prompter.shown[0].text, c.message);
    }
  }
}

TEST(StudentRecords, AStoredInvalidValueIsToldOnceAndBlocksNoOtherSave) {
  Fixture f("16");
  EXPECT_TRUE(f.save("Zulassung", Value("N")));
  EXPECT_TRUE(f.save("Kommentar", Value("gesichert")));
  EXPECT_EQ(f.stored("Zulassung") + "/" + f.stored("Kommentar") + "/" + f.stored("BLL_Punkte"), "N/gesichert/16");
  ASSERT_EQ(f.prompter.shown.size(), 1u);
  EXPECT_EQ(f.prompter.shown[0].text, "Falsche Punktzahl: 16");
  EXPECT_FALSE(f.save("BLL_Punkte", Value(17LL)));  // typing another bad value is still refused
}
