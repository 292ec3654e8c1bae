/*
 * Tests one subject row, seen through RowView, on three questions: whether a foreign language's
 * begin grade is plausible, whether it was begun in the upper stage, and whether the subject may
 * be the first advanced subject. The last test builds on the new-language test.
 */
#include "workspace/RowPredicates.h"

#include <algorithm>

#include "storage/Vocabulary.h"
#include "workspace/RowAccess.h"

namespace kesta {

bool IsSekIBeginGrade(const std::string& grade) { return vocab::IsLowerSecondaryBeginGrade(grade); }

// Exactly two characters are needed: "F6" passes, while "F" and "F10" fail.
bool HasSekIStatDigit(const std::string& c) { return c.size() == 2 && c[1] >= '5' && c[1] <= '9'; }

bool HasSekIIStatDigit(const std::string& c) { return c.size() == 2 && (c[1] == '0' || c[1] == '1'); }

bool IsBeginGradePlausible(const RowView& row, const std::vector<std::string>& upper) {
  if (row.asString("IstFS") != "J") return true;
  const std::string grade = row.asString("FS_BeginnJg");
  // A stored grade must be lower-secondary or one of the school's upper begin grades. The code's
  // digit is looked at only when no grade is stored.
  if (!grade.empty()) return IsSekIBeginGrade(grade) || std::find(upper.begin(), upper.end(), grade) != upper.end();
  if (row.asString("AlsNeueFSInSII") == "J") return true;
  const std::string stat = row.asString("StatistikKrz");
  return HasSekIStatDigit(stat) || HasSekIIStatDigit(stat);
}

bool IsNewForeignLanguage(const RowView& row, const std::string& schulform) {
  if (row.asString("IstFS") != "J") return false;
  if (schulform == vocab::kWeiterbildung) return row.asString("Sprachenfolge") != "1";
  std::string grade = row.asString("FS_BeginnJg");
  const std::string stat = row.asString("StatistikKrz");
  // Without a grade, a lower-secondary digit in the code stands in. "F6" gives "6", padded to
  // "06", which is not past "09", so the language counts as continued. An empty grade or "10"
  // counts as new.
  if (grade.empty() && HasSekIStatDigit(stat)) grade = stat.substr(1, 1);
  if (grade.size() == 1) grade = "0" + grade;
  return grade.empty() || grade > "09";
}

bool CanBeFirstAdvancedSubject(const RowView& row, const std::string& schulform) {
  const std::string group = row.asString("Fachgruppe");
  if (group == "D") return true;
  if (row.asString("IstFS") == "J" && !IsNewForeignLanguage(row, schulform)) return true;
  return group == "M" || group == "NW";
}

}  // namespace kesta
