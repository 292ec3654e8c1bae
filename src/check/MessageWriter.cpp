#include "check/MessageWriter.h"

#include <string_view>

#include "storage/Connection.h"
#include "storage/SqlText.h"

namespace kesta {

using namespace std::string_view_literals;

MessageWriter::MessageWriter(Connection* verbindung, const std::string& schulform, const TKestaMessenger& katalog,
                             CheckResult& ergebnis)
    : verbindung_(verbindung), schulform_(schulform), katalog_(katalog), ergebnis_(ergebnis) {}

void MessageWriter::Start(int schuelerID) {
  SchuelerID = schuelerID;
  ergebnis_.FehlerAnzahl = 0;
  ergebnis_.Messages.clear();
  if (verbindung_)
    verbindung_->execute(SqlFormat("delete from ABP_SchuelerFehlerMeldungen where Schueler_ID=%d", SchuelerID));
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
  if (verbindung_)
    verbindung_->execute(SqlFormat(
        "insert into ABP_SchuelerFehlerMeldungen (Schueler_ID, Fehlercode, Fehlertext, Fehlergruppe, Sortierung) "
        "values (%d,%s,%s,%s,%d)",
        SchuelerID, QuotedStr(code), QuotedStr(text), QuotedStr(gruppe), sortierung));
}

void MessageWriter::WriteDirect(const std::string& code, const std::string& text) {
  ergebnis_.Messages.push_back(CheckMessage{code, text, "", 0, true});
  if (verbindung_)
    verbindung_->execute(
        SqlFormat("insert into ABP_SchuelerFehlerMeldungen (Schueler_ID, Fehlercode, Fehlertext) values (%d,%s,%s)",
                  SchuelerID, QuotedStr(code), QuotedStr(text)));
}

}  // namespace kesta
