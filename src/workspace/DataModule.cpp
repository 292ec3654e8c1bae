/*
 * Opens, holds and closes one planning file through a single connection and the datasets bound to
 * it. Opening runs in two phases. The first checks that the file is a student file, checks its
 * schema version and finds repairs, each failure closing everything again. The second loads school
 * data, students and subjects inside one transaction. Per-table write counts from the connection
 * are recorded when rows are read, so later calls can tell whether the cached student row, the
 * check rows and the grid rows still match the file.
 */
#include "workspace/DataModule.h"

#include <cstdio>

#include "storage/ConnectionString.h"
#include "storage/FailureText.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"
#include "storage/SqlDialect.h"
#include "storage/SqlText.h"

namespace kesta {

namespace {

// Shown by CheckSchemaVersion when the stored version string compares greater than kSchemaVersion.
const char* const kNewerVersionWarning =
    "Die ausgewählte Datei wurde mit einer neueren Programmversion erstellt als die derzeit verwendete. \n\r"
    "Es dringend empfohlen, ein Update auf die aktuelle Programmversion durchzuführen.";

// Replaces every "%s" in the pattern with a and copies each other character unchanged, so "x%sy"
// with "f" gives "xfy". A '%' as the last character is copied, because p[1] is then the
// terminator.
std::string format1(const char* pattern, const std::string& a) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += a;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// Only binds the datasets to conABP and sets their statements and handlers; nothing is opened
// until OpenPlanningFile. The check rows get a key field but no base table, while the grid rows
// share the same statement and are writable through ABP_SchuelerFaecher.
TDM::TDM(Prompter& prompter, const Clock& clock, platform::Env& env)
    : conABP(env),
      qrySchuldaten(conABP),
      qrySchueler(conABP),
      qryFaecher(conABP),
      qryNMFachKombi(conABP),
      qryProfil(conABP),
      qrySF_Pruefen(conABP),
      qrySchuelerFaecher(conABP),
      prompter_(prompter),
      clock_(clock) {
  qrySchuldaten.setSql("select rowid, * from ABP_Schuldaten");
  qrySchuldaten.setBaseTable("ABP_Schuldaten", "rowid");
  // Defaults for the single school-data row that openSchoolData inserts into an empty table.
  qrySchuldaten.onNewRecord = [](Dataset& d) {
    d.setValue("Komprimieren", Value("N"));
    d.setValue("FS_NurMitSF", Value("J"));
  };
  qrySchueler.setSql("select * from ABP_Schueler order by Name, Vorname, ID");
  qrySchueler.setBaseTable("ABP_Schueler", "ID");
  for (const char* calc : {"NameVorname", "GeschlechtText", "ZulassungText"}) qrySchueler.addCalculatedField(calc);
  bindStudentHandlers();
  qryFaecher.setSql("select * from ABP_Faecher order by Sortierung, ID");
  qryFaecher.setBaseTable("ABP_Faecher", "ID");
  qryNMFachKombi.setSql("select * from ABP_NichtMoeglAbiFachKombi\r\nwhere Typ='-'\r\norder by Fach1_Krz");
  qryProfil.setSql("select * from ABP_NichtMoeglAbiFachKombi\r\nwhere Typ='+'\r\norder by Fach1_Krz");
  qrySF_Pruefen.setSql(StudentRowsSql());
  qrySF_Pruefen.setKeyField("ID");
  qrySchuelerFaecher.setSql(StudentRowsSql());
  qrySchuelerFaecher.setBaseTable("ABP_SchuelerFaecher", "ID");
  BindSubjectRowHandlers();
}

TDM::~TDM() { Close(); }

// The left join keeps a student's row even when its Fach_ID matches no subject; the subject
// columns are then null. Both row datasets bind :ID before opening.
std::string TDM::StudentRowsSql() {
  return "select SF.*, F.Bezeichnung as FachBez, F.StatistikKrz, F.IstSprache as IstFS, F.LK_Moegl as AF12_Moegl, "
         "F.Abi_Moegl as AF14_Moegl, F.Unterichtssprache as USprache, F.AlsNeueFSInSII, F.NurMuendlich, "
         "F.E1, F.E2, F.Q1, F.Q2, F.Q3, F.Q4, F.E1_S_M, F.E2_S_M, F.Leitfach as LeitfachKrz, "
         "F.Leitfach2 as Leitfach2Krz, F.E1_WStd, F.E2_WStd, F.Q_WStd "
         "from ABP_SchuelerFaecher SF left join ABP_Faecher F on F.ID=SF.Fach_ID "
         "where SF.Schueler_ID=:ID order by SF.Aufgabenfeld, SF.Sortierung, SF.ID";
}

void TDM::bindStudentHandlers() {
  qrySchueler.onCalcFields = [](Dataset& d) {
    // The combined name is cut to its first 80 characters.
    d.setValue("NameVorname", Value((d.asString("Name") + ", " + d.asString("Vorname")).substr(0, 80)));
    d.setValue("GeschlechtText", Value(vocab::SexLetter(d.asInt("Geschlecht", 0))));
    d.setValue("ZulassungText", Value(vocab::AdmissionText(d.asString("Zulassung"))));
  };
  qrySchueler.beforePost = [this](Dataset& d) {
    const Value& points = d.value("BLL_Punkte");
    // Null is accepted; any stored value outside 0 to 15 is reported.
    if (!points.isNull() && (points.asInt() < 0 || points.asInt() > 15)) {
      char text[64];
      std::snprintf(text, sizeof text, "Falsche Punktzahl: %lld", points.asInt());
      // A new value is refused. A value already stored (a counsellor's typing error) must not
      // block the saves that every course change makes: the student hears of it once.
      const bool typedNow = d.isModified("BLL_Punkte");
      // insert(...).second is true only the first time a student ID is seen since the last Close.
      // A stored bad value is therefore reported once per student, while a freshly typed one is
      // reported and rejected every time.
      if (typedNow || invalidPointsTold_.insert(d.asInt("ID")).second) prompter_.error(text);
      if (typedNow) throw PostAborted();
    }
    if (d.state() == Dataset::State::Insert) {
      // The key is taken before the deletes, so they clear exactly the number the new row will
      // carry.
      const long long id = NextKey(conABP, "ABP_Schueler", "ID");
      // Rows a deleted student with the same number left behind must not attach to the new one.
      conABP.execute(SqlFormat("delete from ABP_SchuelerFaecher where Schueler_ID=%d", id));
      conABP.execute(SqlFormat("delete from ABP_SchuelerFehlermeldungen where Schueler_ID=%d", id));
      conABP.execute(SqlFormat("delete from ABP_SchuelerSprachenfolge where Schueler_ID=%d", id));
      d.setValue("ID", Value(id));
    }
  };
}

// Also runs at the start of every opening and from the destructor, so the told-once set starts
// empty for each file.
void TDM::Close() {
  invalidPointsTold_.clear();
  for (Dataset* d :
       {&qrySchuldaten, &qrySchueler, &qryFaecher, &qryNMFachKombi, &qryProfil, &qrySF_Pruefen, &qrySchuelerFaecher})
    d->close();
  conABP.close();
}

// Versions are compared as strings. A missing ABP_Version table raises DbError and counts as
// needing an upgrade. An empty table gives an empty version, which sorts below any non-empty one.
// The file is switched to exclusive mode only while it is upgraded.
bool TDM::CheckSchemaVersion() {
  std::string version;
  bool needsUpgrade = false;
  try {
    Dataset q(conABP);
    q.setSql("select * from ABP_Version");
    q.open();
    version = q.eof() ? "" : q.asString("Version");
    needsUpgrade = version < kSchemaVersion;
  } catch (const DbError&) {
    needsUpgrade = true;
  }
  // Recorded before the upgrade runs, so it stays true even when the upgrade fails.
  UpgradedOnLastOpen = needsUpgrade;
  if (!needsUpgrade) {
    if (version > kSchemaVersion) prompter_.warning(kNewerVersionWarning);
  } else {
    try {
      conABP.changeMode(ShareMode::Exclusive);
    } catch (const DbError&) {
      prompter_.error("Datenbank konnte nicht im Exklusivmodus geöffnet werden");
      return false;
    }
  }
  // The upgrade and the clean-up form one transaction: a crash or a failure leaves the old or
  // the new file, and the next opening upgrades an old one again.
  try {
    InTransaction(conABP, [&] {
      if (needsUpgrade) {
        // Created only when absent, so an upgrade retried after a failed one does not fail here.
        if (!conABP.tableExists("ABP_Version")) conABP.execute("create table ABP_Version (Version varchar(8))");
        UpgradeSchema(conABP);
      }
      AddEntryLanguageGroups(conABP);
      // Rows of students that no longer exist; looked for first (over the distinct student
      // numbers, which the index holds), so a clean file is neither read whole nor written.
      const std::string orphaned = "not exists (select S.ID from ABP_Schueler S where S.ID=SF.Schueler_ID)";
      for (const std::string table : {"ABP_SchuelerFaecher", "ABP_SchuelerSprachenfolge"})
        if (AnyRow(conABP,
                   "select 1 from (select distinct Schueler_ID from " + table + ") SF where " + orphaned + " limit 1"))
          conABP.execute("delete from " + table + " SF where " + orphaned);
    });
  } catch (const std::exception& e) {
    // Without an upgrade the error propagates to OpenPlanningFile, which closes and reports it.
    if (!needsUpgrade) throw;
    prompter_.error("Fehler beim Aktualisieren der Datenbankstruktur: " + FailureText(e, conABP.fileName(), env()));
    return false;
  }
  // Reached only after a successful transaction; the return-false paths above leave the mode to
  // the caller's Close.
  if (needsUpgrade) conABP.changeMode(ShareMode::Shared);
  return true;
}

// Returns false after closing everything and reporting through the prompter on any failure. The
// marker check and the schema step run before the transaction, so a refused file is not written.
bool TDM::OpenPlanningFile(const std::string& fileName) {
  Close();
  // A reduction killed while it compacted left its copies beside the file the user opens next.
  RemoveStaleCompactionFiles(fileName);
  SubjectRowRepairs repairs;
  try {
    conABP.setMode(ShareMode::Shared);
    conABP.setConnectionString(PlanningConnectionString(fileName, kPlanningPassword));
    conABP.open();
    // A counsellor's file (or no planning file at all) is refused before anything is written.
    Dataset marker(conABP);
    marker.setSql("select Schulnr from ABP_Schuldaten");
    marker.open();
    // rfind(marker, 0) != 0 means Schulnr does not start with the marker; an empty ABP_Schuldaten
    // is refused as well.
    if (marker.eof() || marker.asString("Schulnr").rfind(vocab::kStudentFileMarker, 0) != 0) {
      Close();
      prompter_.error(format1("Die Datei \"%s\" ist keine Schülerdatei, sie kann nicht geöffnet werden.", fileName));
      return false;
    }
    if (!CheckSchemaVersion()) {
      Close();
      return false;
    }
    repairs = FindSubjectRowRepairs(conABP);
    // Runs outside the second phase's transaction.
    if (repairs.abiturNumberZero) conABP.execute("update ABP_SchuelerFaecher set AbiturFach=Null where AbiturFach=0");
  } catch (const std::exception& e) {
    Close();
    prompter_.error(OpenFailureText(e, fileName, env()));
    return false;
  }

  try {
    InTransaction(conABP, [&] {
      openSchoolData();
      const std::string schulnr = School("Schulnr");
      // The sixth character of Schulnr chooses the mode. A '2' there gives 2, while a letter, or a
      // number shorter than six characters, gives 0.
      const char mode = schulnr.size() > 5 ? schulnr[5] : '\0';
      Dateimodus = (mode >= '0' && mode <= '9') ? mode - '0' : 0;
      ErlaubteHalbjahre = School("AenderungenErlauben");
      if (ErlaubteHalbjahre.empty()) ErlaubteHalbjahre = vocab::kAllHalfYears;
      if (repairs.blankCourseTypes) NormaliseBlankCourseTypes(conABP);
      openStudents();
      // Mode 2 is resolved from the current student after openStudents: 1 if that student has
      // sequence rows, else 0. With no students the lookup uses ID 0 and finds none.
      if (Dateimodus == 2) {
        Dataset seq(conABP);
        seq.setSql("select * from ABP_SchuelerSprachenfolge where Schueler_ID=:ID order by JahrgangVon, AbschnittVon");
        seq.setParam(":ID", qrySchueler.recordCount() > 0 ? qrySchueler.value("ID") : Value(0));
        seq.open();
        Dateimodus = seq.recordCount() > 0 ? 1 : 0;
      }
      qryNMFachKombi.open();
      qryProfil.open();
      qryFaecher.open();
      BeginGrades.AdjustForSchoolForm(Schulform());
      setUpperSecondaryBeginGrades(Schulform(), repairs.beginGradeOne);
    });
  } catch (const std::exception& e) {
    Close();
    prompter_.error(OpenFailureText(e, fileName, env()));
    return false;
  }
  return true;
}

// Guarantees exactly one current row for School(). The requery reads the inserted row back.
void TDM::openSchoolData() {
  qrySchuldaten.close();
  qrySchuldaten.open();
  if (qrySchuldaten.recordCount() == 0) {
    qrySchuldaten.insert();
    qrySchuldaten.setValue("SchulformKrz", Value("GY"));
    qrySchuldaten.setValue("Beratungshalbjahr", Value("EF.1"));
    qrySchuldaten.post();
    qrySchuldaten.requery();
  }
}

void TDM::openStudents() {
  qrySchueler.close();
  qrySchueler.open();
}

// Returns an empty string when the data is closed or empty or the column is missing, so callers
// cannot tell these apart from a blank value.
std::string TDM::School(const std::string& column) const {
  if (!qrySchuldaten.active() || qrySchuldaten.recordCount() == 0 || !qrySchuldaten.hasField(column)) return {};
  return qrySchuldaten.asString(column);
}

std::string TDM::Student(const std::string& column) const {
  if (!qrySchueler.active() || qrySchueler.recordCount() == 0 || !qrySchueler.hasField(column)) return {};
  return qrySchueler.asString(column);
}

// Looks for a stored begin grade "1" only for kWeiterbildung; any other school form never queries
// the file.
void TDM::SetUpperSecondaryBeginGrades(const std::string& schulform) {
  setUpperSecondaryBeginGrades(
      schulform,
      schulform == vocab::kWeiterbildung &&
          AnyRow(conABP, SqlFormat("select 1 from ABP_SchuelerFaecher where FS_BeginnJg=%s limit 1", QuotedStr("1"))));
}

void TDM::setUpperSecondaryBeginGrades(const std::string& schulform, bool beginGradeOneStored) {
  upperSecondaryBeginGrades_ = vocab::UpperSecondaryBeginGrades(schulform);
  // Each stored "1" becomes "10".
  if (schulform == vocab::kWeiterbildung && beginGradeOneStored)
    conABP.execute(SqlFormat("update ABP_SchuelerFaecher set FS_BeginnJg=%s where FS_BeginnJg=%s", QuotedStr("10"),
                             QuotedStr("1")));
}

std::string TDM::MakeSingleStudentFile(long long studentId, int fileMode, int halfYearKind, const std::string& name,
                                       const std::string& firstName, const std::string& className, bool rename) {
  // Only the datasets are closed; the connection stays open for the helper that builds the file.
  for (Dataset* d :
       {&qrySchuldaten, &qrySchueler, &qryFaecher, &qryNMFachKombi, &qryProfil, &qrySF_Pruefen, &qrySchuelerFaecher})
    d->close();
  SingleStudentResult r =
      kesta::MakeSingleStudentFile(conABP, studentId, fileMode, halfYearKind, name, firstName, className, rename);
  if (!r.compaction.message.empty()) prompter_.error(r.compaction.message);
  return r.fileName;
}

// False when the students are not open or the ID is absent; the current row is then whatever
// locate leaves.
bool TDM::LocateStudent(long long id) { return qrySchueler.active() && qrySchueler.locate("ID", Value(id)); }

void TDM::RefreshStudents(long long id) {
  qrySchueler.requery();
  LocateStudent(id);
}

// Records which student was refreshed and the ABP_Schueler write count at that moment, for
// StudentRowCurrent.
void TDM::RefreshStudent(long long id) {
  qrySchueler.refreshRow(Value(id));
  LocateStudent(id);
  studentRowId_ = id;
  studentWrites_ = conABP.writeCount("ABP_Schueler");
}

// True only while no write to ABP_Schueler has happened since RefreshStudent for this same ID, and
// that student is still the current row.
bool TDM::StudentRowCurrent(long long studentId) const {
  return studentRowId_ == studentId && studentWrites_ == conABP.writeCount("ABP_Schueler") && qrySchueler.active() &&
         !qrySchueler.eof() && qrySchueler.asInt("ID") == studentId;
}

// The time stamp comes from clock_, so a FixedClock makes it exact.
void TDM::TouchTimestamp(long long id) {
  WriteTimestamp(id);
  RefreshStudent(id);
}

void TDM::WriteTimestamp(long long id) {
  conABP.executeWith("update ABP_Schueler set Zeitstempel=? where ID=?",
                     {Value(StoredDateTime(clock_.now())), Value(id)});
}

// Both datasets get the same student, and their write counts are recorded right after opening,
// which makes them current.
void TDM::OpenStudentRows(long long studentId) {
  rowsStudentId_ = studentId;
  for (Dataset* d : {&qrySF_Pruefen, &qrySchuelerFaecher}) {
    d->close();
    d->setParam(":ID", Value(studentId));
    d->open();
  }
  checkRowsWrites_ = subjectRowWrites();
  gridRowsRead();
}

void TDM::RefreshGridRowsIfStale() {
  Dataset& grid = qrySchuelerFaecher;
  // Rows under edit or insert are never requeried. Nothing happens unless a write occurred since
  // the grid rows were last read.
  if (!grid.active() || grid.state() != Dataset::State::Browse || gridRowsWrites_ == subjectRowWrites()) return;
  grid.requery();
  gridRowsRead();
}

void TDM::RequeryCheckRows() {
  qrySF_Pruefen.requery();
  checkRowsWrites_ = subjectRowWrites();
}

// A write to either table changes the sum, so subject-offer changes also make cached student rows
// stale.
std::uint64_t TDM::subjectRowWrites() const {
  return conABP.writeCount("ABP_SchuelerFaecher") + conABP.writeCount("ABP_Faecher");
}

// Requires the check rows to be open, to belong to this student, and to have seen no write since
// they were read.
bool TDM::CheckRowsCurrent(long long studentId) const {
  return qrySF_Pruefen.active() && rowsStudentId_ == studentId && checkRowsWrites_ == subjectRowWrites();
}

}  // namespace kesta
