#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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

// What the counsellor learns from one returned planning file: who, the result of the check
// as the program shows it, and the choices. A file that could not be read has only `file`
// and `problem`.
struct ReturnedFile {
  std::string file;
  std::string problem;  // German reason when the file could not be read; empty when it was
  std::string name, vorname, klasse;
  int errors = 0;                             // messages of groups "B" and "S"
  int information = 0;                        // messages of group "I"
  std::array<std::string, 6> courses, hours;  // the footer's box texts
  int creditable = 0;
  std::string lastChange;  // "dd.mm.yyyy hh:mm:ss", or the stored text
  std::vector<ReturnedSubject> subjects;
  std::optional<ChoiceForm> form;  // only when asked for

  bool Read() const { return problem.empty(); }
  // The two advanced courses (Abitur subjects 1 and 2 first) and the Abitur subjects 3 and 4.
  std::array<std::string, 2> AdvancedCourses() const;
  std::string AbiturSubject(int number) const;
};

nlohmann::json ToJson(const ReturnedFile& file);
// The reverse of ToJson; throws nlohmann::json::exception on a malformed object.
ReturnedFile ReturnedFileFromJson(const nlohmann::json& j);

// The overview: a title row, then one row per file in the given order.
TextGrid OverviewGrid(const std::vector<ReturnedFile>& files);
// Students per subject and half-year and course type (LK, written, oral, supplementary
// course), over the files that were read; subjects in order of first appearance, half-years
// without any course left out.
TextGrid DemandGrid(const std::vector<ReturnedFile>& files);

// The text with a leading "'" when a spreadsheet program would read it as a formula: it starts
// with = + - @, a tab or a carriage return, or a full-width = + - @. Plain numbers stay.
std::string FormulaSafe(const std::string& text);

// Writes the grid as CSV for spreadsheet programs: UTF-8 with byte-order mark, ";" between
// fields, quotes where needed, CRLF line ends, every field guarded by FormulaSafe and bytes
// that are not UTF-8 replaced. Put in place in one step, private to the user
// (platform::WriteFileAtomically). Throws std::runtime_error with the German message; an
// older file of that name is then unchanged.
void WriteCsvFile(const std::string& path, const TextGrid& grid);
// Writes the grid as an Excel 97 sheet (XlsWorkbook::Save); numbers become number cells.
// Throws XlsError with the German message.
void WriteXlsFile(const std::string& path, const TextGrid& grid);

}  // namespace kesta
