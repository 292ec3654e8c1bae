#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "check/KursZaehler.h"

namespace kesta {

// One row of the subject table: a subject the student takes in at least one half-year.
// Arrays indexed by half-year run 1..6 (E1..Q4); index 0 is unused.
struct SubjectRow {
  int LfdNr = 0;
  int Fach_ID = 0;
  std::string FachStatKrz;    // counting key, upper case ("VX"/"PX" for deepening/project courses)
  std::string FachInternKrz;  // subject code; rows are found by it, case-insensitively
  std::string Fachname;
  std::string Fachgruppe;          // "VX", "PX" or the row's subject group
  std::string Basisfach;           // statistic code; a language's first letter
  std::string Unterrichtssprache;  // teaching language, "D" when none was given
  std::string BeginnJahrgang;      // two-digit begin grade of a foreign language
  std::string SprachenFolge;       // language-sequence code of a foreign language
  std::string Fremdsprache;        // "+" foreign language, "-" otherwise
  std::string Leitfach1Krz, Leitfach2Krz;
  std::array<std::string, 7> KA;             // internal course type per half-year, empty = not taken
  std::array<int, 7> WS{};                   // weekly hours per half-year, 0 where not taken
  int E1_WStd = 0, E2_WStd = 0, Q_WStd = 0;  // the subject's catalogue hours; 0 = not set
  int Abiturfach = 0;                        // 1..4, 0 = none
  std::string Multi = "-";                   // "+" when several rows count as one subject
};

// One subject row of the student as the caller hands it to AddFach: trimmed texts, course types
// as stored ("S", "M", "LK", "ZK", empty), NULL numbers as 0.
struct SubjectInput {
  int Fach_ID = 0;
  std::string StatistikKrz;
  std::string FachKrz;
  std::string Bezeichnung;
  std::string Fachgruppe;          // Fachgruppe of the student's row
  std::string Unterrichtssprache;  // Unterichtssprache of the subject
  std::string IstSprache;          // "J" or "+" for a foreign language
  std::string Sprachenfolge;
  std::string Leitfach, Leitfach2;
  std::string FS_BeginnJg;
  CourseTypes Kursart;  // E1, E2, Q1..Q4
  int E1_WStd = 0, E2_WStd = 0, Q_WStd = 0;
  int AbiturFach = 0;
};

// The facts of the student's plan the rules read: school facts, student facts, the subject
// table, the subject sets and the queries on them. It owns them: the checker fills it in its
// calling order (NeuePruefung, SetPruefOrdnung, AddFach per row, SetSchuelerDaten, SetKonfession,
// then KlassifiziereFaecher and MarkiereMultiFaecher) and hands the rules a const reference, so
// the public fields are written by the checker only. It needs no database: the language offers
// are plain fields a caller may set.
class PlanFacts {
 public:
  // A school form "SB" is kept as "BK".
  explicit PlanFacts(const std::string& schulform);

  // --- filling ---

  // Empties the table, AbiFachListe and the counter; BLL kind "P"/"E" kept, anything else "K".
  void NeuePruefung(const std::string& bllArt);
  // Stores the regulation and derives Gliederung and the grade numbers for the school form.
  void SetPruefOrdnung(const std::string& pruefOrdnung);
  // Loads one subject row (no row when all six course types are empty); feeds the counter first.
  void AddFach(const SubjectInput& fach);
  // Stores the student facts; an empty bilingualSprache is kept as "-".
  void SetSchuelerDaten(int schuelerID, bool fs2Manuell, const std::string& lateinBeginn, bool sportattest,
                        bool feststellungsPruefung, const std::string& bilingualSprache,
                        const std::string& sekISprachen89, const std::string& sekISprachen57,
                        const std::string& sekISprachen);
  void SetKonfession(const std::string& konfession) { Konfession = konfession; }
  // Rebuilds every subject set from the table.
  void KlassifiziereFaecher();
  // Gives Multi "+" to a bilingual subject and every other row with its counting key.
  void MarkiereMultiFaecher();

  // --- queries on a subject F (FachInternKrz, case-insensitive) over half-years a..b ---
  // A subject that is not in the table fails every test, counts 0 and has empty texts.
  // "multi": for a subject with Multi "+", a half-year also passes when another row with the
  // same key (statistic code, a language's first letter) passes it.

