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
  SchuelerID = schuelerID;
  ergebnis_.FehlerAnzahl = 0;
  ergebnis_.Messages.clear();
}

namespace {

// A stored row, as read back for the comparison with the new messages.
struct StoredRow {
  long long rowId;
  CheckMessage message;
};

bool sameRow(const CheckMessage& stored, const CheckMessage& now) {
  return stored.Code == now.Code && stored.Text == now.Text && stored.Direkt == now.Direkt &&
         (now.Direkt || (stored.Gruppe == now.Gruppe && stored.Sortierung == now.Sortierung));
}

}  // namespace

void MessageWriter::Finish() {
  if (!verbindung_) return;
  std::vector<StoredRow> stored;
  if (!stored_) {
    stored_ = std::make_unique<Dataset>(*verbindung_);
    stored_->setSql(
        "select rowid as RowNr, Fehlercode, Fehlertext, Fehlergruppe, Sortierung from ABP_SchuelerFehlermeldungen "
        "where Schueler_ID=:ID order by rowid");
  }
  Dataset& q = *stored_;
  q.setParam(":ID", Value(static_cast<long long>(SchuelerID)));
  q.requery();
  for (q.first(); !q.eof(); q.next()) {
    const bool direkt = q.isNull("Fehlergruppe") && q.isNull("Sortierung");
    stored.push_back(
        {q.asInt("RowNr"), CheckMessage{q.asString("Fehlercode"), q.asString("Fehlertext"), q.asString("Fehlergruppe"),
                                        static_cast<int>(q.asInt("Sortierung")), direkt}});
  }
  // The rows that are still right stay; from the first difference on, the rows are written anew,
  // so the stored order (by row number) remains the writing order.
  const std::vector<CheckMessage>& now = ergebnis_.Messages;
  size_t same = 0;
  while (same < stored.size() && same < now.size() && sameRow(stored[same].message, now[same])) ++same;
  if (same == stored.size() && same == now.size()) return;
  const long long id = SchuelerID;
  if (same < stored.size())
    verbindung_->executeWith("delete from ABP_SchuelerFehlermeldungen where Schueler_ID=? and rowid>=?",
                             {Value(id), Value(stored[same].rowId)});
  for (size_t i = same; i < now.size(); ++i) {
    const CheckMessage& m = now[i];
    if (m.Direkt)
      verbindung_->executeWith(
          "insert into ABP_SchuelerFehlermeldungen (Schueler_ID, Fehlercode, Fehlertext) values (?,?,?)",
          {Value(id), Value(m.Code), Value(m.Text)});
    else
      verbindung_->executeWith(
          "insert into ABP_SchuelerFehlermeldungen (Schueler_ID, Fehlercode, Fehlertext, Fehlergruppe, Sortierung) "
          "values (?,?,?,?,?)",
          {Value(id), Value(m.Code), Value(m.Text), Value(m.Gruppe), Value(static_cast<long long>(m.Sortierung))});
  }
}

void MessageWriter::SchreibeMeldung(const std::string& code, const std::string& fallback) {
  if (schulform_ == "GY"sv || schulform_ == "GE"sv || schulform_ == "WB"sv) {
    const TKestaMessageRec entry = katalog_.Suche(code);
    WriteRow(code, entry.Text, entry.Gruppe, entry.Sortierung);
  } else {
    WriteRow(code, fallback, "B", 0);
  }
}

void MessageWriter::WriteWithText(const std::string& code, const std::string& text) {
  const TKestaMessageRec entry = katalog_.Suche(code);
  WriteRow(code, text, entry.Gruppe, entry.Sortierung);
}

void MessageWriter::WriteRow(const std::string& code, const std::string& text, const std::string& gruppe,
                             int sortierung) {
  // The two average-hours rules of the whole course are advice, not errors, despite group "B".
  if (gruppe != "I"sv && code != "WST_20"sv && code != "WST_21"sv) ++ergebnis_.FehlerAnzahl;
  ergebnis_.Messages.push_back(CheckMessage{code, text, gruppe, sortierung, false});
}

void MessageWriter::WriteDirect(const std::string& code, const std::string& text) {
  ergebnis_.Messages.push_back(CheckMessage{code, text, "", 0, true});
}

}  // namespace kesta
