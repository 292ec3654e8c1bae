#pragma once

namespace kesta {

class Connection;

// Brings an older planning file to the current schema: adds every missing column (existing
// rows get their value where one is defined), creates the backup table when missing, and
// writes the version. Idempotent: a column or table that exists is left as it is. Any other
// failure throws DbError at once; run it inside a transaction, so the file stays old.
void UpgradeSchema(Connection& connection);

// Inserts the subject-group rows of the languages begun in the introductory phase that the
// file lacks (matched case-insensitively by statistic code).
void AddEntryLanguageGroups(Connection& connection);

// What opening puts right in the subject rows, found in one pass over them: a clean class file
// is read once instead of once per kind of repair.
struct SubjectRowRepairs {
  bool abiturNumberZero = false;  // AbiturFach 0 stands for none
  bool blankCourseTypes = false;  // the old blank course type " "
  bool beginGradeOne = false;     // FS_BeginnJg "1", which a college file means as "10"
};
SubjectRowRepairs FindSubjectRowRepairs(Connection& connection);

// Turns the old blank course type " " into NULL in all six course-type columns.
void NormaliseBlankCourseTypes(Connection& connection);

}  // namespace kesta
