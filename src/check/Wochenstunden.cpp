/*
 * Works out the weekly hours a subject row carries in half-years 1..6 and tallies courses and
 * hours per half-year. Wochenstunden uses fixed hours outside "WB". For "WB" it splits half-years
 * 1–2 from 3–6 and lets the catalogue hours (E1_WStd, E2_WStd, Q_WStd) override the defaults where
 * they are positive. ZaehleKurse works independently of Wochenstunden: it sums the hours already
 * stored in each row's WS.
 */
#include "check/Wochenstunden.h"

#include <string_view>

namespace kesta {

using namespace std::string_view_literals;

namespace {
bool IsLanguage(const SubjectRow& f) { return f.Fremdsprache == "+"sv; }

bool IsNewLanguage(const SubjectRow& f) {
  return IsLanguage(f) && (f.BeginnJahrgang == "10"sv || f.BeginnJahrgang == "11"sv);
}

// A start grade of one digit 5..9, with one leading zero allowed: "07" becomes "7" and counts,
// while "10" or an empty grade does not.
bool IsLowerSecondaryLanguage(const SubjectRow& f) {
  if (!IsLanguage(f)) return false;
  std::string grade = f.BeginnJahrgang;
  if (!grade.empty() && grade[0] == '0') grade.erase(0, 1);
  return grade.size() == 1 && grade[0] >= '5' && grade[0] <= '9';
}

// A catalogue value of zero or less means none is set, so a Q_WStd of 0 gives the fallback.
int OrDefault(int catalogueHours, int fallback) { return catalogueHours > 0 ? catalogueHours : fallback; }
}  // namespace

int Wochenstunden(const std::string& schulform, const SubjectRow& fach, int halbjahr) {
  const std::string& key = fach.FachStatKrz;
  const std::string& courseType = fach.KA[halbjahr];
  const bool shortCourse = key == "VX"sv || key == "PX"sv;

  if (schulform != "WB"sv) {
    if (courseType == "LK"sv) return 5;
    if (shortCourse) return 2;
    if (IsNewLanguage(fach)) return 4;
    return 3;
  }

  // Further-education college: the catalogue's hours apply where the regulation leaves room.
  if (halbjahr <= 2) {
    // German and mathematics are fixed at 4 before the catalogue is looked at, so their E1/E2
    // hours never apply.
    if (key == "D"sv || key == "M"sv) return 4;
    if (shortCourse) return 2;
    if (halbjahr == 1 && fach.E1_WStd > 0) return fach.E1_WStd;
    if (halbjahr == 2 && fach.E2_WStd > 0) return fach.E2_WStd;
    if (IsNewLanguage(fach)) return 6;
    if (IsLowerSecondaryLanguage(fach)) return 4;
    return 2;
  }
  // A new language is tested before the course type, so a new-language LK gets Q_WStd or 3, not 5.
  if (IsNewLanguage(fach)) return OrDefault(fach.Q_WStd, 3);
  // A prefix match, so any course type beginning with "GK" takes this branch.
  if (courseType.compare(0, 2, "GK") == 0) {
    if (key == "D"sv || key == "M"sv) return 3;
    if (IsLanguage(fach) && fach.SprachenFolge == "1"sv) return OrDefault(fach.Q_WStd, 3);
    return OrDefault(fach.Q_WStd, 2);
  }
  if (courseType == "LK"sv) return 5;
  if (shortCourse) return 2;
  return OrDefault(fach.Q_WStd, 2);
}

void ZaehleKurse(const PlanFacts& plan, CheckResult& result) {
  auto& KursAnzahl = result.KursAnzahl;
  auto& StundenSumme = result.StundenSumme;
  KursAnzahl.fill(0);
  StundenSumme.fill(0.0);
  result.AnzahlGK.fill(0);
  for (const SubjectRow& f : plan.Faecher) {
    for (int n = 1; n <= 6; ++n) {
      if (f.KA[n].empty()) continue;
      // Deepening courses take time but are no course of the count; a project course that is
      // the special learning achievement is neither.
      if (f.FachStatKrz == "VX"sv) {
        StundenSumme[n] += f.WS[n];
      } else if (!(f.FachStatKrz == "PX"sv && plan.BLLArt == "P"sv)) {
        KursAnzahl[n] += 1;
        StundenSumme[n] += f.WS[n];
      }
    }
  }
}

}  // namespace kesta
