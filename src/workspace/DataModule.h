#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check/AbiturGrid.h"
#include "check/NMFachKombi.h"
#include "check/Schulprofil.h"
#include "check/SprachenfolgenPruefer.h"
#include "storage/Compaction.h"
#include "storage/Connection.h"
#include "storage/Dataset.h"
#include "storage/Vocabulary.h"
#include "workspace/Clock.h"
#include "workspace/Prompter.h"
#include "workspace/SubjectRowRules.h"

namespace kesta {

// Sets one mode of the data module for the guard's lifetime and gives the mode back the value
// it found on every way out, an exception included.
template <typename T>
class ModeGuard {
 public:
  ModeGuard(T& mode, T value) : mode_(mode), saved_(mode) { mode_ = std::move(value); }
  ~ModeGuard() { mode_ = std::move(saved_); }
  ModeGuard(const ModeGuard&) = delete;
  ModeGuard& operator=(const ModeGuard&) = delete;

 private:
  T& mode_;
  T saved_;
};

// The data module: the one connection to the planning file, every dataset on it, and the
// working state the windows and the checks share. Boxes go through the prompter.
class TDM {
 public:
  // The planning file is opened through env, which must outlive the data module.
  TDM(Prompter& prompter, const Clock& clock, platform::Env& env = platform::Env::Default());
  ~TDM();

  Prompter& prompter() { return prompter_; }
  // What the planning file and everything written beside it goes through.
  platform::Env& env() const { return conABP.env(); }
  const Clock& clock() const { return clock_; }

  // --- opening a planning file ---

  // The whole opening sequence: connect, version check (and upgrade), normalisation, marker
  // check, school data, students, combinations, subjects, begin grades. Shows its own boxes
  // and returns false when the file is not opened.
  bool OpenPlanningFile(const std::string& fileName);
  // Reads the version and upgrades when needed (exclusive reopen). Shows its boxes.
  bool CheckSchemaVersion();
  // Reduces the open file to the student's own file; returns where the file now lies.
  std::string MakeSingleStudentFile(long long studentId, int fileMode, int halfYearKind, const std::string& name,
                                    const std::string& firstName, const std::string& className, bool rename);
  void Close();
  bool IsOpen() const { return conABP.isOpen(); }
  const std::string& FileName() const { return conABP.fileName(); }

  // --- the school ---

  std::string School(const std::string& column) const;  // "" when missing
  std::string Schulform() const { return School("SchulformKrz"); }
  // Sets the upper-secondary begin grades for the school form; "WB" files have "1" rewritten to "10".
  void SetUpperSecondaryBeginGrades(const std::string& schulform);
  const std::vector<std::string>& UpperSecondaryBeginGrades() const { return upperSecondaryBeginGrades_; }
  vocab::BeginGradeList BeginGrades;

  // --- students ---

  // Moves the student query to the student; false when not there.
  bool LocateStudent(long long id);
  // Re-runs the student query and returns to the student.
  void RefreshStudents(long long id);
  // Reads the student's own row again (after a statement changed only that row) and returns to it.
  void RefreshStudent(long long id);
  // "update ABP_Schueler set Zeitstempel=…" with now, then back to the student.
  void TouchTimestamp(long long id);
  // The same without reading the row back, for a caller that reads it back anyway.
  void WriteTimestamp(long long id);
  std::string Student(const std::string& column) const;

  // --- a student's subject rows ---

  // Creates a row for every subject of the offer the student lacks; returns how many.
  int CompleteSubjectRows(long long studentId);
  // Takes over the recorded language sequence and gives languages begun in the upper stage
  // their begin grade and the next position.
  void DeriveEntryLanguageGrades(long long studentId);
  // Opens the student's rows for the checks (qrySF_Pruefen) and the grid (qrySchuelerFaecher).
  void OpenStudentRows(long long studentId);
  // Reads the check rows (qrySF_Pruefen) again.
  void RequeryCheckRows();
  // Reads the grid's rows again when something other than the grid wrote to the subject rows or
  // subjects since they were read (see gridRowsWrites_); nothing while a row is being edited.
  void RefreshGridRowsIfStale();
  // The check rows hold what the file holds for the student: no subject row and no subject was
  // written since they were read, except by posts they took over.
  bool CheckRowsCurrent(long long studentId) const;
  // The student query stands on the student's row and holds what the file holds for it: no
  // student row was written since it was read.
  bool StudentRowCurrent(long long studentId) const;

