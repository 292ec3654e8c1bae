/*
 * Holds the fixed code tables and small mappings of the school vocabulary: half-years, course
 * types, begin grades, languages, religion codes and track derivation. Almost every function is a
 * lookup on constants. BeginGradeList is the one with state: a list of code and display pairs that
 * AdjustForSchoolForm edits for the school form.
 */
#include "storage/Vocabulary.h"

#include <algorithm>

namespace kesta::vocab {

// Six half-years in order; each number equals its index plus one, which OfferedColumn relies on.
const HalfYear kHalfYears[6] = {{"E1", "EF.1", 1}, {"E2", "EF.2", 2}, {"Q1", "Q1.1", 3},
                                {"Q2", "Q1.2", 4}, {"Q3", "Q2.1", 5}, {"Q4", "Q2.2", 6}};

// Matches either the code or the display name, so "E1" and "EF.1" find the same entry. nullptr
// when neither matches.
const HalfYear* FindHalfYear(const std::string& s) {
  for (const HalfYear& h : kHalfYears)
    if (s == h.code || s == h.display) return &h;
  return nullptr;
}

std::string HalfYearColumn(const std::string& prefix, int number) {
  // Any number other than kAbiturColumn goes through OfferedColumn, so an out-of-range number
  // yields the prefix alone.
  if (number == kAbiturColumn) return prefix + kAbiturColumnCode;
  return prefix + OfferedColumn(number);
}

std::string OfferedColumn(int number) {
  if (number < 1 || number > 6) return {};
  return kHalfYears[number - 1].code;
}

bool IsCourseTypeAllowed(const std::string& k, int halfYear) {
  // An empty type, kWritten and kOral are allowed in every half-year. kAdvanced and kSupplementary
  // are allowed only from half-year 3 on.
  if (k.empty() || k == kWritten || k == kOral) return true;
  return (k == kAdvanced || k == kSupplementary) && halfYear >= 3;
}

bool IsAbiturNumber(long long n) { return n >= 1 && n <= 4; }

const std::vector<std::pair<std::string, std::string>>& LanguageSequenceList() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"-", "kein Eintrag"},    {"1", "1. Fremdsprache"}, {"2", "2. Fremdsprache"}, {"3", "3. Fremdsprache"},
      {"4", "4. Fremdsprache"}, {"P", "Sprachprüfung"},   {"N", "Nachweis"}};
  return list;
}

BeginGradeList::BeginGradeList() {
  // Each code is shown as itself, except "10", which BeginGradeDisplay turns into "EF".
  for (const char* g : {"-", "5", "6", "7", "8", "9", "10", "11"}) entries_.emplace_back(g, BeginGradeDisplay(g));
}

// For kWeiterbildung the "11" entry is removed; for any other form it is added back at the end
// when missing. Calling this twice leaves the same list as calling it once.
void BeginGradeList::AdjustForSchoolForm(const std::string& schulform) {
  auto eleven = std::find_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.first == "11"; });
  if (schulform == kWeiterbildung) {
    if (eleven != entries_.end()) entries_.erase(eleven);
  } else if (eleven == entries_.end()) {
    entries_.emplace_back("11", "11");
  }
}

bool BeginGradeList::Contains(const std::string& code) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == code; });
}

std::string BeginGradeList::Display(const std::string& code) const {
  for (const auto& e : entries_)
    if (e.first == code) return e.second;
  // An unknown code is shown as itself.
  return code;
}

std::string BeginGradeDisplay(const std::string& code) { return code == "10" ? "EF" : code; }

// Only a single digit 5..9 counts, so "10" and "" are false.
bool IsLowerSecondaryBeginGrade(const std::string& g) { return g.size() == 1 && g[0] >= '5' && g[0] <= '9'; }

std::vector<std::string> UpperSecondaryBeginGrades(const std::string& schulform) {
  if (schulform == kWeiterbildung) return {"1", "2", "10", "11"};
  return {"10", "11"};
}

