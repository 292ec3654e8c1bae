/*
 * Builds the grid of cell states for the student's subject rows in qrySF_Pruefen.
 * PrepareStudentChecks loads the combination rules and the school profile, registers language bans
 * and each row's course pattern with them, and derives the check phase. It then builds the grid
 * row by row through ComputeRowCellStates, which reads a row's columns and the shared
 * CellStateContext. Every loop over qrySF_Pruefen rewinds it to the first row afterwards. After a
 * post, only the rows whose masks read the posted subject are recomputed, in place by index.
 */
#include <set>
#include <vector>

#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"
#include "workspace/RowPredicates.h"
#include "workspace/SubjectRowRules.h"

namespace kesta {

void TDM::PrepareStudentChecks() {
  if (!qryNMFachKombi.active()) qryNMFachKombi.open();
  NMFachKombi.Laden(qryNMFachKombi);
  RegisterLanguagePairs();
  if (!qryProfil.active()) qryProfil.open();
  Schulprofil.Laden(qryProfil);

  RegisterStudentChoices();
  PruefPhaseAktuell = "E1";
  const bool wb = Schulform() == vocab::kWeiterbildung;
  // The phase starts at E1. Outside Weiterbildung, any row with an E2 or Q1 course kind gives G.
  // In Weiterbildung, a Q1 course gives G, and an E2 course gives E2 unless G is already reached.
  // For example, rows with E2 only, then Q1, then E2 only end at G.
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next()) {
    const bool hasE2 = !qrySF_Pruefen.asString("Kursart_E2").empty();
    const bool hasQ1 = !qrySF_Pruefen.asString("Kursart_Q1").empty();
    if (wb) {
      if (hasQ1)
        PruefPhaseAktuell = "G";
      else if (hasE2 && PruefPhaseAktuell != "G")
        PruefPhaseAktuell = "E2";
    } else if (hasE2 || hasQ1) {
      PruefPhaseAktuell = "G";
    }
  }
  qrySF_Pruefen.first();
  RebuildCellStates();
}

void TDM::RegisterStudentChoices() {
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next()) {
    const std::string fach = qrySF_Pruefen.asString("FachKrz");
    const std::string pattern = kesta::CoursePattern(DatasetView(qrySF_Pruefen));
    NMFachKombi.KursartenSetzen(fach, pattern, qrySF_Pruefen.asString("AF12_Moegl") == "J",
                                qrySF_Pruefen.asString("FS_BeginnJg"));
    Schulprofil.KursartenSetzen(fach, pattern);
  }
  qrySF_Pruefen.first();
}

void TDM::RegisterLanguagePairs() {
  Dataset joined(conABP);
  joined.setSql(
      "select SF.FachKrz, SF.FS_BeginnJg, SF.Kursart_E1, SF.Kursart_E2, SF.Kursart_Q1, SF.Kursart_Q2, "
      "SF.Kursart_Q3, SF.Kursart_Q4, F.StatistikKrz, F.IstSprache, F.Unterichtssprache "
      // The languages of the offer outside, the student's rows by their index inside: without
      // statistics the engine would otherwise scan the whole offer for every row of the student.
      "from ABP_Faecher F cross join ABP_SchuelerFaecher SF where F.IstSprache='J' and SF.Schueler_ID=:ID "
      "and F.FachKrz=SF.FachKrz order by SF.Aufgabenfeld, SF.Sortierung, SF.ID");
  joined.setParam(":ID", Value(rowsStudentId_));
  joined.open();
  // Only languages pair up: read them once, so the pairing costs the square of the languages
  // and not of the whole offer.
  struct Language {
    std::string fach, stat, pattern;
  };
  std::vector<Language> languages;
  for (joined.first(); !joined.eof(); joined.next()) {
    // Religion codes all count as "RE". Languages without a statistics code are skipped, which
    // keeps b.stat[0] below in range.
    if (joined.asString("IstSprache") != "J") continue;
    std::string stat = joined.asString("StatistikKrz");
    if (vocab::IsReligionCode(stat)) stat = "RE";
    if (stat.empty()) continue;
    languages.push_back({joined.asString("FachKrz"), stat, kesta::CoursePattern(DatasetView(joined), '-')});
  }
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next()) {
    if (qrySF_Pruefen.asString("IstFS") != "J") continue;
    const std::string a = qrySF_Pruefen.asString("FachKrz");
    const std::string aStat = qrySF_Pruefen.asString("StatistikKrz");
    if (aStat.empty()) continue;
    // Each foreign-language row with a statistics code gets a ban against every other language
    // whose code starts with the same character, as "X2" and "X" would. The row's own subject is
    // left out.
    for (const Language& b : languages)
      if (b.fach != a && aStat[0] == b.stat[0])
        NMFachKombi.VerbotHinzufuegen(a, kesta::CoursePattern(DatasetView(qrySF_Pruefen), '-'), b.pattern, b.fach);
  }
  qrySF_Pruefen.first();
}