  // --- combination rules, school profile and cell states ---

  // Loads the combination rules and the profile, registers the student's choices with both,
  // derives the working scope PruefPhaseAktuell and rebuilds the cell states.
  void PrepareStudentChecks();
  // Registers every pair of the student's languages with the same letter as forbidden.
  void RegisterLanguagePairs();
  void RebuildCellStates();
  // The cell states as a fresh load computes them from these rows (the student's rows query):
  // the choices are registered with copies of the combination rules and the profile.
  void FreshCellStates(Dataset& rows, TAbiturGrid& grid) const;
  // After a course change of one subject: its row and the rows whose combination or profile
  // masks read its pattern, in place; everything when the table does not match the rows.
  void RecomputeCellStatesAfterPost(const std::string& fach);

  // The connection and the datasets, named as in the program.
  Connection conABP;
  Dataset qrySchuldaten;
  Dataset qrySchueler;
  Dataset qryFaecher;
  Dataset qryNMFachKombi;
  Dataset qryProfil;
  // Check rows: the student's rows with their subjects' values, read-only, unfiltered.
  // Keyed by: student (rowsStudentId_) and the write counts of ABP_SchuelerFaecher + ABP_Faecher
  // when last read (checkRowsWrites_; see CheckRowsCurrent).
  // Invalidated by: any write to either table or a rollback, except a grid post they take over
  // by the posted row's key (afterSubjectRowPosted); then read again.
  Dataset qrySF_Pruefen;
  Dataset qrySchuelerFaecher;  // the same rows for the grid, editable, filtered by ShowOnlyChosen

  // The supplementary checkers, one each for the program's lifetime.
  TSprachenfolgenPruefer Sprachenfolge;
  TNMFachKombi NMFachKombi;
  TSchulprofil Schulprofil;
  // Cell states, one entry per check row.
  // Keyed by: the check rows' place and values, and the combination and profile registrations.
  // Invalidated by: a post (the posted subject and the subjects whose masks read it are computed
  // again), opening the rows, bulk changes (rebuilt whole).
  TAbiturGrid Grid;

  // --- modes; the temporary ones change only through their guards ---

  // The grid's display is suspended: after-save actions wait (copying forward, resetting).
  bool ControlsDisabled() const { return controlsDisabled_; }
  [[nodiscard]] ModeGuard<bool> SuspendControls() { return {controlsDisabled_, true}; }
  // Rows are copied forward in bulk: no cascades, no per-row rebuild of the cell states.
  bool BulkCopyActive() const { return bulkCopyActive_; }
  [[nodiscard]] ModeGuard<bool> BulkCopy() { return {bulkCopyActive_, true}; }
  // Who is changing course types; while it is not empty a changed Q half-year does not cascade.
  const std::string& CascadeSource() const { return cascadeSource_; }
  [[nodiscard]] ModeGuard<std::string> QuietCascades(std::string source) { return {cascadeSource_, std::move(source)}; }
  // The grid shows only subjects with a course: the view's switch, kept until changed.
  bool ShowOnlyChosen() const { return showOnlyChosen_; }
  void SetShowOnlyChosen(bool on) { showOnlyChosen_ = on; }

  // Working state.
  int Dateimodus = 0;
  bool UpgradedOnLastOpen = false;  // the last open brought the file to the current schema
  std::string ErlaubteHalbjahre = vocab::kAllHalfYears;
  std::string PruefPhaseAktuell = "E1";

  // The statement text of the student's rows with the looked-up subject values.
  static std::string StudentRowsSql();
  // Six characters: the first letter of each course type E1..Q4, blank when not taken.
  static std::string CoursePattern(const Dataset& row);

  // --- editing the student's rows (handlers of qrySchuelerFaecher) ---

