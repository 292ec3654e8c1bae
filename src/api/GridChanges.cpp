/*
 * Compares two readings of the course-plan grid row by row, so that a caller that keeps the grid
 * can be sent only the rows that changed.
 */
#include "api/GridChanges.h"

namespace kesta::api {

namespace {

bool sameRow(const GridRow& a, const GridRow& b) {
  // Rows count as equal when every field compared here is equal; the subject key is checked
  // separately by ChangedRows.
  return a.text == b.text && a.tip == b.tip && a.sequence == b.sequence && a.beginGrade == b.beginGrade &&
         a.language == b.language && a.sequenceLocked == b.sequenceLocked && a.beginLocked == b.beginLocked &&
         a.abiturOpen == b.abiturOpen && a.locked == b.locked && a.conflict == b.conflict && a.profile == b.profile &&
         a.points == b.points && a.colour == b.colour;
}

}  // namespace

std::optional<std::vector<int>> ChangedRows(const GridRows& before, const GridRows& now) {
  // Example: 20 rows with only row 3 different give {3}; no difference gives an empty list, not
  // nullopt; a different count or subject at any index gives nullopt.
  if (before.rows.size() != now.rows.size()) return std::nullopt;
  std::vector<int> changed;
  for (size_t r = 0; r < now.rows.size(); ++r) {
    if (before.rows[r].fachKrz() != now.rows[r].fachKrz()) return std::nullopt;
    if (!sameRow(before.rows[r], now.rows[r])) changed.push_back(static_cast<int>(r));
  }
  return changed;
}

}  // namespace kesta::api