CellStateContext TDM::cellStateContext() const {
  return {Dateimodus,  ErlaubteHalbjahre, School("FS_NurMitSF") == "J", upperSecondaryBeginGrades_,
          NMFachKombi, Schulprofil};
}

// Works on copies of the rules and the profile, so the loaded members keep the student's own
// patterns while rows is evaluated.
void TDM::FreshCellStates(Dataset& rows, TAbiturGrid& grid) const {
  TNMFachKombi kombi = NMFachKombi;
  TSchulprofil profil = Schulprofil;
  for (rows.first(); !rows.eof(); rows.next()) {
    const std::string fach = rows.asString("FachKrz");
    const std::string pattern = kesta::CoursePattern(DatasetView(rows));
    kombi.KursartenSetzen(fach, pattern, rows.asString("AF12_Moegl") == "J", rows.asString("FS_BeginnJg"));
    profil.KursartenSetzen(fach, pattern);
  }
  const CellStateContext ctx{
      Dateimodus, ErlaubteHalbjahre, School("FS_NurMitSF") == "J", upperSecondaryBeginGrades_, kombi, profil};
  grid.AllesLeeren();
  for (rows.first(); !rows.eof(); rows.next()) ComputeRowCellStates(DatasetView(rows), grid, ctx);
  rows.first();
}

void TDM::RebuildCellStates() {
  const CellStateContext ctx = cellStateContext();
  // Grid rows are appended in query order, so grid row i belongs to query row i, and
  // RecomputeCellStatesAfterPost relies on that.
  Grid.AllesLeeren();
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next())
    ComputeRowCellStates(DatasetView(qrySF_Pruefen), Grid, ctx);
  qrySF_Pruefen.first();
}

namespace {

// The subjects whose blocking or profile mask reads the pattern of `fach`: the subject itself
// and every subject of a rule that has it as partner.
std::set<std::string> SubjectsReadingPatternOf(const std::string& fach, const TNMFachKombi& kombi,
                                               const TSchulprofil& profil) {
  const std::string s = kombi::Kuerzen(fach, kombi::kFachBreite);
  std::set<std::string> subjects{s};
  for (const TNMRegel& r : kombi.Regeln())
    if (r.Partner == s) subjects.insert(r.Fach);
  for (const TKombiRegel& r : profil.Regeln())
    if (r.Partner == s) subjects.insert(r.Fach);
  return subjects;
}

}  // namespace

void TDM::RecomputeCellStatesAfterPost(const std::string& fach) {
  // When the counts differ, grid indexes cannot match the query rows, so the whole grid is
  // rebuilt.
  if (Grid.Anzahl() != qrySF_Pruefen.recordCount()) {
    RebuildCellStates();
    return;
  }
  const std::set<std::string> affected = SubjectsReadingPatternOf(fach, NMFachKombi, Schulprofil);
  const CellStateContext ctx = cellStateContext();
  int index = 0;
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next(), ++index)
    if (affected.count(kombi::Kuerzen(qrySF_Pruefen.asString("FachKrz"), kombi::kFachBreite)))
      ComputeRowCellStates(DatasetView(qrySF_Pruefen), Grid, ctx, index);
  qrySF_Pruefen.first();
}

