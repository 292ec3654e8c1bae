/*
 * Collects the data of printable choice forms for a list of students. School-wide texts come from
 * the data module. One query joins each student with their subjects and subject names; a new
 * student ID starts a header, and every row adds a subject line. Each student's messages are then
 * read from the message table. The two Format functions reshape stored dates for the form and pass
 * through any text they cannot parse.
 */
#include "output/ChoiceForm.h"

#include <cstdio>
#include <optional>

#include "storage/SqlText.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// %s takes the comma-separated ID list. ReadChoiceForm starts a new student whenever the ID
// changes, relying on this order to keep each student's rows together.
const char* const kFormQuery =
    "select S.ID, S.PruefOrdnung, S.PruefPhase, S.Geschlecht, S.Name, S.Vorname, S.Klasse, S.Kommentar, "
    "S.DatumBeratung, S.Beratungslehrer, S.Zeitstempel,S.AnzK_E1,S.AnzK_E2,S.AnzK_Q1,S.AnzK_Q2,S.AnzK_Q3,S.AnzK_Q4,"
    "S.AnzS_E1,S.AnzS_E2,S.AnzS_Q1,S.AnzS_Q2,S.AnzS_Q3,S.AnzS_Q4,S.AnzS_Summe, S.AnzK_Summe,SF.Kursart_E1, "
    "SF.Kursart_E2, SF.Kursart_Q1,SF.Kursart_Q2, Sf.Kursart_Q3, SF.Kursart_Q4,SF.FS_BeginnJg, SF.Sprachenfolge, "
    "SF.AbiturFach, F.Bezeichnung from ABP_Schueler S, ABP_SchuelerFaecher SF, ABP_Faecher F where S.ID in (%s) "
    "and SF.Schueler_ID=S.ID and F.FachKrz=SF.FachKrz order by S.Klasse, S.Name, S.Vorname, SF.Aufgabenfeld, "
    "SF.Sortierung";

// The six half-year course columns, in the order of ChoiceFormSubject::kursart.
const char* const kCourseColumns[6] = {"Kursart_E1", "Kursart_E2", "Kursart_Q1",
                                       "Kursart_Q2", "Kursart_Q3", "Kursart_Q4"};

struct StoredDate {
  int year, month, day, hour = 0, minute = 0, second = 0;
};

// Dates are stored as "yyyy-mm-dd hh:nn:ss"; a bare date is accepted too.
std::optional<StoredDate> parseStoredDate(const std::string& text) {
  StoredDate d{};
  char sep = 0;
  int used = 0;
  // %n records how many characters the date used. Anything after the date must be a space or 'T'
  // followed by hh:mm:ss reaching exactly to the end, or the whole text is rejected.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &used) != 3) return std::nullopt;
  if (used < static_cast<int>(text.size())) {
    int rest = 0;
    if (std::sscanf(text.c_str() + used, "%c%2d:%2d:%2d%n", &sep, &d.hour, &d.minute, &d.second, &rest) != 4 ||
        (sep != ' ' && sep != 'T') || used + rest != static_cast<int>(text.size()))
      return std::nullopt;
  }
  return d;
}

std::string infotextFor(const std::string& pruefPhase) {
  if (pruefPhase == "E") return "Sonstige Hinweise zur Einführungsphase";
  if (pruefPhase == "G") return "Sonstige Hinweise zur Gesamtlaufbahn";
  return "Sonstige Hinweise";
}

