/*
 * Brings an opened older planning file to the current schema and finds or fixes old data in its
 * subject rows. UpgradeSchema walks kSteps in order and adds each missing column through AddColumn
 * in the MSACCESS dialect. It fills existing rows with a fixed value only when that column was
 * added in this call, then ensures the backup table and writes kSchemaVersion.
 * AddEntryLanguageGroups inserts the subject-group rows that are missing. FindSubjectRowRepairs
 * and NormaliseBlankCourseTypes share the same blank-course-type predicate, one to detect and one
 * to fix, each as a single statement over ABP_SchuelerFaecher.
 */
#include "storage/SchemaUpgrade.h"

#include "storage/Connection.h"
#include "storage/Dataset.h"
#include "storage/Schema.h"
#include "storage/SqlDialect.h"
#include "storage/SqlText.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// type is a portable type that MapColumnType translates. valueStatement holds exactly one %s,
// which receives QuotedStr(value). Both fields are null when existing rows keep NULL.
struct UpgradeStep {
  const char* table;
  const char* column;
  const char* type;
  const char* valueStatement;  // run with the quoted value when the column was added now
  const char* value;
};

// The columns newer program versions added, in the order they came.
const UpgradeStep kSteps[] = {
    {"ABP_Schuldaten", "BeratungsText", "MEMO", nullptr, nullptr},
    {"ABP_Schuldaten", "MailText", "MEMO", nullptr, nullptr},
    {"ABP_SchuelerFehlermeldungen", "Fehlergruppe", "CHAR(2)", nullptr, nullptr},
    {"ABP_SchuelerFehlermeldungen", "Sortierung", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_E1", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_E2", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_Q1", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_Q2", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_Q3", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_Q4", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_E1", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_E2", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_Q1", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_Q2", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_Q3", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_Q4", "INTEGER", nullptr, nullptr},
    {"ABP_Schueler", "AnzS_Summe", "CHAR(5)", nullptr, nullptr},
    {"ABP_Schueler", "AnzK_Summe", "CHAR(5)", nullptr, nullptr},
    {"ABP_Schueler", "PruefPhase", "CHAR(1)", nullptr, nullptr},
    {"ABP_Schuldaten", "FS_NurMitSF", "CHAR(1)", "update ABP_Schuldaten set FS_NurMitSF=%s", "N"},
    {"ABP_Schueler", "Zeitstempel", "DATE", nullptr, nullptr},
    {"ABP_Schueler", "Gliederung", "CHAR(3)", nullptr, nullptr},
    {"ABP_Faecher", "E1_WStd", "INTEGER", nullptr, nullptr},
    {"ABP_Faecher", "E2_WStd", "INTEGER", nullptr, nullptr},
    {"ABP_Faecher", "E1_S_M", "CHAR(1)", nullptr, nullptr},
    {"ABP_Faecher", "E2_S_M", "CHAR(1)", nullptr, nullptr},
    {"ABP_Faecher", "Q_WStd", "INTEGER", nullptr, nullptr},
    {"ABP_Faecher", "E_ExportKursart", "CHAR(5)", nullptr, nullptr},
    {"ABP_Faecher", "NurMuendlich", "CHAR(1)", "update ABP_Faecher set NurMuendlich=%s", "N"},
    {"ABP_Schuldaten", "Komprimieren", "CHAR(1)", "update ABP_Schuldaten set Komprimieren=%s", "N"},
    {"ABP_Schuldaten", "AenderungenErlauben", "CHAR(6)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Aendern_E1", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Aendern_E2", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Aendern_Q1", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Aendern_Q2", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Aendern_Q3", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Aendern_Q4", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Markiert_Q1", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Markiert_Q2", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Markiert_Q3", "CHAR(1)", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "Markiert_Q4", "CHAR(1)", nullptr, nullptr},
    {"ABP_Schueler", "Konfession", "CHAR(2)", nullptr, nullptr},
    {"ABP_Schueler", "Einsprachler_S1", "CHAR(1)", "update ABP_Schueler set Einsprachler_S1=%s", "N"},
    {"ABP_Schueler", "BLL_Art", "CHAR(1)", "update ABP_Schueler set BLL_Art=%s", "K"},
    {"ABP_Schueler", "Zulassung", "CHAR(1)", "update ABP_Schueler set Zulassung=%s", "?"},
    {"ABP_Schueler", "BLL_Punkte", "INTEGER", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "AbiPruefErgebnis", "INTEGER", nullptr, nullptr},
    {"ABP_SchuelerFaecher", "MdlPflichtPruefung", "CHAR(1)", "update ABP_SchuelerFaecher set MdlPflichtPruefung=%s",
     "?"},
    {"ABP_SchuelerFaecher", "MdlPruefErgebnis", "INTEGER", nullptr, nullptr},
    {"ABP_Schuldaten", "AutoPruefModus", "CHAR(1)", "update ABP_Schuldaten set AutoPruefModus=%s", "J"},
    {"ABP_Schueler", "FS2_SekI_manuell", "CHAR(1)", "update ABP_Schueler set FS2_SekI_manuell=%s", "N"},
};

// Same order as the half-year list in Schema.cpp, so the backup columns come out in the same
// sequence.
const char* const kHalfYearCodes[] = {"E1", "E2", "Q1", "Q2", "Q3", "Q4"};

