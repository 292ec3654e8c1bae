/*
 * Wires the data module's subject, combination and teacher datasets to handlers here, and holds
 * the lookup and teacher queries. Saving a subject first notes whether its key columns changed.
 * After the post, the new abbreviation and sort key are carried into students' rows, their backup
 * table and the combination rows. Combination rows get their subject IDs looked up by abbreviation
 * and a key built in ID order. New teachers start with the school's password and may be given
 * their own, stored scrambled.
 */
#include "workspace/SubjectCatalogue.h"

#include <algorithm>

#include "storage/SqlDialect.h"
#include "storage/SqlText.h"
#include "storage/TextEncoding.h"

namespace kesta {

namespace {

const char* const kPasswordQuestion = "Wollen Sie nun ein Kennwort für den neu angelegten Benutzer eingeben?";
const char* const kPasswordCaption = "Benutzer-Kennwort eingeben";
const char* const kPasswordChanged = "Benutzer-Kennwort geändert";

// The constructor passes "-" for qryNMFachKombi and "+" for qryProfil. Rows come sorted by the
// first subject's abbreviation.
std::string combinationSql(const char* typ) {
  return SqlFormat("select rowid, * from ABP_NichtMoeglAbiFachKombi where Typ=%s order by Fach1_Krz", QuotedStr(typ));
}

// Makes a combination dataset editable; rows are identified by the engine's row number.
void makeEditable(Dataset& d, const char* typ) {
  // Only a dataset that was open is reopened, so a closed one stays closed until it is opened with
  // the new statement.
  const bool wasOpen = d.active();
  d.setSql(combinationSql(typ));
  d.setBaseTable("ABP_NichtMoeglAbiFachKombi", "rowid");
  if (wasOpen) d.open();
}

// A new row without a key column gets its row number before it is written, so that the
// dataset returns to it after saving.
void allocateRowNumber(Dataset& d, const char* table) {
  // Only inserts without a rowid get one. An edited row keeps its number, and a rowid the caller
  // set is left alone.
  if (d.state() == Dataset::State::Insert && d.value("rowid").isNull())
    d.setValue("rowid", Value(NextKey(d.connection(), table, "rowid")));
}

// Only DbError is swallowed; any other exception passes on.
void executeIgnoringErrors(Connection& c, const std::string& sql) {
  try {
    c.execute(sql);
  } catch (const DbError&) {
    // Old files may lack the backup table.
  }
}

}  // namespace

// Each well-formed UTF-8 sequence is decoded, its code point XORed with kPasswordKeyByte and
// encoded again. A byte that starts no valid sequence is copied unchanged.
std::string ScramblePassword(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const int len = Utf8SequenceLength(text, i, &cp);
    if (len == 0) {
      out += text[i++];
      continue;
    }
    AppendUtf8(out, cp ^ kPasswordKeyByte);
    i += static_cast<size_t>(len);
  }
  return out;
}

// The handlers capture this, so the catalogue must stay alive as long as those datasets can post
// or insert.
SubjectCatalogue::SubjectCatalogue(TDM& dm) : qryFaecherLookup(dm.conABP), qryLehrer(dm.conABP), dm_(dm) {
  Dataset& f = dm.qryFaecher;
  f.beforePost = [this](Dataset& d) { qryFaecherBeforePost(d); };
  f.afterPost = [this](Dataset& d) { qryFaecherAfterPost(d); };
  f.onNewRecord = [this](Dataset& d) { qryFaecherNewRecord(d); };

  makeEditable(dm.qryNMFachKombi, "-");
  makeEditable(dm.qryProfil, "+");
  dm.qryNMFachKombi.beforePost = [this](Dataset& d) { KombiBeforePost(d, '-'); };
  dm.qryProfil.beforePost = [this](Dataset& d) { KombiBeforePost(d, '+'); };
  dm.qryNMFachKombi.onNewRecord = [](Dataset& d) {
    d.setValue("Typ", Value("-"));
    d.setValue("Phase", Value("E1Q4"));
  };
  dm.qryProfil.onNewRecord = [](Dataset& d) {
    d.setValue("Typ", Value("+"));
    d.setValue("Phase", Value("E1Q4"));
  };

  // Lists each statistics code once, leaving out four codes.
  qryFaecherLookup.setSql(SqlFormat(
      "select distinct StatistikKrz from ABP_Faecher where StatistikKrz not in (%s, %s, %s, %s) order by StatistikKrz",
      QuotedStr("PX"), QuotedStr("VX"), QuotedStr("LI"), QuotedStr("IV")));

  qryLehrer.setSql("select rowid, * from ABP_Lehrer order by Name");
  qryLehrer.setBaseTable("ABP_Lehrer", "rowid");
  qryLehrer.onNewRecord = [this](Dataset& d) { qryLehrerNewRecord(d); };
  qryLehrer.beforePost = [](Dataset& d) { allocateRowNumber(d, "ABP_Lehrer"); };
  qryLehrer.afterPost = [this](Dataset& d) { qryLehrerAfterPost(d); };
}

