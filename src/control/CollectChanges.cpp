/*
 * Compares a fresh collection of returned files with an earlier one read back from JSON, and
 * writes each student's differences as German sentences into the row's changes. DescribeChanges
 * pairs each student row with an earlier student row that SameStudent accepts. Unmatched rows are
 * marked new; matched ones get changesOf, which lists the status first, then the error count, then
 * each subject's cells. Subjects are matched by fachKrz in both directions, so a subject present
 * on only one side is compared against an absent one.
 */
#include "control/CollectChanges.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "control/YearGroup.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// An empty course type means the subject is not taken; any code other than S or M is shown as it
// stands.
std::string courseWords(const std::string& kursart) {
  if (kursart.empty()) return "nicht belegt";
  if (kursart == "S") return "GK schriftlich";
  if (kursart == "M") return "GK mündlich";
  return kursart;
}

const ReturnedSubject* subjectOf(const ReturnedFile& f, const std::string& fach) {
  for (const ReturnedSubject& s : f.subjects)
    if (s.fachKrz == fach) return &s;
  return nullptr;
}

// The cells of one subject that differ; a subject missing on one side has no courses there.
void subjectChanges(const ReturnedSubject* before, const ReturnedSubject* now, std::vector<std::string>& out) {
  // Both callers pass at least one non-null side, so the subject name comes from the current side
  // when present, else from the earlier one.
  const ReturnedSubject& any = now ? *now : *before;
  for (int n = 0; n < 6; ++n) {
    // A side without the subject counts as empty, so a newly taken course reads e.g. "nicht belegt
    // → GK schriftlich".
    const std::string was = before ? before->kursart[n] : "", is = now ? now->kursart[n] : "";
    if (was != is)
      out.push_back(any.bezeichnung + ", " + vocab::kHalfYears[n].display + ": " + courseWords(was) + " → " +
                    courseWords(is));
  }
  // Abitur number 0 means none and is written as "keins".
  const int wasAbitur = before ? before->abiturFach : 0, isAbitur = now ? now->abiturFach : 0;
  if (wasAbitur != isAbitur)
    out.push_back(any.bezeichnung + ": Abiturfach " + (wasAbitur ? std::to_string(wasAbitur) : "keins") + " → " +
                  (isAbitur ? std::to_string(isAbitur) : "keins"));
}

std::vector<std::string> changesOf(const ReturnedFile& before, const ReturnedFile& now) {
  std::vector<std::string> out;
  // A status change is listed unless both sides count; a change between two counting statuses
  // shows up only through the cell comparisons below.
  if (before.status != now.status && !(before.Counts() && now.Counts()))
    out.push_back("Status: " + before.status + " → " + now.status);
  // A missing student has no choices to compare.
  if (!before.Counts() || !now.Counts()) return out;
  if (before.errors != now.errors)
    out.push_back("Fehler: " + std::to_string(before.errors) + " → " + std::to_string(now.errors));
  // Current subjects first, in their order, then subjects that only the earlier row had.
  for (const ReturnedSubject& s : now.subjects) subjectChanges(subjectOf(before, s.fachKrz), &s, out);
  for (const ReturnedSubject& s : before.subjects)
    if (!subjectOf(now, s.fachKrz)) subjectChanges(&s, nullptr, out);
  return out;
}

// A student's row: one that counts, or a missing student.
bool isStudentRow(const ReturnedFile& f) { return f.Counts() || f.status == "fehlt"; }

}  // namespace

// Reads the whole file as bytes; parse is told not to throw, so broken JSON gives a discarded
// value that fails the array test and, like any failure of ReturnedFileFromJson, ends in the one
// German message naming the path.
std::vector<ReturnedFile> ReadEarlierCollection(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Die frühere Sammlung \"" + path + "\" kann nicht gelesen werden.");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json all = nlohmann::json::parse(text.str(), nullptr, false);
  std::vector<ReturnedFile> earlier;
  try {
    if (!all.is_array()) throw std::runtime_error("no array");
    for (const nlohmann::json& j : all) earlier.push_back(ReturnedFileFromJson(j));
  } catch (const std::exception&) {
    throw std::runtime_error("Die Datei \"" + path +
                             "\" ist keine Ausgabe von \"kesta-cli collect --json\"; bitte geben Sie eine solche an.");
  }
  return earlier;
}

void DescribeChanges(std::vector<ReturnedFile>& rows, const std::vector<ReturnedFile>& earlier) {
  for (ReturnedFile& row : rows) {
    if (!isStudentRow(row)) continue;
    const ReturnedFile* before = nullptr;
    for (const ReturnedFile& e : earlier)
      if (isStudentRow(e) && SameStudent(e, row)) before = &e;
    if (!before)
      row.changes = {"neu seit der früheren Sammlung"};
    else
      row.changes = changesOf(*before, row);
  }
}

}  // namespace kesta