void addBackupTable(Connection& c) {
  // The columns are added only when the table is created now; an existing table keeps its own.
  if (!c.tableExists("ABP_SchuelerFaecherSicherung")) {
    // The table starts with ID only, and each further column goes through AddColumn. STRING(n) is
    // not a type MapColumnType knows, so it passes through unchanged, and the zero-length step
    // (which looks for CHAR) does not run.
    c.execute("create table ABP_SchuelerFaecherSicherung (ID integer )");
    auto add = [&](const std::string& column, const char* type) {
      AddColumn(c, "MSACCESS", "ABP_SchuelerFaecherSicherung", column, type);
    };
    add("Schueler_ID", "INTEGER");
    add("Fach_ID", "INTEGER");
    add("FachKrz", "STRING(20)");
    add("FS_BeginnJg", "STRING(2)");
    add("Sprachenfolge", "STRING(1)");
    for (const char* hy : kHalfYearCodes) {
      add(std::string("Kursart_") + hy, "STRING(5)");
      add(std::string("Punkte_") + hy, "STRING(2)");
    }
    add("AbiturFach", "INTEGER");
    add("Sortierung", "INTEGER");
    add("Fachgruppe", "STRING(5)");
    add("Aufgabenfeld", "INTEGER");
  }
  // This sits outside the if, so a backup table from an older file also receives the Aendern_
  // columns. AddColumn returns false for columns already present, so a rerun changes nothing.
  for (const char* hy : kHalfYearCodes)
    AddColumn(c, "MSACCESS", "ABP_SchuelerFaecherSicherung", std::string("Aendern_") + hy, "STRING(2)");
}

}  // namespace

// A value update runs only when AddColumn reports the column as new, so rows of a column that
// already existed are never overwritten. The version is written last, after every column and the
// backup table.
void UpgradeSchema(Connection& c) {
  for (const UpgradeStep& step : kSteps) {
    if (AddColumn(c, "MSACCESS", step.table, step.column, step.type) && step.valueStatement)
      c.execute(SqlFormat(step.valueStatement, QuotedStr(step.value)));
  }
  addBackupTable(c);
  // This is an update, not an insert, so an ABP_Version table without a row stays without one.
  c.execute(SqlFormat("update ABP_Version set Version=%s", QuotedStr(kSchemaVersion)));
}

// Existing groups are matched by the entry language's code in the Fach column. A new row gets
// FachgruppeKrz "FS", Aufgabenfeld 2, and no Sortierung.
void AddEntryLanguageGroups(Connection& c) {
  Dataset groups(c);
  groups.setSql("select * from ABP_Fachgruppen");
  groups.open();
  bool inserted = false;
  for (const vocab::EntryLanguage& l : vocab::EntryLanguages()) {
    if (groups.locate("Fach", Value(l.code), true)) continue;
    c.execute(
        SqlFormat("insert into ABP_Fachgruppen (Fach, Bezeichnung, FachgruppeKrz, Aufgabenfeld) values (%s,%s,%s,%d)",
                  QuotedStr(l.code), QuotedStr(vocab::EntryLanguageGroupName(l)), QuotedStr("FS"), 2));
    inserted = true;
  }
  if (inserted) groups.requery();
}

namespace {

const char* const kCourseTypeColumns[] = {"Kursart_E1", "Kursart_E2", "Kursart_Q1",
                                          "Kursart_Q2", "Kursart_Q3", "Kursart_Q4"};

// "Kursart_E1=' ' or … or Kursart_Q4=' '"
std::string anyBlankCourseType() {
  std::string blank;
  // Only the first term has no " or " prefix; each column is compared with a single blank via
  // QuotedStr(" ").
  for (const char* column : kCourseTypeColumns)
    blank += SqlFormat(blank.empty() ? "%s=%s" : " or %s=%s", SqlIdent(column), QuotedStr(" "));
  return blank;
}

}  // namespace

// The aggregate select works because in SQLite a comparison yields 0 or 1, so max() is 1 when any
// row matches. Rows whose comparison is NULL are ignored, and coalesce turns the NULL of an empty
// table into 0. For example, AbiturFach values 0, 3 and NULL give max 1, so abiturNumberZero is
// true.
SubjectRowRepairs FindSubjectRowRepairs(Connection& c) {
  Dataset q(c);
  q.setSql(
      SqlFormat("select coalesce(max(AbiturFach=0),0) as AbiturNull, coalesce(max(%s),0) as Leer, "
                "coalesce(max(FS_BeginnJg=%s),0) as BeginnEins from ABP_SchuelerFaecher",
                SqlPiece::trusted(anyBlankCourseType()), QuotedStr("1")));
  q.open();
  // The braced values follow the struct's field order: abiturNumberZero, blankCourseTypes,
  // beginGradeOne.
  return {q.asInt("AbiturNull") != 0, q.asInt("Leer") != 0, q.asInt("BeginnEins") != 0};
}

void NormaliseBlankCourseTypes(Connection& c) {
  // One pass over the table instead of one per column: a class file is read once, not six times.
  std::string assignments;
  // nullif(col,' ') yields NULL only for a single blank and the old value otherwise, so non-blank
  // columns in a matched row are rewritten unchanged.
  for (const char* column : kCourseTypeColumns)
    assignments += SqlFormat(assignments.empty() ? "%s=nullif(%s,%s)" : ", %s=nullif(%s,%s)", SqlIdent(column),
                             SqlIdent(column), QuotedStr(" "));
  // The where clause limits the update to rows with at least one blank course type. Both fragments
  // are built only from SqlIdent and QuotedStr output.
  c.execute(SqlFormat("update ABP_SchuelerFaecher set %s where %s", SqlPiece::trusted(assignments),
                      SqlPiece::trusted(anyBlankCourseType())));
}

}  // namespace kesta
