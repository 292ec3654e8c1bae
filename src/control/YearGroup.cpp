/*
 * Sorts returned student files into report rows for one year group. RelateReturns first sets aside
 * the unreadable files and those of another school or half-year, then matches the rest to students
 * with SameStudent, either along the roster or among the files themselves. placeStudent turns each
 * student's matches into one counted row followed by "doppelt" rows, and newestFirst decides which
 * file counts. Groups and set-aside files are then ordered with rowBefore. OfferOf gathers the
 * subject offer from the counted rows when the roster brings none.
 */
#include "control/YearGroup.h"

#include <algorithm>
#include <map>
#include <set>

#include "storage/Collation.h"

namespace kesta {

namespace {

// The value most of the read files have; ties go to the one met first.
template <typename Field>
std::string mostCommon(const std::vector<ReturnedFile>& files, Field field) {
  // best changes only on a strictly greater count, so for files with values A, B, A, B the value A
  // wins: B reaching 2 never exceeds A's 2. Unreadable files are not counted at all.
  std::map<std::string, int> counts;
  std::string best;
  int bestCount = 0;
  for (const ReturnedFile& f : files) {
    if (!f.Read()) continue;
    const int n = ++counts[field(f)];
    if (n > bestCount) best = field(f), bestCount = n;
  }
  return best;
}

// Orders by class, then surname, then first name, each through its collation key; the surname uses
// NameSortKey, the others TextSortKey. The file name settles full ties, so two distinct files
// never compare equal.
bool rowBefore(const ReturnedFile& a, const ReturnedFile& b) {
  const std::string ka = TextSortKey(a.klasse), kb = TextSortKey(b.klasse);
  if (ka != kb) return ka < kb;
  const std::string na = NameSortKey(a.name), nb = NameSortKey(b.name);
  if (na != nb) return na < nb;
  const std::string va = TextSortKey(a.vorname), vb = TextSortKey(b.vorname);
  if (va != vb) return va < vb;
  return a.file < b.file;
}

// The newest file first; equal stamps keep the order of the file names.
void newestFirst(std::vector<ReturnedFile>& files) {
  // Sorts descending by stamp; being stable, it leaves files with equal stamps in the order they
  // had in own.
  std::stable_sort(files.begin(), files.end(),
                   [](const ReturnedFile& a, const ReturnedFile& b) { return a.stamp > b.stamp; });
}

// One student's row (the roster's, or the newest file) followed by the older files.
void placeStudent(std::vector<ReturnedFile>& out, std::vector<ReturnedFile> own, const ReturnedFile* listed,
                  const char* countedStatus) {
  // own is never empty when listed is null: without a roster, filesOf is called with an untaken
  // file, and SameStudent matches that file with itself, so it is claimed into own.
  newestFirst(own);
  if (own.empty()) {
    // A roster student with no matching file: the roster entry itself becomes the row.
    out.push_back(*listed);
    out.back().status = "fehlt";
    return;
  }
  for (size_t i = 0; i < own.size(); ++i) {
    // After sorting, only index 0 gets the counted status. For example, files stamped 5, 9 and 7
    // give the 9 file as the counted row, then 7 and 5 as "doppelt".
    own[i].status = i == 0 ? countedStatus : "doppelt";
    // The office knows the student by the roster's ID, whatever the file holds.
    if (listed && own[i].officeId.empty()) own[i].officeId = listed->officeId;
    out.push_back(std::move(own[i]));
  }
}

}  // namespace

// When both office IDs are set they decide alone, so equal names with different IDs are different
// students. Otherwise differing birth dates rule a match out, and a birth date missing on either
// side leaves the names to decide.
bool SameStudent(const ReturnedFile& a, const ReturnedFile& b) {
  if (!a.officeId.empty() && !b.officeId.empty()) return a.officeId == b.officeId;
  if (!a.birthDate.empty() && !b.birthDate.empty() && a.birthDate != b.birthDate) return false;
  return NameSortKey(a.name) == NameSortKey(b.name) && TextSortKey(a.vorname) == TextSortKey(b.vorname);
}

std::vector<ReturnedFile> RelateReturns(std::vector<ReturnedFile> files, const Roster* roster) {
  // The majority school is taken over all readable files, before any file is set aside.
  const std::string school =
      roster ? roster->school : mostCommon(files, [](const ReturnedFile& f) { return f.school; });
  std::vector<ReturnedFile> ours, apart;
  for (ReturnedFile& f : files) {
    // Unreadable files keep their status; they only move to the apart list.
    if (!f.Read()) {
      apart.push_back(std::move(f));
    } else if (f.school != school) {
      f.status = "andere Schule";
      apart.push_back(std::move(f));
    } else {
      ours.push_back(std::move(f));
    }
  }
  // The majority half-year is counted only over files of the chosen school.
  const std::string halfYear =
      roster ? roster->halfYear : mostCommon(ours, [](const ReturnedFile& f) { return f.halfYear; });
  std::vector<ReturnedFile> sameYear;
  for (ReturnedFile& f : ours) {
    if (f.halfYear == halfYear) {
      sameYear.push_back(std::move(f));
    } else {
      f.status = "anderer Jahrgang";
      apart.push_back(std::move(f));
    }
  }

  std::vector<ReturnedFile> rows;
  // taken marks the files already claimed, so each file joins at most one student. A file that
  // matches two roster students goes to whichever comes first in the roster.
  std::vector<bool> taken(sameYear.size(), false);
  auto filesOf = [&](const ReturnedFile& student) {
    std::vector<ReturnedFile> own;
    for (size_t i = 0; i < sameYear.size(); ++i)
      if (!taken[i] && SameStudent(student, sameYear[i])) taken[i] = true, own.push_back(sameYear[i]);
    return own;
  };
  if (roster) {
    // Every roster student gets a row, in roster order. Files are matched against the roster
    // entry, not against each other.
    for (const ReturnedFile& s : roster->students) placeStudent(rows, filesOf(s), &s, "zurückgegeben");
    for (size_t i = 0; i < sameYear.size(); ++i) {
      if (taken[i]) continue;
      sameYear[i].status = "unbekannt";
      apart.push_back(std::move(sameYear[i]));
    }
  } else {
    // Each untaken file seeds a student and claims the later untaken files that match the seed.
    // Matching is against the seed only, so a file that matches a claimed file but not the seed
    // starts its own student.
    for (size_t i = 0; i < sameYear.size(); ++i)
      if (!taken[i]) placeStudent(rows, filesOf(sameYear[i]), nullptr, "gelesen");
  }
  // Groups of one student keep their inner order: the counted row first, then its duplicates.
  std::vector<std::vector<ReturnedFile>> groups;
  for (ReturnedFile& r : rows) {
    // A group starts at every row that is not "doppelt", so each group begins with its counted or
    // "fehlt" row, and its duplicates follow it.
    if (r.status != "doppelt" || groups.empty()) groups.emplace_back();
    groups.back().push_back(std::move(r));
  }
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return rowBefore(a[0], b[0]); });
  std::stable_sort(apart.begin(), apart.end(), [](const ReturnedFile& a, const ReturnedFile& b) {
    // Readable apart files come before unreadable ones. Readable ones are ordered like the rows;
    // unreadable ones by file name only.
    if (a.Read() != b.Read()) return a.Read();
    return a.Read() ? rowBefore(a, b) : a.file < b.file;
  });
  std::vector<ReturnedFile> out;
  for (auto& g : groups)
    for (ReturnedFile& r : g) out.push_back(std::move(r));
  for (ReturnedFile& r : apart) out.push_back(std::move(r));
  return out;
}

std::vector<OfferedSubject> OfferOf(const std::vector<ReturnedFile>& rows, const Roster* roster) {
  if (roster && !roster->offer.empty()) return roster->offer;
  std::vector<OfferedSubject> offer;
  std::set<std::string> seen;
  for (const ReturnedFile& f : rows) {
    // Subjects are taken only from rows for which Counts() holds. A subject code already seen
    // keeps the entry of the first such row.
    if (!f.Counts()) continue;
    for (const OfferedSubject& s : f.offer)
      if (seen.insert(s.fachKrz).second) offer.push_back(s);
  }
  return offer;
}

}  // namespace kesta
