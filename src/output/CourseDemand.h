#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "output/CollectReport.h"

namespace kesta {

// Course sizes for the plan: courses of up to `courseSize` students; a course with fewer than
// `minSize` is flagged.
struct CourseSizes {
  int courseSize = 20;
  int minSize = 12;
};

// Students of one subject in one half-year by course type.
struct HalfYearCount {
  int lk = 0, written = 0, oral = 0, zk = 0;
  int gk() const { return written + oral; }
};

struct SubjectDemand {
  std::string fachKrz, bezeichnung;
  std::array<bool, 6> offered{};
  std::array<HalfYearCount, 6> counts{};
};

// The course plan of the counted students: every subject of the offer (also one nobody chose,
// then those chosen outside it), the advanced-course pairs and the Abitur combinations.
struct CourseDemand {
  std::vector<SubjectDemand> subjects;
  std::map<std::array<std::string, 2>, int> advancedPairs;       // the two subjects in text order
  std::map<std::array<std::string, 4>, int> abiturCombinations;  // Abitur subjects 1 .. 4
};

CourseDemand ComputeDemand(const std::vector<ReturnedFile>& rows, const std::vector<OfferedSubject>& offer);

// Courses needed for this many students: as many as the size demands, at least one for one.
int CoursesNeeded(int students, const CourseSizes& sizes);
// The German flag for a subject's courses in a half-year whose smallest course stays below the
// minimum ("LK: 5 < 12"), empty when none does.
std::string BelowMinimum(const HalfYearCount& count, const CourseSizes& sizes);

// Per subject and half-year (those offered or chosen): the students by course type, the courses
// needed, the flag and, with an earlier demand, the change in students per course type.
TextGrid DemandGrid(const CourseDemand& demand, const CourseSizes& sizes, const CourseDemand* earlier);
TextGrid AdvancedPairsGrid(const CourseDemand& demand);
TextGrid AbiturCombinationsGrid(const CourseDemand& demand);
// Per course (subject, half-year, LK/GK/ZK) its counted students, one row each.
TextGrid CourseListsGrid(const std::vector<ReturnedFile>& rows, const CourseDemand& demand);

// The whole plan as sheets: "Kursbedarf", "LK-Paare", "Abiturfächer", "Kurslisten".
std::vector<XlsSheet> DemandSheets(const std::vector<ReturnedFile>& rows, const CourseDemand& demand,
                                   const CourseSizes& sizes, const CourseDemand* earlier);
// The same sheets one below the other, each after a line with its name and a blank line, for CSV.
TextGrid StackSheets(const std::vector<XlsSheet>& sheets);

}  // namespace kesta