  const SubjectRow* FindSubject(std::string_view F) const;     // first match, null when not in the table
  bool IstLK(const std::string& F, int a, int b) const;        // "LK" in every half-year
  bool IstGKS(const std::string& F, int a, int b) const;       // "GKS" in every half-year
  bool IstGKoderZK(const std::string& F, int a, int b) const;  // "GKS", "GKM" or "ZK" in every half-year
  bool IstZK(const std::string& F, int a, int b) const;        // "ZK" in every half-year
  bool IstAbiFach(const std::string& F, std::initializer_list<int> menge) const;  // Abiturfach in menge
  bool IstMulti(const std::string& F) const;                                      // Multi is "+"
  bool IstSchriftlich(const std::string& F, int a, int b) const;                  // "LK"/"GKS" every half-year (multi)
  // Neither "LK" nor "GKS" in every half-year (multi: the half-year must also be taken).
  bool IstNichtSchriftlich(const std::string& F, int a, int b) const;
  // Taken in every half-year; filter "" any, "+ZK" must be ZK, "-ZK" must not be ZK (multi).
  bool IstBelegt(const std::string& F, int a, const std::string& filter, int b) const;
  bool IstDurchgehend(const std::string& F, int a, int b) const;  // taken every half-year, no multi
  int AnzahlBelegt(const std::string& F, int a, const std::string& filter, int b) const;  // no multi
  bool ZweiFolgende(const std::string& F, int a, int b) const;  // taken in h and h+1 for some h in a..b-1
  int ErstesZKHalbjahr(const std::string& F) const;             // first half-year 3..6 with "ZK", else 0
  int SummeWS(const std::string& F, int a, int b) const;        // sum of weekly hours
  std::string StatKrz(const std::string& F) const;
  std::string Fachname(const std::string& F) const;
  std::string Fachgruppe(const std::string& F) const;
  // Teaching language; a language taught in "D" is taught in itself (first letter of its key).
  // "D" when empty or unknown.
  std::string Unterrichtssprache(const std::string& F) const;
  std::string Halbjahresmuster(const std::string& F) const;  // "+" taken / "-" per half-year 1..6

  // --- queries on a set L (list text); an empty set fails every "some"/"every" test ---

  bool EinesSchriftlich(const std::string& L, int a, int b) const;
  bool AlleSchriftlich(const std::string& L, int a, int b) const;
  bool EinesNichtSchriftlich(const std::string& L, int a, int b) const;
  bool AlleNichtSchriftlich(const std::string& L, int a, int b) const;
  bool EinesBelegt(const std::string& L, int a, const std::string& filter, int b) const;
  // Every half-year a..b is taken by at least one member.
  bool LueckenlosBelegt(const std::string& L, int a, int b) const;
  bool EinesZK(const std::string& L, int a, int b) const;
  int AnzahlFaecherBelegt(const std::string& L, int a, int b) const;  // members taken a..b
  // Teaching languages other than "D" of the bilingual subjects written (or taken) a..b.
  std::string BiliSprachen(bool nurSchriftlich, int a, int b) const;

  // The Abitur-subject numbers of the loaded rows, sorted and joined ("12", "1234").
  std::string AbiFachNummern() const;

  // --- school facts ---

  std::string Schulform;  // "GY", "GE", "BK", "WB"
  std::string PruefOrdnung;
  std::string Gliederung;  // "G8", "G9", "?"
  int JahrgangEF = 0, JahrgangQ1 = 0, JahrgangQ2 = 0;
  int PruefHalbjahr = 1;     // 1, 2: introductory-phase rules; 3..6: whole course
  std::string BLLArt = "K";  // "P", "E" or "K"

  // Language offers of the school (list texts of FachKrz), kept across checks.
  std::string FSAngebotQ4;  // offered E1..Q4
  std::string FSAngebotQ1;  // offered E1..Q1
  std::string FSAngebotEF;  // offered E1 and E2

  // --- student facts (SetSchuelerDaten, SetKonfession) ---

  int SchuelerID = 0;
  bool FeststellungsPruefung = false;
  bool FS2Manuell = false;
  std::string LateinBeginn;  // "05".."09" or empty
  bool Sportattest = false;
  std::string BilingualSprache = "-";
  std::string SekISprachen;    // list: first letters of the languages begun in grades 5..9
  std::string SekISprachen57;  // list: subject codes of the languages begun in grades 5..7
  std::string SekISprachen89;  // list: subject codes of the languages begun in grades 8..9
  std::string Konfession;

  // --- the subject table ---

  std::vector<SubjectRow> Faecher;  // in load order; filled by AddFach only
  TKursZaehler Zaehler;             // sees every row, also those the table leaves out
  int LfdNrZaehler = 0;
  std::vector<std::string> AbiFachListe;  // Abitur numbers as text, in load order

  // Subject sets (list texts of FachInternKrz), rebuilt by KlassifiziereFaecher.
  std::string LstPX, LstD, LstFSFortgef, LstFSNeu, LstMS, LstME, LstM, LstNW, LstWN, LstRE, LstSP, LstVX;
  std::string LstGE, LstSW, LstGWSonst, LstPL;
  std::string LstAF1, LstAF2, LstAF3;
  std::string LstFremdUnterricht, LstBili, LstAbi, LstLK, LstGK;

 private:
  // The codes of Faecher upper-cased and packed, so that the many lookups of a check stay cheap.
  mutable std::vector<std::uint64_t> codeIndex_;
};

}  // namespace kesta
