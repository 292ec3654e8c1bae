/*
 * Turns the returned files of counted students into a course plan and renders that plan as text
 * grids. ComputeDemand builds one CourseDemand: the offered subjects first, in offer order, then
 * the subjects students chose outside the offer, each with per-half-year counts by course type,
 * plus tallies of advanced-course pairs and Abitur combinations. The grid functions read only that
 * result, except CourseListsGrid, which also rereads the rows for the student names. DemandSheets
 * bundles the four grids as sheets, and StackSheets flattens sheets into one grid.
 */
#include "output/CourseDemand.h"

#include <algorithm>
#include <set>

#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// Any other code, the empty one included, is left uncounted.
void count(HalfYearCount& c, const std::string& kursart) {
  if (kursart == "LK")
    ++c.lk;
  else if (kursart == "S")
    ++c.written;
  else if (kursart == "M")
    ++c.oral;
  else if (kursart == "ZK")
    ++c.zk;
}

// The course kind a student sits in: written and oral students share the basic course.
std::string kindOf(const std::string& kursart) {
  // Written and oral collapse to "GK"; an unknown code gives the empty text, which matches no kind
  // in CourseListsGrid, so that entry gets no row.
  if (kursart == "LK" || kursart == "ZK") return kursart;
  if (kursart == "S" || kursart == "M") return "GK";
  return {};
}

// Only positive numbers get a sign added: 3 gives "+3", 0 gives "0", -2 gives "-2".
std::string signedText(int n) { return n > 0 ? "+" + std::to_string(n) : std::to_string(n); }

// Looks the subject up by abbreviation, since the earlier plan may order its subjects differently
// or lack this one; the first match wins.
const HalfYearCount* earlierCount(const CourseDemand* earlier, const std::string& fach, int n) {
  if (!earlier) return nullptr;
  for (const SubjectDemand& s : earlier->subjects)
    if (s.fachKrz == fach) return &s.counts[n];
  return nullptr;
}

}  // namespace

// The offer is entered before any student, so an offered subject nobody chose still gets a row;
// index maps an abbreviation to its position in d.subjects.
CourseDemand ComputeDemand(const std::vector<ReturnedFile>& rows, const std::vector<OfferedSubject>& offer) {
  CourseDemand d;
  std::map<std::string, size_t> index;
  for (const OfferedSubject& o : offer) {
    index.emplace(o.fachKrz, d.subjects.size());
    d.subjects.push_back({o.fachKrz, o.bezeichnung, o.offered, {}});
  }
  for (const ReturnedFile& f : rows) {
    // A file that does not count adds nothing at all: no counts, no pair, no combination.
    if (!f.Counts()) continue;
    for (const ReturnedSubject& s : f.subjects) {
      // A subject outside the offer is appended when first seen, with all six offered flags false.
      auto [it, fresh] = index.emplace(s.fachKrz, d.subjects.size());
      if (fresh) d.subjects.push_back({s.fachKrz, s.bezeichnung, {}, {}});
      for (int n = 0; n < 6; ++n) count(d.subjects[it->second].counts[n], s.kursart[n]);
    }
    auto lk = f.AdvancedCourses();
    if (!lk[0].empty() && !lk[1].empty()) {
      // Sorting the pair makes one key of both orders: ("M", "D") becomes ("D", "M"). A student
      // with only one advanced course is not tallied.
      if (lk[1] < lk[0]) std::swap(lk[0], lk[1]);
      ++d.advancedPairs[lk];
    }
    const std::array<std::string, 4> abitur{f.AbiturSubject(1), f.AbiturSubject(2), f.AbiturSubject(3),
                                            f.AbiturSubject(4)};
    // Tallied unless all four are empty, so a partial combination counts with its empty slots; the
    // order of the four is kept as part of the key.
    if (!(abitur[0] + abitur[1] + abitur[2] + abitur[3]).empty()) ++d.abiturCombinations[abitur];
  }
  return d;
}

// Ceiling division, with a course size below 1 taken as 1: 41 students at size 20 give (41 + 19) /
// 20 = 3 courses.
int CoursesNeeded(int students, const CourseSizes& sizes) {
  if (students <= 0) return 0;
  const int size = std::max(1, sizes.courseSize);
  return (students + size - 1) / size;
}

std::string BelowMinimum(const HalfYearCount& c, const CourseSizes& sizes) {
  std::string flag;
  for (const auto& [kind, students] : {std::pair<const char*, int>{"LK", c.lk}, {"GK", c.gk()}, {"ZK", c.zk}}) {
    const int courses = CoursesNeeded(students, sizes);
    // Students spread evenly: the smallest course has this many.
    if (courses == 0 || students / courses >= sizes.minSize) continue;
    flag += (flag.empty() ? "" : ", ") + std::string(kind) + ": " + std::to_string(students / courses) + " < " +
            std::to_string(sizes.minSize);
  }
  // For example, "unter der Mindestgröße (LK: 5 < 12, ZK: 3 < 12)".
  return flag.empty() ? flag : "unter der Mindestgröße (" + flag + ")";
}