// Whatever fails, the exception is thrown on. A row still in edit or insert state is left as it
// was, so the save can be tried again.
void SubjectCatalogue::Save(Dataset& d) {
  try {
    InTransaction(dm_.conABP, [&] { d.post(); });
  } catch (...) {
    // A failure after the row was written leaves the rows read inside the rolled-back work.
    if (d.state() == Dataset::State::Browse) d.requery();
    throw;
  }
}

void SubjectCatalogue::DeleteSubject() {
  Dataset& f = dm_.qryFaecher;
  const long long id = f.asInt("ID");
  // The delete commits in its own transaction. Afterwards the subject list and, when open, the
  // grid's rows are read again, since those rows carry the subject's looked-up values.
  InTransaction(dm_.conABP, [&] { dm_.conABP.execute(SqlFormat("delete from ABP_Faecher where ID=%d", id)); });
  f.requery();
  qryFaecherAfterDelete();
}

void SubjectCatalogue::qryFaecherBeforePost(Dataset& d) {
  // Cleared on every save so that a flag left from an earlier save never starts the cascade.
  SubjectKeyChanged = false;
  Connection& c = dm_.conABP;
  if (d.state() == Dataset::State::Insert) {
    // Past every subject number the students' rows still name: rows of a deleted subject must
    // not attach to the new one.
    d.setValue("ID", Value(std::max(NextKey(c, "ABP_Faecher", "ID"), NextKey(c, "ABP_SchuelerFaecher", "Fach_ID"))));
    return;
  }
  Dataset stored(c);
  stored.setSql(SqlFormat("select FachKrz, StatistikKrz, Sortierung from ABP_Faecher where ID=%d", d.asInt("ID")));
  stored.open();
  // If the stored row is no longer there, the flag stays false and no cascade runs.
  if (stored.eof()) return;
  // A difference in any of the three columns, compared as strings, raises the flag.
  for (const char* field : {"FachKrz", "StatistikKrz", "Sortierung"})
    if (d.asString(field) != stored.asString(field)) SubjectKeyChanged = true;
}

void SubjectCatalogue::qryFaecherAfterPost(Dataset& d) {
  const long long id = d.asInt("ID");
  // The cascade copies abbreviation and sort order into the students' rows and the backup table.
  // It then derives their Aufgabenfeld and Fachgruppe again from the subject's statistics code,
  // and renames both sides of the combination rows. Only the backup-table statements may fail
  // quietly.
  if (SubjectKeyChanged) {
    Connection& c = dm_.conABP;
    const SqlPiece fachKrz = QuotedStr(d.asString("FachKrz"));
    const SqlPiece sortierung = SqlLiteral(d.value("Sortierung"));
    c.execute(
        SqlFormat("update ABP_SchuelerFaecher set FachKrz=%s,Sortierung=%s where Fach_ID=%d", fachKrz, sortierung, id));
    executeIgnoringErrors(
        c, SqlFormat("update ABP_SchuelerFaecherSicherung set FachKrz=%s,Sortierung=%s where Fach_ID=%d", fachKrz,
                     sortierung, id));
    const char* const groupUpdate =
        "update %s SF, ABP_Fachgruppen FG, ABP_Faecher F set SF.Aufgabenfeld=FG.Aufgabenfeld, "
        "SF.Fachgruppe=FG.FachgruppeKrz where FG.Fach=F.StatistikKrz and F.ID=SF.Fach_ID and SF.Fach_ID=%d";
    c.execute(SqlFormat(groupUpdate, SqlIdent("ABP_SchuelerFaecher"), id));
    executeIgnoringErrors(c, SqlFormat(groupUpdate, SqlIdent("ABP_SchuelerFaecherSicherung"), id));
    c.execute(SqlFormat("update ABP_NichtMoeglAbiFachKombi set Fach1_Krz=%s where Fach1_ID=%d", fachKrz, id));
    c.execute(SqlFormat("update ABP_NichtMoeglAbiFachKombi set Fach2_Krz=%s where Fach2_ID=%d", fachKrz, id));
  }
  // The lookup is read again because the statistics code may have changed. The subject list is
  // then read again and moved back to the saved subject by its ID.
  if (qryFaecherLookup.active()) qryFaecherLookup.requery();
  SubjectKeyChanged = false;
  d.requery();
  d.locate("ID", Value(id));
}

