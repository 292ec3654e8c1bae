#pragma once
#include <string>
#include <vector>

namespace kesta {

// A student list as spreadsheet programs export it: a header row naming columns of the
// student table, one student per line, fields separated by ";" or "," (whichever the header
// uses), fields in double quotes where they hold a separator, a quote ("" inside) or a line
// break; UTF-8 with or without byte-order mark, or Windows-1252.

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
};

// Reads the list. Header problems (an unknown, a doubled or a missing column of Name, Vorname,
// Klasse) end the reading; every other bad line is reported with its reason and the rest read on.
StudentList ReadStudentList(const std::string& bytes);

// The text as UTF-8: a byte-order mark is dropped; text that is not valid UTF-8 is read as
// Windows-1252.
std::string DecodeSpreadsheetText(const std::string& bytes);

}  // namespace kesta
