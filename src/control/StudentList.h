#pragma once
#include <string>
#include <vector>

namespace kesta {

// A student list as spreadsheet programs export it: a header row naming columns of the
// student table, one student per line, fields separated by ";" or "," (whichever the header
// uses), fields in double quotes where they hold a separator, a quote ("" inside) or a line
// break; UTF-8 with or without byte-order mark, UTF-16 with byte-order mark, or Windows-1252;
// lines end in CR LF, LF or CR.

// One complaint about the list; line 1 is the header.
struct StudentListProblem {
  int line = 0;
  std::string reason;  // German
};

// One student: column names of ABP_Schueler with their values in stored form (numbers as
// digits, dates as "yyyy-mm-dd"); empty fields are left out.
struct StudentListEntry {
  int line = 0;
  std::vector<std::pair<std::string, std::string>> columns;
  std::string counsellorMail;  // the column "BeratungslehrerEMail": the school's address in this student's file

  const std::string* Column(const std::string& name) const;
};

struct StudentList {
  std::vector<StudentListEntry> students;
  std::vector<StudentListProblem> problems;  // in line order; a list with problems must not be used
  std::string notice;                        // German, how the text was read when that was a guess
  std::vector<std::string> ignoredColumns;   // headers that name no student data, in list order
  std::vector<std::string> warnings;         // German: the ignored columns, shortened values
};

// Reads the list. The office's student ID may come under one of the headers "ID", "GU_ID",
// "Schüler-ID", "SchülerID", "Schülernummer", "Schüler-Nr.", "Schülernr" (also with "ue") and
// is kept as GU_ID. Columns that name no student data (an address, the program's own counts)
// are ignored with one warning naming them. Geschlecht takes m/männlich (stored 3),
// w/weiblich (4), d/divers (5), x/ohne Angabe (6); a Konfession longer than the file's two
// characters is stored by its first two, upper case, with a warning. Header problems (a
// doubled or a missing column of Name, Vorname, Klasse) end the reading; every other bad
// line is reported with its reason and the rest read on.
StudentList ReadStudentList(const std::string& bytes);

// A list's bytes as text.
struct DecodedText {
  std::string text;     // UTF-8 without byte-order mark, every line ending as "\n"
  std::string notice;   // German, set when the bytes were read as Windows-1252
  int problemLine = 0;  // the line of the first byte that cannot be read, 0 when all could
  std::string problem;  // German, why
};

// The one decoder of lists: UTF-8 with or without byte-order mark, UTF-16 (either byte order)
// with byte-order mark; Windows-1252 only when no part of the text is UTF-8 beyond plain
// ASCII, and then said so. Text that mixes UTF-8 with bytes that are not, and control
// characters other than tab and line breaks, are a problem of their line.
DecodedText DecodeSpreadsheetText(const std::string& bytes);

}  // namespace kesta
