/*
 * Fills the plan facts for one check. The school form and regulation fix Gliederung and the grade
 * numbers. Each subject row is converted to internal course-type codes, fed to the counter and
 * appended to the table, and the student facts are stored. NeuePruefung must come first because it
 * empties the table, the code index and the counter. SetPruefOrdnung must precede AddFach because
 * BeginGrade reads Gliederung.
 */
#include "check/PlanFacts.h"

#include <algorithm>
#include <string_view>

#include "check/Wochenstunden.h"
#include "storage/Text.h"

namespace kesta {

using namespace std::string_view_literals;

namespace {
// Stored texts may be padded with blanks or tabs.
constexpr std::string_view kPadding = " \t";

// Stored course type -> internal code; the rules compare only internal codes.
std::string InternalCourseType(const std::string& stored) {
  // Padding and case go first, so " s" maps to "GKS"; "LK", "ZK" and other codes pass through
  // upper-cased.
  const std::string k = ToUpper(Trim(stored, kPadding));
  if (k == "S"sv) return "GKS";
  if (k == "M"sv) return "GKM";
  if (k == "V"sv) return "VTF";
  return k;
}

bool IsDigitBetween(char c, char from, char to) { return c >= from && c <= to; }

// Two-digit begin grade of a foreign language: the stored grade (the college reads it from the
// language sequence), else the digit of the statistic code, else the start of the upper stage.
std::string BeginGrade(const SubjectInput& e, const std::string& schulform, const std::string& gliederung) {
  const std::string& stat = e.StatistikKrz;
  std::string grade = e.FS_BeginnJg;
  if (!grade.empty()) {
    // At "WB" the language sequence overrides the stored grade: "1" gives "05", and "N", "P" or
    // "2" give "11". A stored "1" becomes "5". A single digit is then padded, so "7" gives "07".
    if (schulform == "WB"sv) {
      const std::string& sequence = e.Sprachenfolge;
      if (sequence == "1"sv)
        grade = "05";
      else if (sequence == "N"sv || sequence == "P"sv || sequence == "2"sv)
        grade = "11";
      else if (grade == "1"sv)
        grade = "5";
    }
    if (grade.size() == 1) grade = "0" + grade;
  } else if (stat.size() == 2 && IsDigitBetween(stat[1], '5', '9')) {
    grade = std::string("0") + stat[1];
  } else if (stat.size() == 2 && IsDigitBetween(stat[1], '0', '1')) {
    grade = std::string("1") + stat[1];
  } else if (schulform == "WB"sv || gliederung == "G9"sv) {
    grade = "11";
  } else if (gliederung == "G8"sv) {
    grade = "10";
  }
  return grade;
}
}  // namespace

PlanFacts::PlanFacts(const std::string& schulform) : Schulform(schulform == "SB"sv ? "BK" : schulform) {}

void PlanFacts::NeuePruefung(const std::string& bllArt) {
  Faecher.clear();
  // Cleared with Faecher because FindSubject rebuilds the index only when its size differs from
  // the table's. Without this, a new table of the same length would reuse the previous codes.
  codeIndex_.clear();
  LfdNrZaehler = 0;
  AbiFachListe.clear();
  Zaehler.Leeren();
  Zaehler.BLLImProjektkurs = bllArt == "P"sv;
  BLLArt = (bllArt == "P"sv || bllArt == "E"sv) ? bllArt : "K";
}

void PlanFacts::SetPruefOrdnung(const std::string& pruefOrdnung) {
  PruefOrdnung = pruefOrdnung;
  if (Schulform == "GY"sv || Schulform.empty()) {
    Gliederung = pruefOrdnung == "APO-GOSt(B)10/G8"sv ? "G8" : pruefOrdnung == "APO-GOSt(C)10/G9"sv ? "G9" : "?";
  } else if (Schulform == "GE"sv) {
    Gliederung = pruefOrdnung == "APO-GOSt(B)10/G8"sv ? "G8" : pruefOrdnung == "APO-GOSt(C)10"sv ? "G9" : "?";
  } else if (Schulform == "WB"sv) {
    Gliederung = "G8";
  }

  // Other school forms (also an empty one) keep the grades they have.
  const bool gymnasial = Schulform == "GY"sv || Schulform == "GE"sv;
  if (gymnasial || Schulform == "BK"sv || Schulform == "WB"sv) {
    // Only a gymnasial form with G8 starts EF at 10; e.g. "GY" with G8 gives 10, 11, 12, while
    // "BK", "WB" and G9 give 11, 12, 13.
    JahrgangEF = gymnasial && Gliederung == "G8"sv ? 10 : 11;
    JahrgangQ1 = JahrgangEF + 1;
    JahrgangQ2 = JahrgangEF + 2;
  }
}

void PlanFacts::AddFach(const SubjectInput& e) {
  if (std::all_of(e.Kursart.begin(), e.Kursart.end(), [](const std::string& k) { return Trim(k, kPadding).empty(); }))
    return;

  // Sport and religion rows are keyed by their subject group, so all rows of such a group share
  // one counting key.
  std::string key = e.Fachgruppe == "SP"sv ? "SP" : e.Fachgruppe == "RE"sv ? "RE" : e.StatistikKrz;
  CourseTypes internal;
  std::transform(e.Kursart.begin(), e.Kursart.end(), internal.begin(), InternalCourseType);
  // The counter sees every row, also those the table leaves out below.
  Zaehler.Hinzufuegen(key, e.AbiturFach, internal);

  // The vocational college keeps supplementary-course subjects out of its table; a deepening
  // course type in the qualification phase makes the row a deepening course.
  const auto qCourses = internal.begin() + 2;
  // qCourses starts at index 2 (Q1), so a ZK or VTF in EF does not count here.
  if (Schulform == "BK"sv && std::find(qCourses, internal.end(), "ZK"sv) != internal.end()) return;
  if (std::find(qCourses, internal.end(), "VTF"sv) != internal.end()) key = "VX";

  SubjectRow& f = Faecher.emplace_back();
  f.LfdNr = ++LfdNrZaehler;
  f.Fach_ID = e.Fach_ID;
  f.FachStatKrz = ToUpper(key);
  f.FachInternKrz = e.FachKrz;
  f.Fachname = e.Bezeichnung;
  f.Fachgruppe = (f.FachStatKrz == "VX"sv || f.FachStatKrz == "PX"sv) ? f.FachStatKrz : e.Fachgruppe;
  f.Leitfach1Krz = e.Leitfach;
  f.Leitfach2Krz = e.Leitfach2;
  f.Unterrichtssprache = e.Unterrichtssprache.empty() ? "D" : e.Unterrichtssprache;
  f.Fremdsprache = (e.IstSprache == "+"sv || e.IstSprache == "J"sv) ? "+" : "-";

  if (f.Fremdsprache == "-"sv) {
    f.Basisfach = e.StatistikKrz;
  } else {
    // Only the first letter of a language's statistic code is kept, so the same language with
    // different begin grades shares one base subject.
    f.Basisfach = e.StatistikKrz.substr(0, 1);
    f.BeginnJahrgang = BeginGrade(e, Schulform, Gliederung);
    const std::string sequence = Trim(e.Sprachenfolge, kPadding);
    if (!sequence.empty()) f.SprachenFolge = sequence;
  }

  f.E1_WStd = e.E1_WStd;
  f.E2_WStd = e.E2_WStd;
  f.Q_WStd = e.Q_WStd;
  // KA must be filled before the hours, since Wochenstunden receives the row itself.
  for (int n = 1; n <= 6; ++n) f.KA[n] = internal[n - 1];
  for (int n = 1; n <= 6; ++n)
    if (!f.KA[n].empty()) f.WS[n] = Wochenstunden(Schulform, f, n);

  f.Abiturfach = e.AbiturFach;
  // Numbers are kept as text for AbiFachNummern; rows with 3, 1, 2 give "123", text order matching
  // numeric order for single digits.
  if (e.AbiturFach > 0) AbiFachListe.push_back(std::to_string(e.AbiturFach));
}

void PlanFacts::SetSchuelerDaten(int schuelerID, bool fs2Manuell, const std::string& lateinBeginn, bool sportattest,
                                 bool feststellungsPruefung, const std::string& bilingualSprache,
                                 const std::string& sekISprachen89, const std::string& sekISprachen57,
                                 const std::string& sekISprachen) {
  SchuelerID = schuelerID;
  FS2Manuell = fs2Manuell;
  LateinBeginn = lateinBeginn;
  Sportattest = sportattest;
  FeststellungsPruefung = feststellungsPruefung;
  BilingualSprache = bilingualSprache.empty() ? "-" : bilingualSprache;
  SekISprachen89 = sekISprachen89;
  SekISprachen57 = sekISprachen57;
  SekISprachen = sekISprachen;
}

std::string PlanFacts::AbiFachNummern() const {
  std::vector<std::string> numbers = AbiFachListe;
  std::sort(numbers.begin(), numbers.end());
  std::string joined;
  for (const std::string& n : numbers) joined += n;
  return joined;
}

}  // namespace kesta
