#pragma once
#include <array>
#include <string>
#include <vector>

#include "workspace/DataModule.h"

namespace kesta {

// One subject line of the choice form, with the texts exactly as printed.
struct ChoiceFormSubject {
  std::string bezeichnung;
  std::string fsBeginnJg;
  std::string sprachenfolge;
  std::array<std::string, 6> kursart;  // EF.1 .. Q2.2
  std::string abiturFach;
};

// One student's block of the choice form: every text already in its printed form.
struct ChoiceFormStudent {
  long long id = 0;
  std::string pruefOrdnung;
  std::string klasse;
  std::string nameVorname;  // "Name, Vorname"
  std::string zeitstempel;  // "dd.mm.yy hh:mm:ss"
  std::array<std::string, 6> anzK, anzS;
  std::string anzKSumme, anzSSumme;
  std::string bemerkungen;  // the comment, or "-keine-"
  std::string infotext;     // title of the information block
  std::vector<std::string> infoMessages;
  std::string belegFehlerMsg;              // empty when no obligation is open
  std::vector<std::string> errorMessages;  // the open obligations (groups "B", then "S"), printed after it
  std::string beratungslehrer;             // the student's counsellor, else the school's
  std::string datumBeratung;               // "dd.mm.yyyy"
  std::string studentSignature;
  std::vector<ChoiceFormSubject> subjects;
};

// Everything the printed choice form shows.
struct ChoiceForm {
  std::string bezeichnung1, bezeichnung2, bezeichnung3;
  std::string heading;          // "Wahlbogen für das Halbjahr … von"
  std::string counsellingText;  // with every "??" replaced by the counselling half-year
  bool parentSignature = true;  // hidden for the further-education college
  std::string printedAt;        // "dd.mm.yyyy hh:mm:ss", the page footer's print time
  // Students in the order of the form query; a student without printed lines is left out.
  std::vector<ChoiceFormStudent> students;
};

// Reads the form query for the students (ordered by class, name and first name), their
// information messages and error counts, and the school data of the open planning file.
// Without allSubjects only subjects with a course in some half-year are listed. Database
// errors propagate.
ChoiceForm ReadChoiceForm(TDM& dm, const std::vector<long long>& studentIds, bool allSubjects);

// A stored date ("yyyy-mm-dd" with an optional time) in the form's patterns; text that is not
// such a date comes back unchanged.
std::string FormatFormDateTime(const std::string& stored);  // "dd.mm.yy hh:mm:ss"
std::string FormatFormDate(const std::string& stored);      // "dd.mm.yyyy"

}  // namespace kesta