void ComputeRowCellStates(const RowView& row, TAbiturGrid& grid, const CellStateContext& ctx, int replace) {
  const std::string fach = row.asString("FachKrz");
  const std::string stat = row.asString("StatistikKrz");
  const bool isLanguage = row.asString("IstFS") == "J";
  // Rows that are not languages always start locked. Language rows start locked only when
  // dateimodus is 1.
  const bool languageLocked = isLanguage ? ctx.dateimodus == 1 : true;
  const int field = static_cast<int>(row.asInt("Aufgabenfeld"));
  if (replace >= 0)
    grid.ZeileErsetzen(replace, fach, isLanguage, field, languageLocked, languageLocked);
  else
    grid.ZeileAnlegen(fach, isLanguage, field, languageLocked, languageLocked);

  // The whole row is locked when its begin grade is implausible. It is also locked when it is a
  // language with a SekI statistics digit, FS_NurMitSF is set and Sprachenfolge is empty.
  bool rowLocked = !IsBeginGradePlausible(row, ctx.upperSecondaryGrades);
  if (!rowLocked && isLanguage && HasSekIStatDigit(stat) && ctx.fsNurMitSF)
    rowLocked = row.asString("Sprachenfolge").empty();

  std::string blockMask = ctx.kombi.SperrMaske(fach, stat);
  // For GE and SW, the blocks in half years 5 and 6 (mask positions 4 and 5) are lifted. Both
  // masks are read at positions 0 to 5.
  if (stat == "GE" || stat == "SW")
    for (int i = 4; i < 6; ++i)
      if (blockMask[i] == '+') blockMask[i] = '-';
  const std::string profileMask = ctx.profil.ProfilMaske(fach);

  const bool afConflict = row.asString("Konflikt_AF") != "N";
  for (int n = 1; n <= 6; ++n) {
    // Half year n is allowed only when its digit occurs in ErlaubteHalbjahre. With "3456", n = 2
    // finds no '2', so that cell is locked.
    const bool allowed = !rowLocked && ctx.erlaubteHalbjahre.find(static_cast<char>('0' + n)) != std::string::npos;
    const bool offered = row.asString(vocab::OfferedColumn(n)) != "N";
    const bool locked = !allowed || !offered || blockMask[n - 1] == '+';
    bool conflict;
    if (n <= 2)
      conflict = row.asString(vocab::HalfYearColumn("Konflikt_", n)) != "N";
    else
      conflict = afConflict || row.asString(vocab::HalfYearColumn("Konflikt_", n)) != "N";
    const bool profile = profileMask[n - 1] == '+';
    bool pointsPresent, pointsLocked;
    if (n <= 2) {
      pointsPresent = !row.asString(vocab::HalfYearColumn("Punkte_", n)).empty();
      pointsLocked = true;
    } else {
      // A negative lock state means there are no points, 0 means the points are present and
      // locked, and a positive state means they are present and open. Half years 1 and 2 always
      // lock their points.
      const int lock = vocab::PointsLockState(row.asString(vocab::HalfYearColumn("Aendern_", n)));
      pointsPresent = lock >= 0;
      pointsLocked = lock == 0;
    }
    grid.ZelleSetzen(fach, vocab::OfferedColumn(n), pointsLocked, pointsPresent, profile, conflict, locked);
  }

  const bool lk = row.asString("AF12_Moegl") == "J", abi = row.asString("AF14_Moegl") == "J";
  std::string q[4];
  for (int i = 0; i < 4; ++i) q[i] = row.asString(vocab::HalfYearColumn("Kursart_", i + 3));
  bool eligible = false;
  // With both AF12_Moegl and AF14_Moegl set, half years 3 to 5 must each be LK or S, and all four
  // must be filled. With AF12 alone, all four must be LK. With AF14 alone, 3 to 5 must be S and 6
  // must be S or M, so S,S,S,M passes and S,S,M,S fails. With neither set, the row is not
  // eligible.
  if (lk && abi) {
    eligible = true;
    for (int i = 0; i < 3; ++i) eligible = eligible && (q[i] == "LK" || q[i] == "S");
    for (int i = 0; i < 4; ++i) eligible = eligible && !q[i].empty();
  } else if (lk) {
    eligible = q[0] == "LK" && q[1] == "LK" && q[2] == "LK" && q[3] == "LK";
  } else if (abi) {
    eligible = q[0] == "S" && q[1] == "S" && q[2] == "S" && (q[3] == "S" || q[3] == "M");
  }
  // The Abitur cell shows a conflict when Konflikt_AF is "K". It is locked when the row is locked
  // or not eligible.
  grid.ZelleSetzen(fach, vocab::kAbiturColumnCode, false, false, false, row.asString("Konflikt_AF") == "K",
                   rowLocked || !eligible);
}

}  // namespace kesta
