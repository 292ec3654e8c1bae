/*
 * Gathers one student's check messages into the result and mirrors them into
 * ABP_SchuelerFehlermeldungen. A caller runs Start, then any of the Schreibe methods, then Finish.
 * The Schreibe methods only append to ergebnis_.Messages and count errors; only Finish writes to
 * the database. Finish compares the new list with the stored rows and rewrites only from the first
 * difference. The stored rows come from kept_ when neither the student nor the table's write count
 * has changed, otherwise they are read through a lazily created Dataset.
 */
#include "check/MessageWriter.h"

#include <string_view>
#include <vector>

#include "storage/Connection.h"
#include "storage/Dataset.h"

namespace kesta {

using namespace std::string_view_literals;

MessageWriter::MessageWriter(Connection* verbindung, const std::string& schulform, const TKestaMessenger& katalog,
                             CheckResult& ergebnis)
    : verbindung_(verbindung), schulform_(schulform), katalog_(katalog), ergebnis_(ergebnis) {}

MessageWriter::~MessageWriter() = default;

void MessageWriter::Start(int schuelerID) {
  // kept_ is left alone here; its student key decides whether it still applies.
  SchuelerID = schuelerID;
  ergebnis_.FehlerAnzahl = 0;
  ergebnis_.Messages.clear();
}

namespace {

const char* const kMessageTable = "ABP_SchuelerFehlermeldungen";

bool sameRow(const CheckMessage& stored, const CheckMessage& now) {
  // Direct rows are stored with a null group and sort key, so those two fields are compared only
  // for other rows.
  return stored.Code == now.Code && stored.Text == now.Text && stored.Direkt == now.Direkt &&
         (now.Direkt || (stored.Gruppe == now.Gruppe && stored.Sortierung == now.Sortierung));
}

// A direct row has neither group nor sort key.
Value groupOf(const CheckMessage& m) { return m.Direkt ? Value() : Value(m.Gruppe); }
Value sortKeyOf(const CheckMessage& m) { return m.Direkt ? Value() : Value(static_cast<long long>(m.Sortierung)); }

}  // namespace

const std::vector<MessageWriter::StoredRow>* MessageWriter::KeptRows(long long studentId) const {
  const bool current =
      verbindung_ && kept_.studentId == studentId && kept_.writes == verbindung_->writeCount(kMessageTable);
  return current ? &kept_.rows : nullptr;
}

const std::vector<MessageWriter::StoredRow>& MessageWriter::storedRows() {
  // Only called after Finish has checked verbindung_ for null.
  if (kept_.studentId == SchuelerID && kept_.writes == verbindung_->writeCount(kMessageTable)) return kept_.rows;
  if (!stored_) {
    stored_ = std::make_unique<Dataset>(*verbindung_);
    stored_->setSql(
        "select rowid as RowNr, Fehlercode, Fehlertext, Fehlergruppe, Sortierung from ABP_SchuelerFehlermeldungen "
        "where Schueler_ID=:ID order by rowid");
  }
  Dataset& q = *stored_;
  q.setParam(":ID", Value(static_cast<long long>(SchuelerID)));
  q.requery();
  // The write count is taken at read time, so the kept rows match the table as it was read.
  kept_ = {SchuelerID, verbindung_->writeCount(kMessageTable), {}};
  for (q.first(); !q.eof(); q.next()) {
    // Both columns null marks a direct row, which is the form groupOf and sortKeyOf write.
    const bool direkt = q.isNull("Fehlergruppe") && q.isNull("Sortierung");
    kept_.rows.push_back(
        {q.asInt("RowNr"), CheckMessage{q.asString("Fehlercode"), q.asString("Fehlertext"), q.asString("Fehlergruppe"),
                                        static_cast<int>(q.asInt("Sortierung")), direkt}});
  }
  return kept_.rows;
}

void MessageWriter::Finish() {
  if (!verbindung_) return;
  const std::vector<StoredRow>& stored = storedRows();
  const std::vector<CheckMessage>& now = ergebnis_.Messages;
  size_t same = 0;
  while (same < stored.size() && same < now.size() && sameRow(stored[same].message, now[same])) ++same;
  // When the messages are unchanged, nothing is written and kept_ stays valid.
  if (same == stored.size() && same == now.size()) return;
  // Whatever fails on the way leaves the kept rows unusable; the transaction rolls back anyway.
  kept_.studentId = -1;
  rewriteFrom(same);
  kept_.studentId = SchuelerID;
  // Taken after this writer's own writes, so the next Finish for the same student can reuse the
  // rows without reading them.
  kept_.writes = verbindung_->writeCount(kMessageTable);
}

void MessageWriter::rewriteFrom(size_t same) {
  std::vector<StoredRow>& rows = kept_.rows;
  const std::vector<CheckMessage>& now = ergebnis_.Messages;
  const long long id = SchuelerID;
  // Rows that exist are changed in place (their row numbers and the index stay as they are),
  // surplus rows go, and missing ones are added after them.
  size_t i = same;
  for (; i < rows.size() && i < now.size(); ++i) {
    const CheckMessage& m = now[i];
    if (!sameRow(rows[i].message, m))
      verbindung_->executeWith(
          "update ABP_SchuelerFehlermeldungen set Fehlercode=?, Fehlertext=?, Fehlergruppe=?, Sortierung=? "
          "where rowid=?",
          {Value(m.Code), Value(m.Text), groupOf(m), sortKeyOf(m), Value(rows[i].rowId)});
    // The kept row is updated even when it was equal, so kept_ mirrors Messages after the loop.
    rows[i].message = m;
  }
  if (i < rows.size()) {
    // Using rowid>= removes every later row, because rows are read in rowid order and inserts are
    // only ever appended after them.
    verbindung_->executeWith("delete from ABP_SchuelerFehlermeldungen where Schueler_ID=? and rowid>=?",
                             {Value(id), Value(rows[i].rowId)});
    rows.resize(i);
  }
  for (; i < now.size(); ++i) {
    const CheckMessage& m = now[i];
    verbindung_->executeWith(
        "insert into ABP_SchuelerFehlermeldungen (Schueler_ID, Fehlercode, Fehlertext, Fehlergruppe, Sortierung) "
        "values (?,?,?,?,?)",
        {Value(id), Value(m.Code), Value(m.Text), groupOf(m), sortKeyOf(m)});
    // The new rowid is kept so that later updates and deletes can address this row.
    rows.push_back({verbindung_->lastInsertRowId(), m});
  }
}

bool MessageWriter::usesCatalogue() const {
  return schulform_ == "GY"sv || schulform_ == "GE"sv || schulform_ == "WB"sv;
}

void MessageWriter::SchreibeMeldung(const std::string& code, const std::string& fallback) {
  if (usesCatalogue()) {
    const TKestaMessageRec entry = katalog_.Suche(code);
    SchreibeZeile(code, entry.Text, entry.Gruppe, entry.Sortierung);
  } else {
    SchreibeZeile(code, fallback, "B", 0);
  }
}

void MessageWriter::SchreibeMeldungMitText(const std::string& code, const std::string& text) {
  if (!usesCatalogue()) return SchreibeZeile(code, text, "B", 0);
  const TKestaMessageRec entry = katalog_.Suche(code);
  SchreibeZeile(code, text, entry.Gruppe, entry.Sortierung);
}

void MessageWriter::SchreibeZeile(const std::string& code, const std::string& text, const std::string& gruppe,
                                  int sortierung) {
  // The two average-hours rules of the whole course are advice, not errors, despite group "B".
  if (gruppe != "I"sv && code != "WST_20"sv && code != "WST_21"sv) ++ergebnis_.FehlerAnzahl;
  ergebnis_.Messages.push_back(CheckMessage{code, text, gruppe, sortierung, false});
}

void MessageWriter::SchreibeDirekt(const std::string& code, const std::string& text) {
  ergebnis_.Messages.push_back(CheckMessage{code, text, "", 0, true});
}

}  // namespace kesta
