#include <algorithm>

#include "storage/SqlDialect.h"
#include "storage/SqlText.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace {

// A sequence position as a number; "N", "P" and other codes count as 0.
long long numericPosition(const std::string& position) {
  if (position.empty() || position.find_first_not_of("0123456789") != std::string::npos) return 0;
  return Value(position).asInt();
}

}  // namespace

int TDM::CompleteSubjectRows(long long studentId) {
  if (studentId == 0) return 0;
  if (!Sprachenfolge.Verbindung()) Sprachenfolge.VerbindungSetzen(&conABP);
  Sprachenfolge.Zuruecksetzen(static_cast<int>(studentId));

  // Every language of the offer is known to the sequence transfer, not only those whose row is
  // created now: otherwise a recorded sequence never reaches rows the file already holds.
  Dataset offeredLanguages(conABP);
  offeredLanguages.setSql("select FachKrz, StatistikKrz from ABP_Faecher where IstSprache='J' order by ID");
  offeredLanguages.open();
  for (offeredLanguages.first(); !offeredLanguages.eof(); offeredLanguages.next())
    Sprachenfolge.SprachfachMerken(offeredLanguages.asString("FachKrz"), offeredLanguages.asString("StatistikKrz"));

  Dataset groups(conABP);
  groups.setSql("select * from ABP_Fachgruppen");
  groups.open();
  Dataset missing(conABP);
  missing.setSql(
      // The student's subject IDs once, not once per subject of the offer: the engine keeps the
      // list of a subquery that does not depend on the outer row, so this stays linear.
      "select * from ABP_Faecher F where F.ID is null or F.ID not in (select SF.Fach_ID from "
      "ABP_SchuelerFaecher SF where SF.Schueler_ID=:ID and SF.Fach_ID is not null) order by F.ID");
  missing.setParam(":ID", Value(studentId));
  missing.open();
  const int count = missing.recordCount();

  Dataset rows(conABP);
  rows.setSql("select * from ABP_SchuelerFaecher where Schueler_ID=-1");
  rows.setBaseTable("ABP_SchuelerFaecher", "ID");
  rows.open();
  for (missing.first(); !missing.eof(); missing.next()) {
    const std::string stat = missing.asString("StatistikKrz");
    try {
      rows.insert();
      rows.setValue("ID", Value(NextKey(conABP, "ABP_SchuelerFaecher", "ID")));
      rows.setValue("Schueler_ID", Value(studentId));
      rows.setValue("FachKrz", missing.value("FachKrz"));
      rows.setValue("Fach_ID", missing.value("ID"));
      if (groups.locate("Fach", Value(stat), true)) {
        rows.setValue("Fachgruppe", groups.value("FachgruppeKrz"));
        rows.setValue("Aufgabenfeld", groups.value("Aufgabenfeld"));
        rows.setValue("Sortierung", missing.value("Sortierung"));
      }
      if (missing.asString("IstSprache") == "J") Sprachenfolge.SprachfachMerken(missing.asString("FachKrz"), stat);
      // German and mathematics start as written courses.
      if (stat == "D" || stat == "M") rows.setValue("Kursart_E1", Value("S"));
      for (int n = 1; n <= 7; ++n) rows.setValue(vocab::HalfYearColumn("Konflikt_", n), Value("N"));
      for (int n = 3; n <= 6; ++n) rows.setValue(vocab::HalfYearColumn("Aendern_", n), Value("2"));
      rows.post();
    } catch (const DbError&) {
      // The file itself failed (a full disk, say): the caller's transaction must roll back.
      rows.cancel();
      throw;
    } catch (const std::exception&) {
      rows.cancel();
    }
  }
  DeriveEntryLanguageGrades(studentId);
  return count;
}

void TDM::DeriveEntryLanguageGrades(long long studentId) {
  Dataset seq(conABP);
  seq.setSql("select * from ABP_SchuelerSprachenfolge where Schueler_ID=:ID order by JahrgangVon, AbschnittVon");
  seq.setParam(":ID", Value(studentId));
  seq.open();
  Sprachenfolge.Zuruecksetzen(static_cast<int>(studentId));
  const bool hasStatCode = seq.hasField("StatistikKrz");
  long long largest = 0;
  for (seq.first(); !seq.eof(); seq.next()) {
    const std::string fach = seq.asString("FachKrz");
    const std::string stat = hasStatCode ? seq.asString("StatistikKrz") : fach.substr(0, 2);
    const std::string position = seq.asString("Reihenfolge");
    largest = std::max(largest, numericPosition(position));
    const bool proved = position == "N" || position == "P";
    if ((!position.empty() && !seq.isNull("JahrgangVon")) || proved)
      Sprachenfolge.FolgeHinzufuegen(fach, stat, static_cast<int>(seq.asInt("JahrgangVon")), position);
  }
  Sprachenfolge.Zuordnen();
  // The transfer at the first opening deleted the sequence rows it moved onto the subject rows;
  // their positions still count, so a language begun later does not become the first one.
  Dataset positions(conABP);
  positions.setSql("select Sprachenfolge from ABP_SchuelerFaecher where Schueler_ID=:ID");
  positions.setParam(":ID", Value(studentId));
  positions.open();
  for (positions.first(); !positions.eof(); positions.next())
    largest = std::max(largest, numericPosition(positions.asString("Sprachenfolge")));

  Dataset languages(conABP);
  languages.setSql(
      SqlFormat("select SF.Fach_ID, SF.FS_BeginnJg, SF.Kursart_E1, SF.Kursart_E2, SF.Kursart_Q1, SF.Kursart_Q2, "
                "SF.Kursart_Q3, SF.Kursart_Q4, F.StatistikKrz from ABP_SchuelerFaecher SF, ABP_Faecher F "
                "where SF.Schueler_ID=:SID and F.IstSprache=%s and F.ID=SF.Fach_ID",
                QuotedStr("J")));
  languages.setParam(":SID", Value(studentId));
  languages.open();
  for (languages.first(); !languages.eof(); languages.next()) {
    if (!languages.asString("FS_BeginnJg").empty()) continue;
    bool taken = false;
    for (int n = 1; n <= 6; ++n) taken = taken || !languages.asString(vocab::HalfYearColumn("Kursart_", n)).empty();
    const std::string stat = languages.asString("StatistikKrz");
    if (!taken || stat.size() != 2 || (stat[1] != '0' && stat[1] != '1')) continue;
    const std::string grade = stat[1] == '0' ? "10" : "11";
    conABP.execute(
        SqlFormat("update ABP_SchuelerFaecher set FS_BeginnJg=%s, Sprachenfolge=%s where Schueler_ID=%d and Fach_ID=%d",
                  QuotedStr(grade), QuotedStr(std::to_string(largest + 1)), studentId, languages.asInt("Fach_ID")));
  }
}

}  // namespace kesta