// The list holds only numbers written by std::to_string, separated by commas.
std::string idList(const std::vector<long long>& ids) {
  std::string list;
  for (long long id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  return list;
}

// Reads the header fields from the current row of the joined query; Infotext is the calculated
// field set up in ReadChoiceForm.
ChoiceFormStudent studentHeader(const Dataset& q) {
  ChoiceFormStudent s;
  s.id = q.asInt("ID");
  s.pruefOrdnung = q.asString("PruefOrdnung");
  s.klasse = q.asString("Klasse");
  s.nameVorname = q.asString("Name") + ", " + q.asString("Vorname");
  s.zeitstempel = FormatFormDateTime(q.asString("Zeitstempel"));
  for (int n = 1; n <= 6; ++n) {
    s.anzK[n - 1] = q.asString(vocab::HalfYearColumn("AnzK_", n));
    s.anzS[n - 1] = q.asString(vocab::HalfYearColumn("AnzS_", n));
  }
  s.anzKSumme = q.asString("AnzK_Summe");
  s.anzSSumme = q.asString("AnzS_Summe");
  const std::string kommentar = q.asString("Kommentar");
  s.bemerkungen = kommentar.empty() ? "-keine-" : kommentar;
  s.infotext = q.asString("Infotext");
  s.beratungslehrer = q.asString("Beratungslehrer");
  s.datumBeratung = FormatFormDate(q.asString("DatumBeratung"));
  // Geschlecht 3 gets the first wording; every other value, missing ones included, gets the
  // second.
  s.studentSignature = q.asInt("Geschlecht") == 3 ? "Unterschrift des Schülers" : "Unterschrift der Schülerin";
  return s;
}

ChoiceFormSubject subjectLine(const Dataset& q) {
  ChoiceFormSubject line;
  line.bezeichnung = q.asString("Bezeichnung");
  line.fsBeginnJg = q.asString("FS_BeginnJg");
  line.sprachenfolge = q.asString("Sprachenfolge");
  for (int i = 0; i < 6; ++i) line.kursart[i] = q.asString(kCourseColumns[i]);
  line.abiturFach = q.asString("AbiturFach");
  return line;
}

// The detail data of one student: the information messages and whether errors remain.
void readDetails(Connection& c, ChoiceFormStudent& s) {
  Dataset info(c);
  info.setSql(
      "select Fehlertext from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID and Fehlergruppe='I' "
      "order by Sortierung");
  info.setParam("ID", Value(s.id));
  info.open();
  for (info.first(); !info.eof(); info.next()) s.infoMessages.push_back(info.asString("Fehlertext"));

  Dataset errors(c);
  errors.setSql(
      "select Fehlergruppe, Fehlertext from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID and Fehlergruppe<>'I' "
      "order by Fehlergruppe, Sortierung");
  errors.setParam("ID", Value(s.id));
  errors.open();
  bool any = false;
  for (errors.first(); !errors.eof(); errors.next()) {
    any = true;
    const std::string group = errors.asString("Fehlergruppe");
    // Any non-information message sets belegFehlerMsg, but only groups B and S are listed as text.
    if (group == "B" || group == "S") s.errorMessages.push_back(errors.asString("Fehlertext"));
  }
  if (any) s.belegFehlerMsg = "Es liegen noch Belegungsfehler vor!";
}

}  // namespace

std::string FormatFormDateTime(const std::string& stored) {
  auto d = parseStoredDate(stored);
  if (!d) return stored;
  char text[32];
  // The year is printed modulo 100 with two digits.
  std::snprintf(text, sizeof text, "%02d.%02d.%02d %02d:%02d:%02d", d->day, d->month, d->year % 100, d->hour, d->minute,
                d->second);
  return text;
}

std::string FormatFormDate(const std::string& stored) {
  auto d = parseStoredDate(stored);
  if (!d) return stored;
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", d->day, d->month, d->year);
  return text;
}

// The header fields are filled even when studentIds is empty.
ChoiceForm ReadChoiceForm(TDM& dm, const std::vector<long long>& studentIds, bool allSubjects) {
  ChoiceForm form;
  const std::string half = dm.School("Beratungshalbjahr");
  std::string text = dm.School("BeratungsText");
  if (text.empty()) text = "Hiermit wähle ich verbindlich für das Schulhalbjahr ?? die folgenden Fächer:";
  form.counsellingText = ReplaceAll(text, "??", half);
  form.heading = "Wahlbogen für das Halbjahr " + half + " von";
  form.bezeichnung1 = dm.School("Bezeichnung1");
  form.bezeichnung2 = dm.School("Bezeichnung2");
  form.bezeichnung3 = dm.School("Bezeichnung3");
  // The parent signature is left out only for the Weiterbildung school form.
  form.parentSignature = dm.Schulform() != vocab::kWeiterbildung;
  const DateTime now = dm.clock().now();
  char printed[32];
  std::snprintf(printed, sizeof printed, "%02d.%02d.%04d %02d:%02d:%02d", now.day, now.month, now.year, now.hour,
                now.minute, now.second);
  form.printedAt = printed;
  // An empty list returns before the query, which would otherwise get an empty IN list.
  if (studentIds.empty()) return form;

  Dataset q(dm.conABP);
  q.setSql(SqlFormat(kFormQuery, SqlPiece::trusted(idList(studentIds))));
  q.addCalculatedField("Infotext");
  // Each row's Infotext comes from its PruefPhase: "E" and "G" get their own wording, every other
  // phase the general one.
  q.onCalcFields = [](Dataset& row) { row.setValue("Infotext", Value(infotextFor(row.asString("PruefPhase")))); };
  if (!allSubjects) {
    // Without allSubjects, only subjects with at least one course column filled are kept. A
    // student whose subjects are all filtered out gets no form.
    q.onFilterRecord = [](const Dataset& row) {
      for (const char* column : kCourseColumns)
        if (!row.value(column).isEmpty()) return true;
      return false;
    };
  }
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    // A change of ID starts a new student; the following rows add subject lines to the last one.
    if (form.students.empty() || form.students.back().id != q.asInt("ID")) form.students.push_back(studentHeader(q));
    form.students.back().subjects.push_back(subjectLine(q));
  }
  const std::string schoolsCounsellor = dm.School("Beratungslehrer");
  for (ChoiceFormStudent& s : form.students) {
    readDetails(dm.conABP, s);
    // A student without a counsellor gets the school's counsellor.
    if (s.beratungslehrer.empty()) s.beratungslehrer = schoolsCounsellor;
  }
  return form;
}

}  // namespace kesta
