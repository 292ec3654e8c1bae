#pragma once
#include <string>
#include <vector>

#include "output/CollectReport.h"

namespace kesta {

// The year group as the class file made by `class-file` lists it.
struct Roster {
  std::string school;                  // as ReturnedFile::school
  std::string halfYear;                // as ReturnedFile::halfYear
  std::vector<ReturnedFile> students;  // name, first name, class, office ID, birth date; no file
  std::vector<OfferedSubject> offer;
};

// Relates the returned files to the year group and puts every row in its place:
// - with a roster, one row per student of it, "zurückgegeben" with the newest of the student's
//   files (by ReturnedFile::stamp) or "fehlt", each older file right after it as "doppelt";
//   without one, one row per student among the files, "gelesen", with the same duplicates;
// - then, listed apart and never counted, the files of another school ("andere Schule"), of
//   another counselling half-year ("anderer Jahrgang"), of students not on the roster
//   ("unbekannt"), and the unreadable files. Without a roster the school and the half-year are
//   those most of the files have.
// Rows are grouped by class, in German name order (storage/Collation.h) within it.
std::vector<ReturnedFile> RelateReturns(std::vector<ReturnedFile> files, const Roster* roster);

// Whether two rows are the same student: by the office ID when both have one, else by name,
// first name and (when both have one) birth date, compared as German names are sorted.
bool SameStudent(const ReturnedFile& a, const ReturnedFile& b);

// The subjects of the offer: the roster's, else those of the files that count, each subject
// once, in the order of the first file that has it.
std::vector<OfferedSubject> OfferOf(const std::vector<ReturnedFile>& rows, const Roster* roster);

}  // namespace kesta