bool IsUpperSecondaryBeginGrade(const std::string& g, const std::string& schulform) {
  auto grades = UpperSecondaryBeginGrades(schulform);
  return std::find(grades.begin(), grades.end(), g) != grades.end();
}

// Only the code's second character decides: '5'..'9' gives that grade, '0' gives "10" and '1'
// gives "11". Shorter codes and any other character give "".
std::string BeginGradeFromStatisticCode(const std::string& code) {
  if (code.size() < 2) return {};
  char d = code[1];
  if (d >= '5' && d <= '9') return std::string(1, d);
  if (d == '0') return "10";
  if (d == '1') return "11";
  return {};
}

bool IsReligionCode(const std::string& c) {
  for (const char* r : {"ER", "KR", "HR", "IR", "AR", "YR"})
    if (c == r) return true;
  return false;
}

const std::vector<EntryLanguage>& EntryLanguages() {
  static const std::vector<EntryLanguage> list = {
      {"A0", "Arabisch"},       {"Z0", "Neugriechisch"}, {"U0", "Rumänisch"},   {"T0", "Türkisch"},
      {"S0", "Spanisch"},       {"R0", "Russisch"},      {"P0", "Polnisch"},    {"O0", "Portugiesisch"},
      {"N0", "Niederländisch"}, {"L0", "Lateinisch"},    {"F0", "Französisch"}, {"K0", "Japanisch"},
      {"I0", "Italienisch"},    {"H0", "Hebräisch"},     {"G0", "Griechisch"},  {"E0", "Englisch"},
      {"C0", "Chinesisch"}};
  return list;
}

std::string EntryLanguageGroupName(const EntryLanguage& l) {
  return std::string(l.language) + ", Beginn in der Einführungsphase";
}

const std::vector<std::string>& BilingualLetters() {
  static const std::vector<std::string> letters = {"-", "E", "F", "I", "N", "R", "S"};
  return letters;
}

// Each school form maps its own pair of strings to a track. kBerufskolleg always gives "", and any
// unmatched combination gives "?".
std::string DeriveGliederung(const std::string& schulform, const std::string& p) {
  if (schulform == kBerufskolleg) return {};
  if (schulform == kGymnasium) {
    if (p == "APO-GOSt(B)10/G8") return "G8";
    if (p == "APO-GOSt(C)10/G9") return "G9";
  } else if (schulform == kGesamtschule) {
    if (p == "APO-GOSt(B)10/G8") return "G8";
    if (p == "APO-GOSt(C)10") return "G9";
  } else if (schulform == kWeiterbildung) {
    if (p == "APO-WBK10-AG") return "AG";
    if (p == "APO-WBK10-KL") return "KL";
  }
  return "?";
}

PhaseGrades GradesForTrack(const std::string& schulform, const std::string& gliederung) {
  // G8 and kWeiterbildung use grades 10 to 12, and every other case uses 11 to 13.
  if (gliederung == "G8" || schulform == kWeiterbildung) return {10, 11, 12};
  return {11, 12, 13};
}

bool IsWholeCourseScope(const std::string& p) { return p == "G"; }

std::vector<std::string> ScopeChoices(const std::string& schulform) {
  if (schulform == kWeiterbildung) return {"E1", "G"};
  return {"E1", "E2", "G"};
}

bool IsErrorGroup(const std::string& g) { return g == "B" || g == "S"; }

// Only 3 and 4 have a letter; every other number gives "".
std::string SexLetter(long long g) {
  if (g == 3) return "m";
  if (g == 4) return "w";
  return {};
}

std::string AdmissionText(const std::string& z) {
  if (z == "J") return "zugelassen";
  if (z == "N") return "nicht zugelassen";
  return {};
}

// Only the first character is read: '0' or 'N' gives 0, '1' gives 1, and an empty text or any
// other character gives -1. So "1x" gives 1.
int PointsLockState(const std::string& a) {
  if (a.empty()) return -1;
  if (a[0] == '0' || a[0] == 'N') return 0;
  if (a[0] == '1') return 1;
  return -1;
}

}  // namespace kesta::vocab
