#pragma once
#include <string>
#include <utility>
#include <vector>

// The codes of the course plan: half-years, course types, Abitur numbers, language sequence,
// begin grades, statistic codes, groups, regulations, school forms and small flag codes.
namespace kesta::vocab {

struct HalfYear {
  const char* code;     // "E1" .. "Q4"
  const char* display;  // "EF.1" .. "Q2.2"
  int number;           // 1..6
};
// Indexed 0..5 for the half-years 1..6.
extern const HalfYear kHalfYears[6];
const HalfYear* FindHalfYear(const std::string& codeOrDisplay);  // nullptr when unknown

// Column names: HalfYearColumn("Kursart_", 3) == "Kursart_Q1"; also for Konflikt_, Punkte_,
// Aendern_ and Markiert_. Number 7 gives the Abitur column suffix "AF".
std::string HalfYearColumn(const std::string& prefix, int number);
// Offered-flag column of ABP_Faecher: "E1" .. "Q4".
std::string OfferedColumn(int number);

// The cell-state table's Abitur column.
constexpr int kAbiturColumn = 7;
inline const char* const kAbiturColumnCode = "AF";

// Stored course types.
inline const char* const kWritten = "S";
inline const char* const kOral = "M";
inline const char* const kAdvanced = "LK";
inline const char* const kSupplementary = "ZK";
bool IsCourseTypeAllowed(const std::string& courseType, int halfYear);  // LK and ZK only in Q

// Abitur-subject numbers 1..4 (0 and NULL mean none).
bool IsAbiturNumber(long long n);

// Language-sequence codes with display texts, in list order ("-" = kein Eintrag).
const std::vector<std::pair<std::string, std::string>>& LanguageSequenceList();

// The begin-grade choice list of a file: codes with display texts ("10" shown "EF"). The list
// depends on the school form: "11" is offered except for the further-education college.
class BeginGradeList {
 public:
  BeginGradeList();
  void AdjustForSchoolForm(const std::string& schulform);
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  bool Contains(const std::string& code) const;
  std::string Display(const std::string& code) const;  // the code itself when not in the list

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};
std::string BeginGradeDisplay(const std::string& code);  // "10" → "EF", others unchanged

bool IsLowerSecondaryBeginGrade(const std::string& grade);  // "5".."9"
// {"10","11"}, or {"1","2","10","11"} for "WB".
std::vector<std::string> UpperSecondaryBeginGrades(const std::string& schulform);
bool IsUpperSecondaryBeginGrade(const std::string& grade, const std::string& schulform);

// Begin grade implied by a language's statistic code: "F6" → "6", "S0" → "10", "S1" → "11";
// none for a code without a digit in second place.
std::string BeginGradeFromStatisticCode(const std::string& statistikKrz);

// Statistic codes the program names.
inline const char* const kGerman = "D";
inline const char* const kMathematics = "M";
inline const char* const kHistory = "GE";
inline const char* const kSocialSciences = "SW";
inline const char* const kSport = "SP";
inline const char* const kLiterature = "LI";
inline const char* const kInstrumental = "IV";
inline const char* const kProjectCourse = "PX";
inline const char* const kDeepeningCourse = "VX";
bool IsReligionCode(const std::string& statistikKrz);  // ER KR HR IR AR YR

// Languages begun in the introductory phase: statistic code and language name.
struct EntryLanguage {
  const char* code;
  const char* language;
};
const std::vector<EntryLanguage>& EntryLanguages();          // "A0", "Z0", … "C0" in that order
std::string EntryLanguageGroupName(const EntryLanguage& l);  // "Spanisch, Beginn in der Einführungsphase"
// Bilingual-branch letters: "-" none, E, F, I, N, R, S.
const std::vector<std::string>& BilingualLetters();

// School tracks: "G8", "G9", "AG", "KL", "?" for an unknown regulation, "" for "BK".
std::string DeriveGliederung(const std::string& schulform, const std::string& pruefOrdnung);
// Grade numbers of EF, Q1 and Q2: 10/11/12 for "G8" and the college, 11/12/13 for "G9".
struct PhaseGrades {
  int ef, q1, q2;
};
PhaseGrades GradesForTrack(const std::string& schulform, const std::string& gliederung);

// School forms.
inline const char* const kGymnasium = "GY";
inline const char* const kGesamtschule = "GE";
inline const char* const kBerufskolleg = "BK";
inline const char* const kWeiterbildung = "WB";

// Scope of a check.
bool IsWholeCourseScope(const std::string& pruefPhase);  // "G"
// Scopes offered by the school-wide list: E1, E2, G; for "WB" only E1 and G.
std::vector<std::string> ScopeChoices(const std::string& schulform);

// Message groups; only "B" and "S" count as errors.
bool IsErrorGroup(const std::string& gruppe);

// Flags: "J" is yes, everything else (NULL too) is not.
inline bool IsYes(const std::string& flag) { return flag == "J"; }

// Small display codes.
std::string SexLetter(long long geschlecht);      // 3 → "m", 4 → "w", else ""
std::string AdmissionText(const std::string& z);  // "J" → "zugelassen", "N" → "nicht zugelassen"
// Points lock of a Q half-year from the first character of Aendern_*: 0 locked, 1 unlocked, -1 none.
int PointsLockState(const std::string& aendern);

// The student-file marker at the start of Schulnr.
inline const char* const kStudentFileMarker = "Kesta";
// "123456": all half-years may be changed.
inline const char* const kAllHalfYears = "123456";

}  // namespace kesta::vocab
