#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/Platform.h"

#include "output/ChoiceForm.h"
#include "output/SpreadsheetExport.h"

namespace kesta {

// One subject of a returned file with its course types EF.1 .. Q2.2 ("" = none).
struct ReturnedSubject {
  std::string fachKrz;
  std::string bezeichnung;
  std::array<std::string, 6> kursart;
  int abiturFach = 0;  // 0 = none
};

// One message of groups "B" and "S" that a student still has to clear.
struct ReturnedMessage {
  std::string group, code, text;
};

// One subject of the file's offer, with the half-years it is offered in ("J" of E1 .. Q4).
struct OfferedSubject {
  std::string fachKrz;
  std::string bezeichnung;
  std::array<bool, 6> offered{};
};

// What the counsellor learns from one returned planning file: who, the result of the check
// as the program shows it, and the choices. A file that could not be read has only `file`
// and `problem`.
struct ReturnedFile {
  std::string file;
  std::string problem;  // German reason when the file could not be read; empty when it was
  std::string name, vorname, klasse;
  std::string officeId;   // the office's student ID (GU_ID), as the class file took it from the list
  std::string birthDate;  // "yyyy-mm-dd" or empty
  std::string school;     // the school's three title lines, joined by " / "
  std::string halfYear;   // the school's counselling half-year ("EF.1")
  std::string stamp;      // the stored last change, else the file's modification time; comparable as text
  // How the file relates to the year group (RelateReturns): "gelesen" or "zurückgegeben"
  // counts; "fehlt", "doppelt", "andere Schule", "anderer Jahrgang", "unbekannt" do not. Empty
  // before relating; an unreadable file stays empty.
  std::string status;
  int errors = 0;                             // messages of groups "B" and "S"
  int information = 0;                        // messages of group "I"
  std::array<std::string, 6> courses, hours;  // the footer's box texts
  int creditable = 0;
  std::string lastChange;  // "dd.mm.yyyy hh:mm:ss", or the stored text
  std::vector<ReturnedSubject> subjects;
  std::vector<ReturnedMessage> messages;  // groups "B" and "S", as the check lists them
  std::vector<OfferedSubject> offer;      // the file's subject offer; carried between processes, not reported
  std::vector<std::string> changes;       // in words, since an earlier collection (--since)
  std::optional<ChoiceForm> form;         // only when asked for

  bool Read() const { return problem.empty() && !file.empty(); }  // a missing student has no file
  // Whether the file is one of the year group's that counts (demand, administration).
  bool Counts() const { return status == "gelesen" || status == "zurückgegeben"; }
  // "Name, Vorname"; for an unreadable file its name.
  std::string Who() const;
  // The messages as one text: "B: text" per message, separated by " | ".
  std::string MessagesText() const;
  // The two advanced courses (Abitur subjects 1 and 2 first) and the Abitur subjects 3 and 4.
  std::array<std::string, 2> AdvancedCourses() const;
  std::string AbiturSubject(int number) const;
};

// The file as JSON: numbers as numbers (course counts, hours, Abitur numbers). The offer goes
// along only between processes (withOffer).
nlohmann::json ToJson(const ReturnedFile& file, bool withOffer = false);
// The reverse of ToJson, also of an earlier version's output (keys added since are optional,
// counts may be texts); throws nlohmann::json::exception on a malformed object.
ReturnedFile ReturnedFileFromJson(const nlohmann::json& j);

// The overview: a title row, then one row per file in the given order. Columns after
// "Letzte Änderung" were added later and stay behind it: "Schüler-ID", "Meldungen", and
// "Änderungen" when withChanges.
TextGrid OverviewGrid(const std::vector<ReturnedFile>& files, bool withChanges = false);
// The administration's export: one row per counted student, subject and half-year with a
// course, keyed by the office's student ID.
TextGrid AdminGrid(const std::vector<ReturnedFile>& files);

// The text with a leading "'" when a spreadsheet program would read it as a formula: it starts
// with = + - @, a tab or a carriage return, or a full-width = + - @. Plain numbers stay.
std::string FormulaSafe(const std::string& text);

// Writes the grid as CSV for spreadsheet programs: UTF-8 with byte-order mark, ";" between
// fields, quotes where needed, CRLF line ends, every field guarded by FormulaSafe and bytes
// that are not UTF-8 replaced. Put in place in one step, private to the user
// (Env::WriteFileAtomically, through env). Throws std::runtime_error with the German message; an
// older file of that name is then unchanged.
void WriteCsvFile(const std::string& path, const TextGrid& grid, platform::Env& env = platform::Env::Default());
// Writes the grid as an Excel 97 sheet (XlsWorkbook::Save); numbers become number cells.
// Throws XlsError with the German message. Each sheet gets its name; cells of the columns
// whose title is in dateColumns that read "dd.mm.yyyy[ hh:mm:ss]" become date cells, those in
// textColumns stay text even when they read as numbers (IDs keep their leading zeros).
struct XlsSheet {
  std::string name;
  TextGrid grid;
  std::vector<std::string> dateColumns;
  std::vector<std::string> textColumns;
};
void WriteXlsFile(const std::string& path, const std::vector<XlsSheet>& sheets,
                  platform::Env& env = platform::Env::Default());

}  // namespace kesta
