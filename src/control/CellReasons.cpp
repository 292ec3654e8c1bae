/*
 * Builds the German texts that tell the user why a course-plan cell is locked, why the Abitur cell
 * offers no number, or why reset is disabled. CellReason finds the subject's entry in dm.Grid by
 * its short name and picks the text by column. Reasons that hold for the whole row, the begin
 * grade and the language order of a foreign language, are tried before those of a single
 * half-year. Subject names and the holders of Abitur numbers are read from the file by queries on
 * the connection. An empty string means there is nothing to show.
 */
#include "control/CellReasons.h"

#include "storage/SqlText.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"
#include "workspace/RowAccess.h"
#include "workspace/RowPredicates.h"

namespace kesta {

namespace {

// halfYear must be 1..6, since the table is indexed from 0.
std::string display(int halfYear) { return vocab::kHalfYears[halfYear - 1].display; }

// "EF.1, Q1.1 und Q2.2" from the digits of half-years.
std::string halfYearList(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Characters other than 1..6 are skipped; " und " comes before the last item and ", " between
    // the others, so three digits give "A, B und C".
    if (digits[i] < '1' || digits[i] > '6') continue;
    if (!out.empty()) out += i + 1 == digits.size() ? " und " : ", ";
    out += display(digits[i] - '0');
  }
  return out;
}

std::string subjectName(TDM& dm, const std::string& fachKrz) {
  Dataset q(dm.conABP);
  q.setSql(SqlFormat("select Bezeichnung from ABP_Faecher where FachKrz=%s", QuotedStr(fachKrz)));
  q.open();
  // Falls back to the short name when the subject is unknown or has no name.
  return q.eof() || q.asString("Bezeichnung").empty() ? fachKrz : q.asString("Bezeichnung");
}

// The reason of a lock that holds the whole row (every half-year and the Abitur cell).
std::string rowReason(TDM& dm, const Dataset& row, const std::string& name) {
  // A missing begin grade asks for one; a grade that is present but not plausible gets a text
  // saying the language cannot be taken.
  if (!IsBeginGradePlausible(DatasetView(row), dm.UpperSecondaryBeginGrades())) {
    const std::string grade = row.asString("FS_BeginnJg");
    if (grade.empty())
      return name + ": Bitte zuerst unter \"ab Jg.\" eintragen, ab welchem Jahrgang die Sprache gelernt wird.";
    return name + ": Mit Beginn in Jahrgang " + vocab::BeginGradeDisplay(grade) +
           " kann die Sprache in der Oberstufe nicht belegt werden.";
  }
  if (row.asString("IstFS") == "J" && HasSekIStatDigit(row.asString("StatistikKrz")) &&
      dm.School("FS_NurMitSF") == "J" && row.asString("Sprachenfolge").empty())
    return name + ": Bitte zuerst die Sprachenfolge in der Spalte \"Spr.-Folge\" wählen.";
  return "";
}

std::string courseTypeReason(TDM& dm, const Dataset& row, const std::string& name, int n) {
  std::string reason = rowReason(dm, row, name);
  if (!reason.empty()) return reason;
  // ErlaubteHalbjahre holds the digits of the half-years the school lets change; when it has none,
  // the text says "keinem Halbjahr".
  if (dm.ErlaubteHalbjahre.find(static_cast<char>('0' + n)) == std::string::npos)
    return "In " + display(n) + " erlaubt die Schule keine Änderungen (Änderungen nur in " +
           (halfYearList(dm.ErlaubteHalbjahre).empty() ? std::string("keinem Halbjahr")
                                                       : halfYearList(dm.ErlaubteHalbjahre)) +
           ").";
  if (row.asString(vocab::OfferedColumn(n)) == "N") return name + " wird in " + display(n) + " nicht angeboten.";
  const std::string fach = row.asString("FachKrz");
  // A lock by the combination rules names the partner subject, whose name is read from the file.
  const std::string partner = dm.NMFachKombi.SperrPartner(fach, row.asString("StatistikKrz"), n);
  if (!partner.empty())
    return name + " ist in " + display(n) + " nicht zusammen mit dem Fach \"" + subjectName(dm, partner) +
           "\" möglich.";
  // With no cause found, the generic lock text is used.
  return name + " ist in " + display(n) + " gesperrt.";
}

std::string abiturReason(TDM& dm, const Dataset& row, const std::string& name, bool locked) {
  // Row reasons explain only a locked Abitur cell.
  if (locked) {
    std::string reason = rowReason(dm, row, name);
    if (!reason.empty()) return reason;
  }
  const bool college = dm.Schulform() == vocab::kWeiterbildung;
  // This text is given even for an unlocked cell while a half-year lacks a course: from Q1.1 on at
  // a Weiterbildung school, from EF.1 on otherwise.
  for (int n = college ? 3 : 1; n <= 6; ++n)
    if (row.asString(vocab::HalfYearColumn("Kursart_", n)).empty())
      return college ? "Abiturfächer erst, wenn Q1.1 bis Q2.2 belegt sind."
                     : "Abiturfächer erst, wenn alle sechs Halbjahre (EF.1 bis Q2.2) belegt sind.";
  if (!locked) return "";
  // The two flags choose among four texts: both set, only AF12_Moegl, only AF14_Moegl, or neither.
  const bool lk = row.asString("AF12_Moegl") == "J", abi = row.asString("AF14_Moegl") == "J";
  if (lk && abi)
    return name + " wird Abiturfach, wenn es in Q1.1 bis Q2.1 als LK oder schriftlich und in Q2.2 belegt ist.";
  if (lk) return name + " kann nur als Leistungskurs (LK in Q1.1 bis Q2.2) Abiturfach sein.";
  if (abi) return name + " wird Abiturfach, wenn es in Q1.1 bis Q2.1 schriftlich und in Q2.2 belegt ist.";
  return name + " kann kein Abiturfach sein.";
}

std::string languageColumnReason(TDM& dm, const Dataset& row, GridColumn column, bool locked) {
  const std::string what = column == GridColumn::Sprachenfolge ? "die Sprachenfolge" : "den Beginnjahrgang";
  if (row.asString("IstFS") != "J") return "Nur Fremdsprachen haben eine Sprachenfolge und einen Beginnjahrgang.";
  if (!locked) return "";
  // With Dateimodus 1 the text names the school as the one that entered the value.
  if (dm.Dateimodus == 1) return "Hier hat die Schule " + what + " eingetragen; sie ist nicht zu ändern.";
  return "Hier ist " + what + " nicht zu ändern.";
}

}  // namespace