  // The Abitur-subject numbers the last check found ("12" …); set by whoever owns the checker.
  std::function<std::string()> AbiFachNummern;
  // The number an advanced course gets: 1 for a possible first advanced subject unless 1 is
  // taken, else 2.
  long long AdvancedAbiturNumber(const Dataset& row) const;
  // Copies each row's course type of the source half-year forward up to the target ("E1".."Q3",
  // "E2".."Q4"), with the cascades quiet; the cell states are rebuilt in every case.
  void CopyChoicesForward(long long studentId, const std::string& source, const std::string& target);
  // One row, the current row of qrySchuelerFaecher (in edit state).
  void CopyRowForward(const std::string& source, const std::string& target);
  bool InCopyRange(const std::string& columnName) const;
  bool HasCourseInHalfYear(const std::string& statistikKrz, const std::string& halfYear);
  std::array<bool, 8> SavedReadOnly{};

  // Cancels a pending edit of qrySchuelerFaecher and gives its fields back the read-only flags
  // they had before the edit began.
  void CancelSubjectRowEdit();
  // Calls fn on every row of qrySchuelerFaecher from the first, the row being current, also on
  // rows that ShowOnlyChosen hides; the filter is applied again afterwards in every case.
  void ForEachSubjectRow(const std::function<void(Dataset&)>& fn);
  // Whether copying forward leaves the row's cell of half-year 1..6 alone: it is locked for a
  // reason other than not being offered (a cell of a half-year without the subject is cleared).
  bool KeepsLockedCell(const Dataset& row, int halfYear);
  // Hands every check row's course pattern to the combination rules and the school profile.
  void RegisterStudentChoices();
  // Every course change invalidates the student's Abitur calculation: admission "N", the
  // results and the marks of all rows cleared.
  void InvalidateAbiturResults(long long studentId);
  // After rows were saved with the after-save actions held back (copying forward, resetting):
  // re-reads the check rows, registers the choices, rebuilds the cell states and invalidates
  // the Abitur calculation once, so nothing derived from the old choices remains.
  void FinishBulkChange(long long studentId);

 private:
  void openSchoolData();
  void openStudents();
  // The begin grades of the school form; a college file's stored "1" becomes "10" when found.
  void setUpperSecondaryBeginGrades(const std::string& schulform, bool beginGradeOneStored);
  void bindStudentHandlers();
  void BindSubjectRowHandlers();
  void afterSubjectRowPosted(Dataset& row);
  std::string copySource_, copyTarget_;
  bool controlsDisabled_ = false;
  bool bulkCopyActive_ = false;
  std::string cascadeSource_;
  bool showOnlyChosen_ = false;
  // The subject row being saved, as it is written.
  struct PostedRow {
    std::string fach, pattern, beginnJg;
    bool lkMoeglich = false;
    long long studentId = 0;
    Value rowId;
  };
  PostedRow posted_;
  // The key of the check rows (see qrySF_Pruefen): writes to the subject rows and subjects when
  // they were last read or took a post over, and whether they were current when the row being
  // posted began its save.
  std::uint64_t checkRowsWrites_ = 0;
  bool checkRowsCurrentBeforePost_ = false;
  // The key of the grid's rows (qrySchuelerFaecher).
  // Keyed by: the write counts of ABP_SchuelerFaecher + ABP_Faecher when they were read, or
  // after a post of their own or a bulk change they made (each post reads its row back).
  // Invalidated by: any other write or a rollback; RefreshGridRowsIfStale reads them again.
  std::uint64_t gridRowsWrites_ = 0;
  bool gridRowsCurrentBeforePost_ = false;
  void gridRowsRead() { gridRowsWrites_ = subjectRowWrites(); }
  // The student row's reading (see StudentRowCurrent).
  // Keyed by: student and the write count of ABP_Schueler when it was read on its own.
  // Invalidated by: any write to ABP_Schueler or a rollback.
  long long studentRowId_ = -1;
  std::uint64_t studentWrites_ = 0;  // writes to ABP_Schueler when the student row was read
  // Writes to ABP_SchuelerFaecher plus ABP_Faecher so far: the key of the check rows and the grid's rows.
  std::uint64_t subjectRowWrites() const;
  CellStateContext cellStateContext() const;

  Prompter& prompter_;
  const Clock& clock_;
  std::vector<std::string> upperSecondaryBeginGrades_ = {"10", "11"};
  long long rowsStudentId_ = 0;            // the student whose rows qrySF_Pruefen holds
  std::set<long long> invalidPointsTold_;  // students told of their stored invalid BLL_Punkte
};

}  // namespace kesta