void SubjectCatalogue::qryFaecherAfterDelete() {
  if (dm_.qrySchuelerFaecher.active()) dm_.qrySchuelerFaecher.requery();
}

void SubjectCatalogue::qryFaecherNewRecord(Dataset& d) {
  // A new subject starts with "J" for each half-year E1..Q4, Abi_Moegl and LK_Moegl, and with "N"
  // for IstSprache, AlsNeueFSInSII and NurMuendlich.
  d.setValue("IstSprache", Value("N"));
  d.setValue("Unterichtssprache", Value("D"));
  d.setValue("AlsNeueFSInSII", Value("N"));
  for (const char* hy : {"E1", "E2", "Q1", "Q2", "Q3", "Q4"}) d.setValue(hy, Value("J"));
  d.setValue("Abi_Moegl", Value("J"));
  d.setValue("LK_Moegl", Value("J"));
  d.setValue("NurMuendlich", Value("N"));
}

long long SubjectCatalogue::SubjectIdOf(const std::string& fachKrz) {
  Dataset subjects(dm_.conABP);
  subjects.setSql("select ID, FachKrz from ABP_Faecher order by Sortierung, ID");
  subjects.open();
  if (!subjects.locate("FachKrz", Value(fachKrz), true)) {
    // Without the subject no key can be built; the row stays in edit state.
    dm_.prompter().error("Das Fach \"" + fachKrz + "\" ist im Fächerangebot nicht vorhanden.");
    throw PostAborted();
  }
  return subjects.asInt("ID");
}

void SubjectCatalogue::KombiBeforePost(Dataset& d, char typ) {
  // Both lookups run before anything is set, so an unknown second subject aborts the post with the
  // row untouched.
  const long long a = SubjectIdOf(d.asString("Fach1_Krz"));
  const long long b = SubjectIdOf(d.asString("Fach2_Krz"));
  d.setValue("Fach1_ID", Value(a));
  d.setValue("Fach2_ID", Value(b));
  // A combination for the whole span E1Q4 holds no course types, so both are cleared before the
  // key is built.
  if (d.asString("Phase") == "E1Q4") {
    d.setValue("Kursart1", Value());
    d.setValue("Kursart2", Value());
  }
  const std::string k1 = d.asString("Kursart1"), k2 = d.asString("Kursart2");
  // Example: Fach1 with ID 12 and "LK", Fach2 with ID 5 and no course type. Since b is smaller,
  // the key is "5--12-LK", and with typ "-" it becomes "5--12-LK-". Ordering by ID gives the same
  // PK whichever subject is entered first.
  const std::string pk = a <= b ? std::to_string(a) + "-" + k1 + "-" + std::to_string(b) + "-" + k2
                                : std::to_string(b) + "-" + k2 + "-" + std::to_string(a) + "-" + k1;
  d.setValue("PK", Value(pk + typ));
  // The row number is allocated last, only once both lookups have succeeded.
  allocateRowNumber(d, "ABP_NichtMoeglAbiFachKombi");
}

void SubjectCatalogue::qryLehrerNewRecord(Dataset& d) {
  Dataset school(dm_.conABP);
  school.setSql("select Kennwort from ABP_Schuldaten");
  school.open();
  // Without a school row, Kennwort stays unset.
  if (!school.eof()) d.setValue("Kennwort", school.value("Kennwort"));
}

void SubjectCatalogue::qryLehrerAfterPost(Dataset& d) {
  // Asks only after an insert and only while qryLehrerTag is 0. Without EnterPassword, or when it
  // is cancelled, nothing changes.
  if (qryLehrerTag != 0 || !d.lastPostInserted()) return;
  if (!dm_.prompter().confirmYesNo(kPasswordQuestion)) return;
  const std::optional<std::string> password = EnterPassword ? EnterPassword(kPasswordCaption) : std::nullopt;
  if (!password) return;
  // The scrambled password is written by a second post of the same row. The teachers are then read
  // again, and a box confirms the change.
  d.edit();
  d.setValue("Kennwort", Value(ScramblePassword(*password)));
  d.post();
  d.requery();
  dm_.prompter().information(kPasswordChanged);
}

}  // namespace kesta