std::string CellReason(TDM& dm, const Dataset& row, GridColumn column) {
  const std::string fach = row.asString("FachKrz");
  std::string name = row.asString("FachBez");
  if (name.empty()) name = fach;
  const int index = dm.Grid.ZeileSuchen(fach);
  const bool isLanguageColumn = column == GridColumn::Sprachenfolge || column == GridColumn::BeginnJg;
  // A subject missing from the grid gets a text only for the half-year, Abitur and language
  // columns; other columns get none.
  if (index < 0)
    return (HalfYearOf(column) != 0 || column == GridColumn::AbiturFach || isLanguageColumn)
               ? name + ": Für dieses Fach sind keine Eingaben möglich."
               : "";
  const TAbiGridData& entry = dm.Grid.Zeile(index);
  if (column == GridColumn::Sprachenfolge) return languageColumnReason(dm, row, column, entry.FolgeGesperrt);
  if (column == GridColumn::BeginnJg) return languageColumnReason(dm, row, column, entry.BeginnGesperrt);
  if (column == GridColumn::AbiturFach)
    return abiturReason(dm, row, name, entry.Zellen[TAbiturGrid::AFSpalte].Gesperrt);
  const int n = HalfYearOf(column);
  // A half-year cell has a reason only while it is locked, and column 0 is not a half-year.
  if (n == 0 || !entry.Zellen[static_cast<size_t>(n)].Gesperrt) return "";
  return courseTypeReason(dm, row, name, n);
}

std::string AbiturNumberReason(TDM& dm, const Dataset& row, const std::string& offer) {
  // Any digit in the offer means a number can be chosen, so there is nothing to explain.
  if (offer.find_first_of("1234") != std::string::npos) return "";
  std::string pattern;
  for (int n = 3; n <= 6; ++n) {
    const std::string k = row.asString(vocab::HalfYearColumn("Kursart_", n));
    if (!k.empty()) pattern += k[0];
  }
  std::string wanted;
  // Only written patterns want numbers: SSSS wants 3 and 4; SSSM wants 4 for sport, else 4 and 3.
  if (pattern == "SSSS")
    wanted = "34";
  else if (pattern == "SSSM")
    wanted = row.asString("StatistikKrz") == vocab::kSport ? "4" : "43";
  const std::string name = row.asString("FachBez").empty() ? row.asString("FachKrz") : row.asString("FachBez");
  if (dm.Schulform() != vocab::kWeiterbildung && row.asString("Kursart_E1").empty())
    return name + ": Ein Abiturfach muss schon in EF.1 belegt sein.";
  // Any other pattern has no number to offer at all.
  if (wanted.empty()) return name + ": Mit diesen Kursarten in Q1.1 bis Q2.2 ist keine Abiturfach-Nummer möglich.";
  std::string holders;
  // One query per wanted number looks for another subject of the student that holds it; the row's
  // own subject is left out.
  for (char d : wanted) {
    Dataset q(dm.conABP);
    q.setSql(
        SqlFormat("select coalesce(F.Bezeichnung, SF.FachKrz) as Name from ABP_SchuelerFaecher SF "
                  "left join ABP_Faecher F on F.ID=SF.Fach_ID where SF.Schueler_ID=%d and SF.AbiturFach=%d "
                  "and SF.FachKrz<>%s",
                  row.asInt("Schueler_ID"), d - '0', QuotedStr(row.asString("FachKrz"))));
    q.open();
    if (q.eof()) continue;
    holders += (holders.empty() ? "" : ", ") + std::string("Nummer ") + d + " hat schon " + q.asString("Name");
  }
  // When no holder is found the numbers are free, so no reason is given.
  if (holders.empty()) return "";
  return name + ": Keine Abiturfach-Nummer frei (" + holders + ").";
}

std::string ResetDisabledReason(const TDM& dm) {
  // Reset is disabled whenever the school limits changes to fewer than all half-years.
  if (dm.ErlaubteHalbjahre == vocab::kAllHalfYears) return "";
  return "\"Löschen\" ist gesperrt: Die Schule erlaubt Änderungen nur in " +
         (halfYearList(dm.ErlaubteHalbjahre).empty() ? std::string("keinem Halbjahr")
                                                     : halfYearList(dm.ErlaubteHalbjahre)) +
         ".";
}

}  // namespace kesta
