/*
 * Tests the college ("WB") rules of TAbiturBelegPruefer against two sample school offers, KL and
 * AG. Each case starts from a plan that passes every check and applies one change (replacing or
 * removing subject rows). It then runs a check for one half-year and compares the message codes
 * with the expected list, in the order they were written. WBPruefung builds a planning file from
 * the school's data merged with extra subjects, and drives the checker in a fixed order:
 * NeuePruefung, SetPruefOrdnung, SetPruefHalbjahr, AddFach per row, SetSchuelerDaten, Pruefen.
 * Checkers are cached per school offer, so later cases depend on NeuePruefung clearing the
 * previous state. Further tests read back the stored message rows and the weekly hours that are
 * set when rows are added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatalogueCheck.h"
#include "check/AbiturBelegPruefer.h"
#include "check/KestaMessenger.h"
#include "storage/Connection.h"
#include "storage/Dataset.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

namespace kesta {
namespace {

using json = nlohmann::json;

// Name of a sample school file under the data directory's schools folder; also sent as the "base"
// of the planning file. Plan picks the KL plan only for this exact name.
const char* const KL = "wb-kl";
// Any school name other than KL gets the AG plan in Plan.
const char* const AG = "wb-ag";

// Subjects the sample colleges do not offer but some cases need, merged into the school.
const char* const kZusatzFaecher = R"([
  {"FachKrz":"SP","Bezeichnung":"Sport","StatistikKrz":"SP","Sortierung":100,"IstSprache":"N","Unterichtssprache":"D",
   "E1":"J","E2":"J","Q1":"J","Q2":"J","Q3":"J","Q4":"J","E1_WStd":2,"E2_WStd":2,"Q_WStd":3},
  {"FachKrz":"SL","Bezeichnung":"Soziologie","StatistikKrz":"SL","Sortierung":52,"IstSprache":"N","Unterichtssprache":"D",
   "E1":"N","E2":"N","Q1":"J","Q2":"J","Q3":"J","Q4":"J","Q_WStd":3},
  {"FachKrz":"MU","Bezeichnung":"Musik","StatistikKrz":"MU","Sortierung":31,"IstSprache":"N","Unterichtssprache":"D",
   "E1":"J","E2":"J","Q1":"J","Q2":"J","Q3":"J","Q4":"J","E1_WStd":2,"E2_WStd":2,"Q_WStd":3},
  {"FachKrz":"VXE","Bezeichnung":"Vertiefungskurs Englisch","StatistikKrz":"VX","Sortierung":122,"IstSprache":"N",
   "Unterichtssprache":"D","E1":"J","E2":"J","Q1":"J","Q2":"J","Q3":"J","Q4":"J","Q_WStd":2},
  {"FachKrz":"PXM","Bezeichnung":"Projektkurs Mathematik","StatistikKrz":"PX","Sortierung":111,"IstSprache":"N",
   "Unterichtssprache":"D","E1":"N","E2":"N","Q1":"J","Q2":"J","Q3":"J","Q4":"J","Leitfach":"M","Q_WStd":2},
  {"FachKrz":"PXCH","Bezeichnung":"Projektkurs Chemie","StatistikKrz":"PX","Sortierung":112,"IstSprache":"N",
   "Unterichtssprache":"D","E1":"N","E2":"N","Q1":"J","Q2":"J","Q3":"J","Q4":"J","Leitfach":"CH","Q_WStd":2}
])";

// Group rows are keyed by "Fach", which holds a subject's StatistikKrz, since Gruppe looks them up
// by that code. The extra subjects VXE, PXM and PXCH have no row here, so their groups VX and PX
// must come from the school's own table, or Gruppe throws. Aufgabenfeld is the first sort key in
// Eingaben, so SP with field 10 sorts after the subjects of the lower fields.
const char* const kZusatzGruppen = R"([
  {"Fach":"SP","Bezeichnung":"Sport","FachgruppeKrz":"SP","Aufgabenfeld":10},
  {"Fach":"SL","Bezeichnung":"Soziologie","FachgruppeKrz":"GS","Aufgabenfeld":5},
  {"Fach":"MU","Bezeichnung":"Musik","FachgruppeKrz":"ME","Aufgabenfeld":3}
])";

// One row of a plan: subject code and its choices, written as six course types EF.1..Q2.2
// ("-" = none), then optionally the Abitur number, "SF:" sequence code, "BJ:" begin grade and
// "WStd:e1/e2/q" to replace the catalogue hours. An empty text removes the row.
struct Zeile {
  // Must match a FachKrz of the merged subject table; otherwise Fach throws while the inputs are
  // built.
  std::string fach;
  // Eingaben reads one word per entry of Kursart and treats every later word as a key word or as
  // the Abitur number. Plan drops the row when this text is empty.
  std::string belegung;
};

// Complete valid plans: no message of any group in EF.1, EF.2 or the whole course.
const std::vector<Zeile> kPlanKL = {
    {"D", "S S S S S S 3"}, {"E", "S S S S S M SF:1 BJ:5"}, {"S0", "S S M M M M SF:2 BJ:10"},
    {"KU", "M M - - - -"},  {"GW", "S S S S S M 4"},        {"PA", "M M M M M M"},
    {"ER", "M M - - - -"},  {"M", "S S LK LK LK LK 1"},     {"BI", "S S LK LK LK LK 2"},
    {"PH", "M M M M M M"},  {"VXD", "- - M M M M"},
};
// Unlike the KL plan, this plan ends S0 after Q1.2 and has no KU, PA or PH rows, so cases that
// change those subjects here add new rows rather than replace old ones.
const std::vector<Zeile> kPlanAG = {
    {"D", "S S S S S S 3"}, {"E", "S S S S S M SF:1 BJ:5"}, {"S0", "S S M M - - SF:2 BJ:10"}, {"GW", "S S S S S M 4"},
    {"ER", "M M - - - -"},  {"M", "S S LK LK LK LK 1"},     {"BI", "S S LK LK LK LK 2"},      {"VXD", "- - M M M M"},
};

// A missing or empty file leaves the stream without input, and json::parse then throws a parse
// error, so an unknown school name fails the constructor.
json LadeSchule(const std::string& name) {
  std::ifstream in(std::string(KESTA_DEFAULT_DATA_DIR) + "/schools/" + name + ".json");
  return json::parse(in);
}

// Rows of `aenderung` update the row of `ziel` with the same key, or are appended.
void Verschmelze(json& ziel, const json& aenderung, const char* schluessel) {
  // Keys are compared through value with "" as the fallback, so a change row without the key
  // matches the first target row that also lacks it.
  for (const json& zeile : aenderung) {
    // Only the first target row with an equal key is found; any later duplicate in `ziel` stays
    // untouched.
    auto it = std::find_if(ziel.begin(), ziel.end(),
                           [&](const json& z) { return z.value(schluessel, "") == zeile.value(schluessel, ""); });
    // Updates go field by field, so a change such as {"FachKrz":"S0","Q4":"N"} switches off only
    // Q2.2 and keeps every other field of S0.
    if (it == ziel.end())
      ziel.push_back(zeile);
    else
      for (auto& [k, v] : zeile.items()) (*it)[k] = v;
  }
}

// Returns a copy of the school's valid plan with the changes applied in their order. A later
// change for the same subject replaces an earlier one.
std::vector<Zeile> Plan(const std::string& schule, const std::vector<Zeile>& aenderung) {
  std::vector<Zeile> plan = schule == KL ? kPlanKL : kPlanAG;
  for (const Zeile& z : aenderung) {
    auto it = std::find_if(plan.begin(), plan.end(), [&](const Zeile& p) { return p.fach == z.fach; });
    // The old row is removed before the new one is appended, so each subject appears at most once.
    // The new row goes to the end, which does not matter because Eingaben sorts the rows.
    if (it != plan.end()) plan.erase(it);
    if (!z.belegung.empty()) plan.push_back(z);
  }
  return plan;
}

struct Fakten {
  std::string pruefOrdnung;  // empty: the school's regulation
  // Passed as the fifth argument of SetSchuelerDaten; the cases that set it are the ones named
  // after a native-language exam.
  bool spp = false;
};

// A college planning file with the school's offer (plus changes) and a checker on it, driven
// in the main window's calling order.
class WBPruefung {
 public:
  // The extra subjects and then the changes are merged into the in-memory school copy, so a change
  // may override an extra subject. The same rows are handed to the planning-file builder with the
  // school name as base, so the file and the copy used by Fach and Gruppe offer the same subjects.
  // dir_ is declared before the connection and the checker, so it is constructed first and
  // destroyed last. The catalogue is initialised before the checker is built with it.
  WBPruefung(const std::string& schule, const std::string& faecherAenderung = "[]") : schule_(LadeSchule(schule)) {
    const json zusatz = json::parse(kZusatzFaecher);
    const json aenderung = json::parse(faecherAenderung);
    Verschmelze(schule_["tables"]["ABP_Faecher"], zusatz, "FachKrz");
    Verschmelze(schule_["tables"]["ABP_Faecher"], aenderung, "FachKrz");
    Verschmelze(schule_["tables"]["ABP_Fachgruppen"], json::parse(kZusatzGruppen), "Fach");

    // The extras come first and the changes after them, the same order used for the in-memory
    // merge above.
    json faecher = zusatz;
    for (const json& z : aenderung) faecher.push_back(z);
    const json beschreibung = {
        {"base", schule}, {"tables", {{"ABP_Faecher", faecher}, {"ABP_Fachgruppen", json::parse(kZusatzGruppen)}}}};
    verbindung_ = test::OpenPlanningFile(test::MakePlanningFile(dir_.path(), "wb.kst", beschreibung.dump()));
    katalog_.Init("WB");
    pruefer_ = std::make_unique<TAbiturBelegPruefer>(verbindung_.get(), "WB", katalog_);
  }

  // Runs one check and returns the codes written, in writing order.
  std::vector<std::string> Pruefe(const std::vector<Zeile>& plan, int halbjahr, const Fakten& fakten = {}) {
    TAbiturBelegPruefer& p = *pruefer_;
    // Starts a fresh check on the reused checker; without it, rows and messages from the previous
    // case would stay in the result.
    p.NeuePruefung("K");
    // The regulation comes from the first ABP_Schuldaten row unless the test gives one. get throws
    // if that field is missing or not a string.
    p.SetPruefOrdnung(fakten.pruefOrdnung.empty()
                          ? schule_["tables"]["ABP_Schuldaten"][0]["PruefOrdnung"].get<std::string>()
                          : fakten.pruefOrdnung);
    p.SetPruefHalbjahr(halbjahr);
    // Rows are added in the sorted order built by Eingaben, matching the order the caller uses.
    for (const SubjectInput& f : Eingaben(plan)) p.AddFach(f);
    // Student ID 1 is the key under which the stored message rows are later read back from
    // ABP_SchuelerFehlermeldungen.
    p.SetSchuelerDaten(1, false, "", false, fakten.spp, "", "", "", "");
    p.Pruefen();
    // Checks every written message against the WB catalogue before the codes are compared.
    test::ExpectCatalogued(p.Ergebnis(), "WB", katalog_);
    std::vector<std::string> codes;
    // Codes are taken in the order of Messages, so the expected lists in the cases also fix the
    // writing order.
    for (const CheckMessage& m : p.Ergebnis().Messages) codes.push_back(m.Code);
    return codes;
  }

  // Gives tests direct access to the result figures and to the checker for calls outside Pruefe.
  TAbiturBelegPruefer& pruefer() { return *pruefer_; }
  // Lets a test read the rows the check stored in the planning file.
  Connection& verbindung() { return *verbindung_; }

  // The student's rows as the caller hands them over: ordered by field, then by the subject's order.
  std::vector<SubjectInput> Eingaben(const std::vector<Zeile>& plan) const {
    std::vector<std::pair<std::pair<int, int>, SubjectInput>> zeilen;
    for (const Zeile& z : plan) {
      const json& fach = Fach(z.fach);
      const json& gruppe = Gruppe(fach["StatistikKrz"].get<std::string>());
      SubjectInput e;
      e.Fach_ID = fach.value("ID", 0);
      e.StatistikKrz = fach["StatistikKrz"].get<std::string>();
      e.FachKrz = z.fach;
      e.Bezeichnung = fach["Bezeichnung"].get<std::string>();
      e.Fachgruppe = gruppe["FachgruppeKrz"].get<std::string>();
      e.Unterrichtssprache = fach.value("Unterichtssprache", "");
      e.IstSprache = fach.value("IstSprache", "N");
      e.Leitfach = fach.value("Leitfach", "");
      e.Leitfach2 = fach.value("Leitfach2", "");
      e.E1_WStd = fach.value("E1_WStd", 0);
      e.E2_WStd = fach.value("E2_WStd", 0);
      e.Q_WStd = fach.value("Q_WStd", 0);

      // The catalogue hours are set before parsing, so a WStd word overrides them and a row
      // without one keeps the catalogue values.
      std::istringstream woerter(z.belegung);
      for (std::string& kursart : e.Kursart) {
        woerter >> kursart;
        // "-" marks a half-year without a course and is stored as an empty course type.
        if (kursart == "-") kursart.clear();
      }
      for (std::string wort; woerter >> wort;) {
        if (wort.rfind("SF:", 0) == 0) {
          e.Sprachenfolge = wort.substr(3);
        } else if (wort.rfind("BJ:", 0) == 0) {
          e.FS_BeginnJg = wort.substr(3);
        } else if (wort.rfind("WStd:", 0) == 0) {
          char trenner;
          // The separator is read as one arbitrary character, so "4/4/4" and "4-4-4" parse alike.
          // A value that fails to parse leaves the remaining fields as they were.
          std::istringstream(wort.substr(5)) >> e.E1_WStd >> trenner >> e.E2_WStd >> trenner >> e.Q_WStd;
        } else {
          // Any word that is not a key word must be an integer; stoi throws std::invalid_argument
          // otherwise.
          e.AbiturFach = std::stoi(wort);
        }
      }
      zeilen.push_back({{gruppe.value("Aufgabenfeld", 0), fach.value("Sortierung", 0)}, e});
    }
    // The sort is stable, so rows with equal field and sort order keep their plan order.
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SubjectInput> eingaben;
    for (auto& z : zeilen) eingaben.push_back(z.second);
    return eingaben;
  }

 private:
  // Linear search of the merged table by subject code. The first match wins, and an unknown code
  // throws runtime_error.
  const json& Fach(const std::string& krz) const {
    for (const json& f : schule_["tables"]["ABP_Faecher"])
      if (f["FachKrz"] == krz) return f;
    throw std::runtime_error("no subject " + krz);
  }
  // Looks up by statistic code, not by subject code, so all subjects sharing a StatistikKrz share
  // one group row.
  const json& Gruppe(const std::string& statKrz) const {
    for (const json& g : schule_["tables"]["ABP_Fachgruppen"])
      if (g["Fach"] == statKrz) return g;
    throw std::runtime_error("no subject group " + statKrz);
  }

  // Holds the planning file wb.kst for the lifetime of the fixture.
  test::TempDir dir_;
  json schule_;
  std::unique_ptr<Connection> verbindung_;
  TKestaMessenger katalog_;
  // Declared last, so it is destroyed before the connection and catalogue it was constructed with.
  std::unique_ptr<TAbiturBelegPruefer> pruefer_;
};

using Codes = std::vector<std::string>;

// A valid plan with one change and the codes the check must write, in order.
struct Fall {
  // Streamed into the failure output so that a failing case can be identified.
  const char* name;
  const char* schule;
  // The half-year checked: the tests use 1 and 2 for EF.1 and EF.2, and 6 to check the whole
  // course.
  int halbjahr;
  // Applied to the school's valid plan through Plan.
  std::vector<Zeile> aenderung;
  // Compared as a whole sequence, so both missing or extra codes and a changed order fail the
  // case.
  Codes erwartet;
  // Part of the cache key in PruefungFuer, so each distinct change text gets its own file and
  // checker.
  const char* faecher = "[]";  // changes to the school's subject offer
  // Members are filled by position, so a case that sets this must also spell out the default
  // faecher value "[]".
  bool spp = false;
};

// One file and checker per school offer, reused from case to case as the program reuses its checker.
WBPruefung& PruefungFuer(const std::string& schule, const std::string& faecher) {
  static std::map<std::string, std::unique_ptr<WBPruefung>> pruefungen;
  std::unique_ptr<WBPruefung>& pruefung = pruefungen[schule + faecher];
  if (!pruefung) pruefung = std::make_unique<WBPruefung>(schule, faecher);
  return *pruefung;
}

// Runs one case on the cached checker and reports the case name with any mismatch.
void PruefeFall(const Fall& fall) {
  WBPruefung& pruefung = PruefungFuer(fall.schule, fall.faecher);
  Fakten fakten;
  fakten.spp = fall.spp;
  EXPECT_EQ(pruefung.Pruefe(Plan(fall.schule, fall.aenderung), fall.halbjahr, fakten), fall.erwartet) << fall.name;
}

// Uses a fresh checker per school rather than the cache, so these figures do not depend on earlier
// cases.
TEST(WBRules, ValidPlansWriteNothingAndSetTheFigures) {
  struct Gueltig {
    const char* schule;
    // KL: (33+33+4×31)/2 = 95; AG: (26+26+25+25+21+21)/2 = 72.
    double halbeJahresstunden;  // EF 33+33 and Q 31 x 4 (KL); EF 26+26, Q 25, 25, 21, 21 (AG)
    // Expected KursAnzahl[7]; it is compared only after the last run, the check for half-year 6.
    int anrechenbar;
  };
  // The three half-years are checked in turn on one checker, so each run also tests that
  // NeuePruefung resets the figures.
  for (const Gueltig& g : {Gueltig{KL, 95, 32}, Gueltig{AG, 72, 22}}) {
    WBPruefung pruefung(g.schule);
    for (int halbjahr : {1, 2, 6}) {
      // An empty code list is expected for EF.1, EF.2 and the full-course check.
      EXPECT_EQ(pruefung.Pruefe(Plan(g.schule, {}), halbjahr), Codes{}) << g.schule << " half-year " << halbjahr;
      EXPECT_EQ(pruefung.pruefer().Ergebnis().FehlerAnzahl, 0) << g.schule << " half-year " << halbjahr;
      EXPECT_DOUBLE_EQ(pruefung.pruefer().Ergebnis().StundenSumme[7], g.halbeJahresstunden)
          << g.schule << " half-year " << halbjahr;
    }
    EXPECT_EQ(pruefung.pruefer().Ergebnis().KursAnzahl[7], g.anrechenbar) << g.schule;
  }
}

// EF rules, checked for half-year 1 except where a case states EF.2. Cases that cut hours below
// the limits expect the ANZ codes of their school variant.
TEST(WBRules, IntroductoryPhase) {
  static const Fall kFaelle[] = {
      {"German oral in EF.1", KL, 1, {{"D", "M S S S S S 3"}}, {"D_1"}},
      {"German oral in EF.1, EF.2 examined", KL, 2, {{"D", "M S S S S S 3"}}, {}},
      {"Spanish oral in EF.1", KL, 1, {{"S0", "M S M M M M SF:2 BJ:10"}}, {"FS_1", "FS_4"}},
      {"Spanish oral in EF.1, native-language exam", KL, 1, {{"S0", "M S M M M M SF:2 BJ:10"}}, {"FS_1"}, "[]", true},
      {"only Spanish in EF.1, not offered in Q2.2, English offered throughout",
       AG,
       1,
       {{"E", "- - S S S M SF:1 BJ:5"}},
       {"FS_2", "FS_4"},
       R"([{"FachKrz":"S0","Q4":"N"}])"},
      {"only Spanish in EF.1, offered throughout", AG, 1, {{"E", "- - S S S M SF:1 BJ:5"}}, {"FS_4"}},
      {"Spanish only in EF.2, not offered in Q1.1",
       AG,
       1,
       {{"S0", "- S M M - - SF:2 BJ:10"}},
       {"FS_3", "FS_4"},
       R"([{"FachKrz":"S0","Q1":"N"}])"},
      {"Spanish only in EF.2, offered to Q1.1 (20 hours)", AG, 1, {{"S0", "- S M M - - SF:2 BJ:10"}}, {"FS_4"}},
      {"no history/social sciences", AG, 1, {{"GW", "- S S S S M 4"}}, {"GW_1"}},
      {"KL without a second social science", KL, 1, {{"PA", "- M M M M M"}}, {"GW_2"}},
      {"KL with philosophy as second social science", KL, 1, {{"PA", "- M M M M M"}, {"PL", "M - - - - -"}}, {}},
      {"no religion", KL, 1, {{"ER", "- M - - - -"}}, {"RE_1"}},
      {"philosophy instead of religion", KL, 1, {{"ER", "- M - - - -"}, {"PL", "M - - - - -"}}, {}},
      {"maths oral", KL, 1, {{"M", "M S LK LK LK LK 1"}}, {"M_1"}},
      {"KL: biology the only science", KL, 1, {{"PH", "- M M M M M"}, {"PL", "M - - - - -"}}, {"NW_2"}},
      {"KL: biology and informatics", KL, 1, {{"PH", "- M M M M M"}, {"IF", "M - - - - -"}}, {}},
      {"AG: no science", AG, 1, {{"BI", "- S LK LK LK LK 2"}}, {"NW_1"}},
      {"three deepening courses",
       KL,
       1,
       {{"VXD", "M - M M M M"}, {"VXM", "M - - - - -"}, {"VXE", "M - - - - -"}},
       {"VF_1"}},
      {"two deepening courses", KL, 1, {{"VXD", "M - M M M M"}, {"VXM", "M - - - - -"}}, {}},
      {"KL: art and religion dropped, 29 hours",
       KL,
       1,
       {{"KU", "- M - - - -"}, {"ER", "- M - - - -"}},
       {"RE_1", "ANZ_2_KL"}},
      {"KL: art dropped, informatics for physics, 30 hours",
       KL,
       1,
       {{"KU", "- M - - - -"}, {"PH", "- M M M M M"}, {"IF", "M - - - - -"}},
       {}},
      {"KL: seven courses and two deepening courses, 27 hours",
       KL,
       1,
       {{"S0", "- S M M M M SF:2 BJ:10"},
        {"PA", "- M M M M M"},
        {"ER", "- M - - - -"},
        {"KU", "- M - - - -"},
        {"PL", "M - - - - -"},
        {"VXD", "M - M M M M"},
        {"VXM", "M - - - - -"}},
       {"FS_4", "ANZ_2_KL"}},
      {"KL: six courses and two deepening courses",
       KL,
       1,
       {{"S0", "- S M M M M SF:2 BJ:10"},
        {"PA", "- M M M M M"},
        {"ER", "- M - - - -"},
        {"KU", "- M - - - -"},
        {"PL", "M - - - - -"},
        {"VXD", "M - M M M M"},
        {"VXM", "M - - - - -"},
        {"PH", "- M M M M M"}},
       {"FS_4", "NW_2", "ANZ_1_KL", "ANZ_2_KL"}},
      {"AG: six courses, 20 hours",
       AG,
       1,
       {{"S0", "- S M M - - SF:2 BJ:10"}, {"ER", "- M - - - -"}, {"PL", "M - - - - -"}},
       {"FS_4"}},
      {"AG: five courses, 18 hours",
       AG,
       1,
       {{"S0", "- S M M - - SF:2 BJ:10"}, {"ER", "- M - - - -"}},
       {"FS_4", "RE_1", "ANZ_2_AG"}},
      {"AG: four courses",
       AG,
       1,
       {{"S0", "- S M M - - SF:2 BJ:10"}, {"ER", "- M - - - -"}, {"BI", "- S LK LK LK LK 2"}},
       {"FS_4", "RE_1", "NW_1", "ANZ_1_AG", "ANZ_2_AG"}},
  };
  // EXPECT rather than ASSERT inside PruefeFall, so every case runs even after one fails.
  for (const Fall& fall : kFaelle) PruefeFall(fall);
}

// Rules for German, languages and field I, checked over the whole course at half-year 6.
TEST(WBRules, GermanLanguagesAndFieldI) {
  static const Fall kFaelle[] = {
      {"German 3rd Abitur subject oral in Q2.2", KL, 6, {{"D", "S S S S S M 3"}}, {"D_11", "ABIF_14"}},
      {"German 4th Abitur subject written to Q2.1", KL, 6, {{"D", "S S S S S M 4"}, {"GW", "S S S S S S 3"}}, {}},
      {"German 4th Abitur subject written only to Q1.2",
       KL,
       6,
       {{"D", "S S S S M M 4"}, {"GW", "S S S S S S 3"}},
       {"D_12"}},
      {"German ends after Q2.1", KL, 6, {{"D", "S S S S S -"}, {"E", "S S S S S S SF:1 BJ:5 3"}}, {"D_10"}},
      {"first language no Abitur subject, written only in Q1.1", KL, 6, {{"E", "S S S M M M SF:1 BJ:5"}}, {"FS_14"}},
      {"first language no Abitur subject, written to Q1.2", KL, 6, {{"E", "S S S S M M SF:1 BJ:5"}}, {}},
      {"English 3rd Abitur subject oral in Q2.2",
       KL,
       6,
       {{"E", "S S S S S M SF:1 BJ:5 3"}, {"D", "S S S S S S"}},
       {"FS_12", "ABIF_14"}},
      {"English 4th Abitur subject written only to Q1.2",
       KL,
       6,
       {{"E", "S S S S M M SF:1 BJ:5 4"}, {"GW", "S S S S S S 3"}, {"D", "S S S S S S"}},
       {"FS_13"}},
      {"new Spanish as advanced course", KL, 6, {{"S0", "S S LK LK LK LK SF:2 BJ:10"}}, {"FS_11", "LK_11"}},
      {"Spanish EF.1 to Q1.1 with 4 hours each", AG, 6, {{"S0", "S S M - - - SF:2 BJ:10 WStd:4/4/4"}}, {}},
      {"Spanish EF.1 to Q1.1 with 3 hours each", AG, 6, {{"S0", "S S M - - - SF:2 BJ:10 WStd:3/3/3"}}, {"FS_15"}},
      {"Spanish with 3 hours each, native-language exam",
       AG,
       6,
       {{"S0", "S S M - - - SF:2 BJ:10 WStd:3/3/3"}},
       {},
       "[]",
       true},
      {"Spanish with 3 hours each, proved by examination", AG, 6, {{"S0", "S S M - - - SF:P BJ:10 WStd:3/3/3"}}, {}},
      {"English ends after Q2.1, music (not core) throughout",
       AG,
       6,
       {{"E", "S S S S S - SF:1 BJ:5"}, {"S0", "S S M - - - SF:2 BJ:10"}, {"MU", "- - M M M M"}},
       {"FS_10", "ANZ_AGF1_A"}},
      {"English ends after Q2.1, art (core) throughout",
       AG,
       6,
       {{"E", "S S S S S - SF:1 BJ:5"}, {"S0", "S S M - - - SF:2 BJ:10"}, {"KU", "- - M M M M"}},
       {"FS_10"}},
      {"no core subject written to Q2.1",
       KL,
       6,
       {{"D", "S S S S M M 3"}, {"E", "S S S S M M SF:1 BJ:5"}},
       {"D_11", "ANZ_AGF1_B", "ABIF_14"}},
  };
  // Every case runs regardless of earlier failures.
  for (const Fall& fall : kFaelle) PruefeFall(fall);
}

// Rules for social sciences, maths and sciences over the whole course. Several cases move the
// Abitur numbers to other subjects so that only the rule under test fires.
TEST(WBRules, SocialSciencesMathsAndSciences) {
  static const Fall kFaelle[] = {
      {"AG: GW never in two consecutive half-years, religion written throughout",
       AG,
       6,
       {{"GW", "S S S - S - 4"}, {"ER", "M M S S S M"}},
       {"SW_RE_10"}},
      {"AG: GW in Q1.1 and Q1.2 only, religion written throughout",
       AG,
       6,
       {{"GW", "S S S S - - 4"}, {"ER", "M M S S S M"}},
       {}},
      {"AG: GW written only to Q1.2", AG, 6, {{"GW", "S S S S M M 4"}}, {"SW_RE_11", "SW_RE_12"}},
      {"GW oral throughout, Pädagogik written Q1.1 to Q2.1 only",
       KL,
       6,
       {{"GW", "S S M M M M 4"}, {"PA", "M M S S S -"}},
       {"SW_RE_12"}},
      {"maths 3rd Abitur subject oral in Q2.2",
       KL,
       6,
       {{"M", "S S S S S M 3"}, {"D", "S S LK LK LK LK 1"}},
       {"M_11", "ABIF_14"}},
      {"maths no Abitur subject, written only in Q1.1",
       KL,
       6,
       {{"M", "S S S M M M"}, {"D", "S S LK LK LK LK 1"}, {"E", "S S S S S S SF:1 BJ:5 3"}},
       {"M_13"}},
      {"maths ends after Q2.1",
       KL,
       6,
       {{"M", "S S S S S -"}, {"D", "S S LK LK LK LK 1"}, {"E", "S S S S S S SF:1 BJ:5 3"}},
       {"M_10"}},
      {"no classical science in two consecutive half-years, informatics throughout",
       KL,
       6,
       {{"E", "S S LK LK LK LK SF:1 BJ:5 2"},
        {"BI", "S S S - S -"},
        {"IF", "- - M M M M"},
        {"PH", "M M M - M -"},
        {"VXM", "- - - M - M"}},
       {"NW_10"}},
      {"physics in Q1.1 and Q1.2",
       KL,
       6,
       {{"E", "S S LK LK LK LK SF:1 BJ:5 2"},
        {"BI", "S S S - S -"},
        {"IF", "- - M M M M"},
        {"PH", "M M M M - -"},
        {"VXM", "- - - - M M"}},
       {}},
  };
  // Every case runs regardless of earlier failures.
  for (const Fall& fall : kFaelle) PruefeFall(fall);
}

// Course counts and weekly-hour totals of Q1.1 to Q2.2. The hours in each name are the
// per-half-year sums after the change; for example, 31/31/29/28 averages 119/4 = 29.75, below 30,
// so GKS_11_KL is written.
TEST(WBRules, CoursesAndHoursOfTheQualificationPhase) {
  static const Fall kFaelle[] = {
      {"three advanced-course subjects", KL, 6, {{"PH", "M M LK M M M"}}, {"LK_11"}},
      {"second advanced course only Q1.1 to Q2.1", KL, 6, {{"BI", "S S LK LK LK S 2"}}, {"LK_10"}},
      {"KL hours 31/31/29/29: average exactly 30", KL, 6, {{"VXD", "- - M M - -"}}, {}},
      {"KL hours 34/34/28/28: two half-years at the floor", KL, 6, {{"KU", "M M M M - -"}, {"PH", "M M M M - -"}}, {}},
      {"KL hours 31/31/29/28: average 29.75",
       KL,
       6,
       {{"VXD", "- - M M - -"}, {"PA", "M M M M M -"}, {"ER", "M M - - - M"}},
       {"GKS_11_KL"}},
      {"KL hours 34/34/31/27: one half-year below 28",
       KL,
       6,
       {{"KU", "M M M M - -"}, {"S0", "S S M M M - SF:2 BJ:10"}},
       {"GKS_11_KL"}},
      {"KL: five basic courses and two deepening courses, 28 creditable",
       KL,
       6,
       {{"PH", "M M - - - -"}, {"VXM", "- - M M M M"}},
       {}},
      {"KL: four basic courses and two deepening courses in Q2.2, 27 creditable",
       KL,
       6,
       {{"PH", "M M - - - -"}, {"VXM", "- - M M M M"}, {"PA", "M M M M M -"}},
       {"GKS_10_KL", "GKS_11_KL", "ANZ_KL_1"}},
      {"KL: 34 creditable courses", KL, 6, {{"KU", "M M M M - -"}}, {}},
      {"KL: 35 creditable courses", KL, 6, {{"KU", "M M M M M -"}}, {"ANZ_KL_2"}},
      {"AG: 24 creditable courses", AG, 6, {{"KU", "- - M M - -"}}, {}},
      {"AG: 25 creditable courses", AG, 6, {{"KU", "- - M M M -"}}, {"ANZ_AG_2"}},
      {"AG: 19 hours in Q2.1 and Q2.2", AG, 6, {{"VXD", "- - M M - -"}}, {"GKS_11_AG"}},
      {"AG: two basic courses and two deepening courses in Q2.2",
       AG,
       6,
       {{"E", "S S S S S - SF:1 BJ:5"}, {"VXM", "- - - - - M"}},
       {"FS_10", "ANZ_AGF1_A", "GKS_10_AG"}},
      {"three deepening courses in Q1.1", KL, 6, {{"VXM", "- - M - - -"}, {"VXE", "- - M - - -"}}, {"VF_10"}},
      {"KL: Pädagogik only in Q1.1, field II at 15 hours",
       KL,
       6,
       {{"PA", "M M M - - -"}, {"KU", "M M - M M M"}},
       {"AGF2_SUMME"}},
      {"KL: Pädagogik in Q1.1 and Q1.2, field II at 18 hours",
       KL,
       6,
       {{"PA", "M M M M - -"}, {"KU", "M M - - M M"}},
       {}},
  };
  // Every case runs regardless of earlier failures.
  for (const Fall& fall : kFaelle) PruefeFall(fall);
}

// PXBI comes from the school's own offer. The case without a lead subject clears its Leitfach
// through a subject change and so runs on a separate cached checker.
TEST(WBRules, ProjectCourses) {
  static const Fall kFaelle[] = {
      {"project course Q1.1 to Q1.2 beside its lead subject", KL, 6, {{"PXBI", "- - M M - -"}}, {}},
      {"project course begun in EF", KL, 6, {{"PXBI", "M M M M - -"}}, {"PF_10"}},
      {"project course without first lead subject",
       KL,
       6,
       {{"PXBI", "- - M M - -"}},
       {"PF_LEITFACH", "PF_12", "PF_13"},
       R"([{"FachKrz":"PXBI","Leitfach":""}])"},
      {"two project courses in Q1.1 and Q1.2",
       KL,
       6,
       {{"PXBI", "- - M M - -"}, {"PXM", "- - M M - -"}, {"PH", "M M - - - -"}},
       {"PF_11"}},
      {"first project course only in Q1.1: the next one is not examined",
       KL,
       6,
       {{"PXBI", "- - M - - -"}, {"PXCH", "- - - - M M"}, {"PH", "M M M M M -"}},
       {"PF_14"}},
  };
  // Every case runs regardless of earlier failures.
  for (const Fall& fall : kFaelle) PruefeFall(fall);
}

// Rules for the Abitur subjects. The last case clears KU and ER with empty texts and rebuilds
// every other row without EF entries.
TEST(WBRules, AbiturSubjects) {
  static const Fall kFaelle[] = {
      {"advanced maths no Abitur subject, English first",
       KL,
       6,
       {{"M", "S S LK LK LK LK"}, {"E", "S S S S S M SF:1 BJ:5 1"}},
       {"LK1_10"}},
      {"GW first advanced subject", KL, 6, {{"GW", "S S LK LK LK LK 1"}, {"M", "S S S S S M 4"}}, {"LK1_11"}},
      {"no fourth Abitur subject", KL, 6, {{"GW", "S S S S S M"}}, {"ABIF_10"}},
      {"religion as fourth Abitur subject",
       KL,
       6,
       {{"ER", "M M S S S M 4"}, {"GW", "S S S S S M"}, {"PH", "M M M M - -"}},
       {}},
      {"two Abitur languages, neither German nor maths",
       KL,
       6,
       {{"E", "S S LK LK LK LK SF:1 BJ:5 1"},
        {"M", "S S S S S M"},
        {"D", "S S S S S S"},
        {"S0", "S S S S S S SF:2 BJ:10 3"}},
       {"ABIF_11"}},
      {"sport second and religion fourth Abitur subject",
       KL,
       6,
       {{"SP", "M M LK LK LK LK 2"},
        {"BI", "S S S S - -"},
        {"ER", "M M S S S M 4"},
        {"GW", "S S S S S M"},
        {"PH", "M M - - - -"}},
       {"ABIF_12"}},
      {"sport fourth Abitur subject",
       KL,
       6,
       {{"SP", "M M M M M M 4"}, {"GW", "S S S S S M"}, {"PH", "M M - - - -"}},
       {"ABIF_10", "ABIF_13"}},
      {"a second subject numbered 3: only the first is examined for Q2.2",
       KL,
       6,
       {{"PA", "M M S S S M 3"}},
       {"ABIF_15"}},
      {"Abitur subject not taken in EF", KL, 6, {{"GW", "- - S S S M 4"}}, {"ABI_10"}},
      {"Abitur subject continues its predecessor from EF", KL, 6, {{"GW", "S S - - - -"}, {"SL", "- - S S S M 4"}}, {}},
      {"student entering in Q1.1: no EF entries at all",
       KL,
       6,
       {{"D", "- - S S S S 3"},
        {"E", "- - S S S M SF:1 BJ:5"},
        {"S0", "- - M M M M SF:2 BJ:10"},
        {"KU", ""},
        {"GW", "- - S S S M 4"},
        {"PA", "- - M M M M"},
        {"ER", ""},
        {"M", "- - LK LK LK LK 1"},
        {"BI", "- - LK LK LK LK 2"},
        {"PH", "- - M M M M"}},
       {}},
  };
  // Every case runs regardless of earlier failures.
  for (const Fall& fall : kFaelle) PruefeFall(fall);
}

// An Abitur number given to several subjects, in both college variants: one "B" message per
// number after the other Abitur-subject messages, naming the subjects from the catalogue in the
// grid's order, and every other message as before. The valid plans hold M 1, BI 2, D 3, GW 4.
TEST(WBRules, AbiturNumberHeldTwice) {
  // Local case type holding the expected codes together with the exact message texts for the
  // repeated numbers.
  struct {
    const char* name;
    std::vector<Zeile> aenderung;
    Codes erwartet;
    std::vector<std::string> texte;  // of the new messages
  } const faelle[] = {
      {"valid", {}, {}, {}},
      {"two first",
       {{"BI", "S S LK LK LK LK 1"}},
       {"LK1_10", "ABIF_10", "ABIF_15"},
       {"Die Abiturfachnummer 1 ist mehreren Fächern zugeordnet (Mathematik, Biologie). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"two second",
       {{"E", "S S S S S M SF:1 BJ:5 2"}},
       {"ABIF_15"},
       {"Die Abiturfachnummer 2 ist mehreren Fächern zugeordnet (Englisch, Biologie). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"two third",
       {{"E", "S S S S S S SF:1 BJ:5 3"}},
       {"ABIF_15"},
       {"Die Abiturfachnummer 3 ist mehreren Fächern zugeordnet (Deutsch, Englisch). Jede Nummer darf nur einmal "
        "vergeben werden."}},
      {"two fourth",
       {{"E", "S S S S S M SF:1 BJ:5 4"}},
       {"ABIF_15"},
       {"Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Englisch, Geschichte/Sozialwissenschaften). Jede "
        "Nummer darf nur einmal vergeben werden."}},
      {"three fourth, no third",
       {{"D", "S S S S S S 4"}, {"E", "S S S S S M SF:1 BJ:5 4"}},
       {"ABIF_10", "ABIF_15"},
       {"Die Abiturfachnummer 4 ist mehreren Fächern zugeordnet (Deutsch, Englisch, "
        "Geschichte/Sozialwissenschaften). Jede Nummer darf nur einmal vergeben werden."}},
  };
  // Runs every case for both school variants on the cached "[]" checkers shared with the other
  // tests.
  for (const char* schule : {KL, AG}) {
    WBPruefung& pruefung = PruefungFuer(schule, "[]");
    for (const auto& fall : faelle) {
      // Attaches the school and case name to every failure raised in this loop body.
      SCOPED_TRACE(testing::Message() << schule << ": " << fall.name);
      EXPECT_EQ(pruefung.Pruefe(Plan(schule, fall.aenderung), 6), fall.erwartet);
      const CheckResult& r = pruefung.pruefer().Ergebnis();
      std::vector<std::string> texte;
      // Holds the highest Sortierung of the other messages seen so far. Because ABIF_15 comes last
      // in every expected list, this covers all the other messages.
      int spaetesteAndere = 0;
      for (const CheckMessage& m : r.Messages) {
        // Messages other than ABIF_15 only raise the bound; their own content is covered by the
        // code comparison above.
        if (m.Code != "ABIF_15") {
          spaetesteAndere = std::max(spaetesteAndere, m.Sortierung);
          continue;
        }
        texte.push_back(m.Text);
        EXPECT_EQ(m.Gruppe, "B");
        EXPECT_GT(m.Sortierung, spaetesteAndere);
      }
      // Compares the texts in writing order, which follows the order of the numbers and the order
      // of subjects inside each message.
      EXPECT_EQ(texte, fall.texte);
      // Expects every message written in these cases to count as an error.
      EXPECT_EQ(r.FehlerAnzahl, static_cast<int>(r.Messages.size()));
    }
  }
}

// Without thresholds for an unknown regulation, the variant rules stay silent; the figures are still set.
TEST(WBRules, UnknownRegulationSkipsTheVariantRules) {
  // Fresh checker, so the regulation set here does not affect the cached ones.
  WBPruefung pruefung(KL);
  Fakten fakten;
  // A regulation name different from "APO-WBK10-KL", which the weekly-hours test uses.
  fakten.pruefOrdnung = "APO-WBK10";
  const std::vector<Zeile> sechsKurse = {{"S0", "- S M M M M SF:2 BJ:10"},
                                         {"PA", "- M M M M M"},
                                         {"ER", "- M - - - -"},
                                         {"KU", "- M - - - -"},
                                         {"PL", "M - - - - -"},
                                         {"PH", "- M M M M M"}};
  // Of the four codes the same six-course plan produces under the school's regulation (minus its
  // deepening courses), only FS_4 remains. The sum is 0.5 × (20 + 33 + 4 × 31) = 88.5.
  EXPECT_EQ(pruefung.Pruefe(Plan(KL, sechsKurse), 1, fakten), Codes{"FS_4"});
  EXPECT_DOUBLE_EQ(pruefung.pruefer().Ergebnis().StundenSumme[7], 0.5 * (20 + 33 + 31 * 4));

  const std::vector<Zeile> siebenundzwanzig = {{"PH", "M M - - - -"}, {"VXM", "- - M M M M"}, {"PA", "M M M M M -"}};
  // The same change writes GKS_10_KL, GKS_11_KL and ANZ_KL_1 under the school's regulation, but
  // nothing here, while the count of 27 is still set.
  EXPECT_EQ(pruefung.Pruefe(Plan(KL, siebenundzwanzig), 6, fakten), Codes{});
  EXPECT_EQ(pruefung.pruefer().Ergebnis().KursAnzahl[7], 27);
}

// Stored rows: catalogue group and sort key, the subject in ABI_10's text, a direct row without
// group, and only "B"/"S" rows counted as errors.
TEST(WBRules, MessageRowsInThePlanningFile) {
  // Own checker with PXBI's lead subject cleared, so PF_LEITFACH, PF_12 and PF_13 are written; KU
  // to Q2.1 adds ANZ_KL_2 and GW taken late adds ABI_10.
  WBPruefung pruefung(KL, R"([{"FachKrz":"PXBI","Leitfach":""}])");
  pruefung.Pruefe(Plan(KL, {{"GW", "- - S S S M 4"}, {"PXBI", "- - M M - -"}, {"KU", "M M M M M -"}}), 6);

  Dataset zeilen(pruefung.verbindung());
  // Student 1 is the ID that Pruefe passes to SetSchuelerDaten.
  zeilen.setSql("select * from ABP_SchuelerFehlermeldungen where Schueler_ID=1");
  zeilen.open();
  std::map<std::string, std::vector<std::string>> gelesen;
  // Keyed by code, so a code written twice would keep only its last row; each code occurs once in
  // this plan.
  for (zeilen.first(); !zeilen.eof(); zeilen.next())
    gelesen[zeilen.asString("Fehlercode")] = {zeilen.asString("Fehlertext"), zeilen.asString("Fehlergruppe"),
                                              zeilen.asString("Sortierung")};

  // PF_LEITFACH is the row with empty group and sort key; the others carry their catalogue group
  // and sort key.
  const std::map<std::string, std::vector<std::string>> erwartet = {
      {"ABI_10", {"Das Fach \"GW\" kann nicht Abiturfach sein, da es nicht in der E-Phase belegt wurde.", "B", "400"}},
      {"PF_LEITFACH", {"Der Projetkurs \"PXBI\" hat kein 1. Leitfach", "", ""}},
      {"PF_12",
       {"Projektkurse können nur dann belegt werden, wenn gleichzeitig oder maximal zwei Semester vorher auch das "
        "Leitfach im gleichem Umfang belegt wurde.",
        "B", "1330"}},
      {"PF_13",
       {"Ein Projektkurs kann nur belegt werden, wenn in der Qualifikationsphase auch sein Leitfach zwei Halbjahre "
        "lang belegt wurde.",
        "B", "1340"}},
      {"ANZ_KL_2",
       {"In der Qualifikationsphase wurden mehr als 34 Kurse belegt, es können aber nur max. 34 Kurse gewertet werden "
        "(Vertiefungskurse werden nicht mitgezählt).",
        "I", "1260"}},
  };
  EXPECT_EQ(gelesen, erwartet);
  // 3 counts the three "B" rows (ABI_10, PF_12, PF_13); the row without a group and the "I" row
  // are not errors.
  EXPECT_EQ(pruefung.pruefer().Ergebnis().FehlerAnzahl, 3);
}

// The college's weekly hours per row (loader and weekly-hours rule of the core).
TEST(WBRules, WeeklyHoursOfTheCollege) {
  // One plan row, the half-year to inspect, and the weekly hours expected there.
  struct Stunden {
    const char* name;
    Zeile zeile;
    int halbjahr;
    int erwartet;
  };
  // WStd:0/0/0 zeroes the catalogue hours so the rule's default applies. For example, English as
  // first language gets 4 in Q1.2 from the catalogue but 3 by default, and a new language in EF
  // gets 6 either way.
  const Stunden faelle[] = {
      {"German in EF ignores the catalogue", {"D", "S S S S S S WStd:5/5/5"}, 1, 4},
      {"German basic course", {"D", "S S S S S S WStd:5/5/5"}, 3, 3},
      {"German advanced course", {"D", "S S LK LK LK LK"}, 3, 5},
      {"first language basic course: catalogue", {"E", "S S S S S S SF:1 BJ:5 WStd:4/4/4"}, 4, 4},
      {"first language basic course: default", {"E", "S S S S S S SF:1 BJ:5 WStd:0/0/0"}, 4, 3},
      {"other continued language basic course: default", {"F", "S S S S S S SF:3 BJ:6 WStd:0/0/0"}, 4, 2},
      {"continued language in EF: catalogue", {"F", "S S S S S S SF:3 BJ:6 WStd:5/5/5"}, 2, 5},
      {"continued language in EF: default", {"F", "S S S S S S SF:3 BJ:6 WStd:0/0/0"}, 2, 4},
      {"new language in EF: catalogue", {"S0", "S S M M M M SF:2 BJ:10"}, 1, 6},
      {"new language in EF: default", {"S0", "S S M M M M SF:2 BJ:10 WStd:0/0/0"}, 1, 6},
      {"new language in Q: catalogue", {"S0", "S S M M M M SF:2 BJ:10"}, 5, 4},
      {"new language in Q: default", {"S0", "S S M M M M SF:2 BJ:10 WStd:0/0/0"}, 5, 3},
      {"new language as advanced course", {"S0", "S S LK LK LK LK SF:2 BJ:10"}, 5, 4},
      {"art in EF: default", {"KU", "M M M M M M WStd:0/0/0"}, 1, 2},
      {"art basic course: catalogue", {"KU", "M M M M M M"}, 6, 3},
      {"art basic course: default", {"KU", "M M M M M M WStd:0/0/0"}, 6, 2},
      {"art advanced course", {"KU", "S S LK LK LK LK"}, 6, 5},
      {"deepening course in EF ignores the catalogue", {"VXD", "M M - - - - WStd:3/3/3"}, 1, 2},
      {"project course", {"PXBI", "- - M M - -"}, 3, 2},
  };
  // One fresh checker for all cases; NeuePruefung clears the row of the previous case.
  WBPruefung pruefung(KL);
  TAbiturBelegPruefer& p = pruefung.pruefer();
  for (const Stunden& f : faelle) {
    p.NeuePruefung("K");
    // Set before any row is added, since the hours are already fixed by AddFach without Pruefen.
    p.SetPruefOrdnung("APO-WBK10-KL");
    // Each case is a single-row plan, so the sort in Eingaben has no effect here.
    for (const SubjectInput& e : pruefung.Eingaben({f.zeile})) p.AddFach(e);
    const SubjectRow* row = p.Plan().FindSubject(f.zeile.fach);
    // ASSERT stops the test at the first missing row, before the row is dereferenced.
    ASSERT_NE(row, nullptr) << f.name;
    // WS is indexed by the half-year number as used in the cases, 1 to 6.
    EXPECT_EQ(row->WS[f.halbjahr], f.erwartet) << f.name;
  }
}

}  // namespace
}  // namespace kesta
