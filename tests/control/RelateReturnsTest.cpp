#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/YearGroup.h"

using namespace kesta;

namespace {

ReturnedFile file(const std::string& path, const std::string& name, const std::string& stamp,
                  const std::string& school = "Gymnasium", const std::string& halfYear = "EF.1") {
  ReturnedFile f;
  f.file = path;
  f.name = name;
  f.vorname = "V";
  f.klasse = "EF";
  f.stamp = stamp;
  f.school = school;
  f.halfYear = halfYear;
  return f;
}

std::vector<std::string> rowsOf(const std::vector<ReturnedFile>& rows) {
  std::vector<std::string> out;
  for (const ReturnedFile& r : rows) out.push_back(r.file + "=" + r.status);
  return out;
}

}  // namespace

// Without a roster the files measure themselves: the school and half-year most files have are
// the year group's, and a student's older files are duplicates of the newest.
TEST(RelateReturns, WithoutARosterFindsDuplicatesAndForeignFiles) {
  ReturnedFile broken;
  broken.file = "kaputt.kst";
  broken.problem = "beschädigt";
  const std::vector<ReturnedFile> files{file("b-alt.kst", "Bauer", "2024-01-01 10:00:00"),
                                        file("a.kst", "Adler", "2024-03-01 10:00:00"),
                                        broken,
                                        file("b-neu.kst", "Bauer", "2024-02-01 10:00:00"),
                                        file("f.kst", "Fremd", "2024-02-01 10:00:00", "Anderes"),
                                        file("q.kst", "Quer", "2024-02-01 10:00:00", "Gymnasium", "Q1.1"),
                                        file("c.kst", "Celik", "")};
  EXPECT_EQ(rowsOf(RelateReturns(files, nullptr)),
            (std::vector<std::string>{"a.kst=gelesen", "b-neu.kst=gelesen", "b-alt.kst=doppelt", "c.kst=gelesen",
                                      "f.kst=andere Schule", "q.kst=anderer Jahrgang", "kaputt.kst="}));
}

// With a roster every listed student has a row; the office ID decides over the name, and a
// student of the right school and year who is not listed is unknown.
TEST(RelateReturns, WithARosterEveryStudentHasARow) {
  Roster roster;
  roster.school = "Gymnasium";
  roster.halfYear = "EF.1";
  for (const char* name : {"Adler", "Bauer", "Celik"}) roster.students.push_back(file("", name, ""));
  roster.students[1].officeId = "42";
  ReturnedFile renamed = file("b.kst", "Bauer-Neu", "2024-01-01 10:00:00");
  renamed.officeId = "42";
  ReturnedFile byName = file("a.kst", "Adler", "2024-01-01 10:00:00");
  const std::vector<ReturnedFile> rows =
      RelateReturns({renamed, byName, file("x.kst", "Xaver", "2024-01-01 10:00:00")}, &roster);
  EXPECT_EQ(rowsOf(rows),
            (std::vector<std::string>{"a.kst=zurückgegeben", "b.kst=zurückgegeben", "=fehlt", "x.kst=unbekannt"}));
  EXPECT_EQ(rows[2].name, "Celik");
}