TextGrid DemandGrid(const CourseDemand& demand, const CourseSizes& sizes, const CourseDemand* earlier) {
  TextGrid grid{{"Fach", "Bezeichnung", "Halbjahr", "LK", "schriftlich", "mündlich", "ZK", "Summe", "LK-Kurse",
                 "GK-Kurse", "ZK-Kurse", "Hinweis"}};
  if (earlier)
    for (const char* t : {"± LK", "± schriftlich", "± mündlich", "± ZK"}) grid.front().push_back(t);
  for (const SubjectDemand& s : demand.subjects) {
    for (int n = 0; n < 6; ++n) {
      const HalfYearCount& c = s.counts[n];
      const int sum = c.lk + c.gk() + c.zk;
      // A half-year is skipped only when it is neither offered nor chosen by anyone.
      if (!s.offered[n] && sum == 0) continue;
      std::vector<std::string> row{s.fachKrz,
                                   s.bezeichnung,
                                   vocab::kHalfYears[n].display,
                                   std::to_string(c.lk),
                                   std::to_string(c.written),
                                   std::to_string(c.oral),
                                   std::to_string(c.zk),
                                   std::to_string(sum),
                                   std::to_string(CoursesNeeded(c.lk, sizes)),
                                   std::to_string(CoursesNeeded(c.gk(), sizes)),
                                   std::to_string(CoursesNeeded(c.zk, sizes)),
                                   BelowMinimum(c, sizes)};
      if (earlier) {
        const HalfYearCount none;
        const HalfYearCount* e = earlierCount(earlier, s.fachKrz, n);
        // A subject missing from the earlier plan is compared with zero, so each change equals the
        // current count.
        if (!e) e = &none;
        for (int delta : {c.lk - e->lk, c.written - e->written, c.oral - e->oral, c.zk - e->zk})
          row.push_back(signedText(delta));
      }
      grid.push_back(std::move(row));
    }
  }
  return grid;
}

TextGrid AdvancedPairsGrid(const CourseDemand& demand) {
  std::vector<std::pair<std::array<std::string, 2>, int>> pairs(demand.advancedPairs.begin(),
                                                                demand.advancedPairs.end());
  // stable_sort keeps the map's text order among equal counts.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  TextGrid grid{{"LK", "LK", "Schüler"}};
  for (const auto& [pair, n] : pairs) grid.push_back({pair[0], pair[1], std::to_string(n)});
  return grid;
}

TextGrid AbiturCombinationsGrid(const CourseDemand& demand) {
  std::vector<std::pair<std::array<std::string, 4>, int>> combinations(demand.abiturCombinations.begin(),
                                                                       demand.abiturCombinations.end());
  std::stable_sort(combinations.begin(), combinations.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  TextGrid grid{{"1. Abiturfach", "2. Abiturfach", "3. Abiturfach", "4. Abiturfach", "Schüler"}};
  for (const auto& [c, n] : combinations) grid.push_back({c[0], c[1], c[2], c[3], std::to_string(n)});
  return grid;
}

TextGrid CourseListsGrid(const std::vector<ReturnedFile>& rows, const CourseDemand& demand) {
  TextGrid grid{{"Fach", "Bezeichnung", "Halbjahr", "Kurs", "Name", "Vorname", "Klasse", "Schüler-ID", "Kursart"}};
  for (const SubjectDemand& s : demand.subjects) {
    for (int n = 0; n < 6; ++n) {
      for (const char* kind : {"LK", "GK", "ZK"}) {
        // The rows are scanned once per subject, half-year and kind, so each course's students
        // come out together, in the order of the rows.
        for (const ReturnedFile& f : rows) {
          if (!f.Counts()) continue;
          for (const ReturnedSubject& own : f.subjects)
            if (own.fachKrz == s.fachKrz && kindOf(own.kursart[n]) == kind)
              grid.push_back({s.fachKrz, s.bezeichnung, vocab::kHalfYears[n].display, kind, f.name, f.vorname, f.klasse,
                              f.officeId, own.kursart[n]});
        }
      }
    }
  }
  return grid;
}

std::vector<XlsSheet> DemandSheets(const std::vector<ReturnedFile>& rows, const CourseDemand& demand,
                                   const CourseSizes& sizes, const CourseDemand* earlier) {
  return {{"Kursbedarf", DemandGrid(demand, sizes, earlier), {}, {}},
          {"LK-Paare", AdvancedPairsGrid(demand), {}, {}},
          {"Abiturfächer", AbiturCombinationsGrid(demand), {}, {}},
          {"Kurslisten", CourseListsGrid(rows, demand), {}, {"Schüler-ID"}}};
}

TextGrid StackSheets(const std::vector<XlsSheet>& sheets) {
  TextGrid grid;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // Each sheet after the first is preceded by a blank row and then a row with its name; the
    // first sheet gets neither.
    if (i > 0) {
      grid.push_back({});
      grid.push_back({sheets[i].name});
    }
    grid.insert(grid.end(), sheets[i].grid.begin(), sheets[i].grid.end());
  }
  return grid;
}

}  // namespace kesta
