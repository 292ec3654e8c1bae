/*
 * Takes snapshots of one student's rows in ABP_SchuelerFaecher and ABP_Schueler, compares two
 * snapshots into row and column changes, and writes either side of those changes back. A snapshot
 * comes either from a fresh select (CaptureTable) or from an open dataset whose fields begin with
 * the table's columns (ImageFromDataset, ImageFromCurrentRow). Each row keeps the dataset's row
 * stamp, so CompareImages can pass over a row whose stamp is unchanged without comparing its
 * values. CompareImages lists the subject changes before the student row's. WriteChanges applies
 * them in that order, deleting, inserting or updating by ID.
 */
#include "control/StudentImage.h"

#include <algorithm>
#include <map>

#include "storage/Dataset.h"
#include "storage/SqlText.h"

namespace kesta {

namespace {

// The dataset's fields begin with the image's columns (see holdsColumns), so they are read by place.
void readRow(const Dataset& rows, TableImage& image) {
  // Values are taken by position 0..n-1, which holdsColumns has checked against the image's
  // columns; the key still comes from the field named "ID".
  std::vector<Value> values;
  const int n = static_cast<int>(image.columns.size());
  values.reserve(image.columns.size());
  for (int c = 0; c < n; ++c) values.push_back(rows.valueAt(c));
  image.rows.emplace_back(rows.asInt("ID"), std::move(values));
  image.stamps.push_back(rows.rowStamp());
}

// A row of `earlier` at the same place with the same stamp is moved over instead of read.
void readRows(Dataset& rows, TableImage& image, TableImage* earlier) {
  image.rows.clear();
  image.stamps.clear();
  for (rows.first(); !rows.eof(); rows.next()) {
    // at is the place this row will take, and it is compared with the same place in earlier; a row
    // inserted or deleted above it shifts the places, so the rows after it are read afresh.
    const size_t at = image.rows.size();
    // The size check keeps stamps[at] in range when earlier's stamps do not run alongside its
    // rows.
    if (earlier && at < earlier->rows.size() && earlier->stamps.size() == earlier->rows.size() &&
        earlier->stamps[at] == rows.rowStamp()) {
      // Moving leaves earlier's row with its key and an emptied value vector, so only its key and
      // stamp stay usable.
      image.rows.emplace_back(earlier->rows[at].first, std::move(earlier->rows[at].second));
      image.stamps.push_back(earlier->stamps[at]);
    } else {
      readRow(rows, image);
    }
  }
  // Leaves the dataset on its first row again.
  rows.first();
}

// A row without a stamp on either side never counts as the same reading, so it is compared value
// by value.
bool sameReading(const TableImage& a, size_t i, const TableImage& b, size_t j) {
  return i < a.stamps.size() && j < b.stamps.size() && a.stamps[i] == b.stamps[j];
}

// The dataset's fields begin with the table's columns and name none of them again.
bool holdsColumns(const Dataset& rows, const std::vector<std::string>& columns) {
  const std::vector<std::string>& fields = rows.fieldNames();
  // The fields must start with exactly the columns, and an empty column list is refused; each
  // field after them is refused when firstFieldNamedAs puts it among the columns, that is, when it
  // names a column again.
  if (columns.empty() || fields.size() < columns.size() || !std::equal(columns.begin(), columns.end(), fields.begin()))
    return false;
  for (size_t i = columns.size(); i < fields.size(); ++i)
    if (rows.firstFieldNamedAs(static_cast<int>(i)) < static_cast<int>(columns.size())) return false;
  return true;
}

// The place of the row with the key in before: mostly the same place as in after, else looked up.
class RowPlaces {
 public:
  explicit RowPlaces(const TableImage& before) : before_(before) {}
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // Tries the same place first, so an unchanged table needs no map; on the first miss, the
  // key-to-place map of all of before is built once and reused by later lookups.
  size_t find(size_t place, long long key) {
    if (place < before_.rows.size() && before_.rows[place].first == key) return place;
    if (byKey_.empty())
      for (size_t i = 0; i < before_.rows.size(); ++i) byKey_[before_.rows[i].first] = i;
    const auto found = byKey_.find(key);
    return found == byKey_.end() ? kNone : found->second;
  }

 private:
  const TableImage& before_;
  std::map<long long, size_t> byKey_;
};

void compareTables(const TableImage& before, const TableImage& after, StudentChanges& out) {
  RowPlaces places(before);
  // Marks the before rows that some after row found; those still false at the end are rows missing
  // on the after side.
  std::vector<bool> matched(before.rows.size(), false);
  const size_t n = before.columns.size();
  for (size_t a = 0; a < after.rows.size(); ++a) {
    const auto& [key, values] = after.rows[a];
    const size_t b = places.find(a, key);
    if (b != RowPlaces::kNone) matched[b] = true;
    // The same stamp means the same values, so the row is passed over without comparing.
    if (b != RowPlaces::kNone && sameReading(before, b, after, a)) continue;
    // Both existence flags start true; only the side that lacks the row is switched off below.
    RowChange change{before.table, key, true, true, {}, {}, {}};
    // A row only on the after side takes every column, with NULLs before, so writing the Before
    // side deletes it and writing the After side inserts it whole.
    if (b == RowPlaces::kNone) {
      change.before = false;
      change.columns = after.columns;
      change.beforeValues.assign(n, Value());
      change.afterValues = values;
    } else {
      const std::vector<Value>& was = before.rows[b].second;
      for (size_t c = 0; c < n; ++c) {
        if (was[c] == values[c]) continue;
        change.columns.push_back(before.columns[c]);
        change.beforeValues.push_back(was[c]);
        change.afterValues.push_back(values[c]);
      }
      // Different stamps with equal values give no change.
      if (change.columns.empty()) continue;
    }
    out.push_back(std::move(change));
  }
  // Before rows that no after row claimed are listed after this table's other changes, with every
  // column and NULLs on the after side.
  for (size_t b = 0; b < before.rows.size(); ++b)
    if (!matched[b])
      out.push_back(RowChange{before.table, before.rows[b].first, true, false, before.columns, before.rows[b].second,
                              std::vector<Value>(n, Value())});
}

std::string columnList(const std::vector<std::string>& columns) {
  std::string out;
  for (const std::string& c : columns) out += (out.empty() ? "" : ",") + SqlIdent(c).text();
  return out;
}

}  // namespace

TableImage CaptureTable(Connection& connection, const std::string& table, const std::string& keyedBy,
                        long long studentId) {
  TableImage image;
  image.table = table;
  Dataset rows(connection);
  // Ordering by ID gives both snapshots of a student the same row order, so RowPlaces mostly finds
  // a row at its own place.
  rows.setSql(SqlFormat("select * from %s where %s=%d order by ID", SqlIdent(table), SqlIdent(keyedBy), studentId));
  rows.open();
  image.columns = rows.fieldNames();
  readRows(rows, image, nullptr);
  return image;
}

StudentImage CaptureStudent(Connection& connection, long long studentId) {
  return {CaptureTable(connection, "ABP_SchuelerFaecher", "Schueler_ID", studentId),
          CaptureTable(connection, "ABP_Schueler", "ID", studentId)};
}

bool ImageFromDataset(Dataset& rows, const std::string& table, const std::vector<std::string>& columns,
                      TableImage& image, TableImage* earlier) {
  if (!holdsColumns(rows, columns)) return false;
  image.table = table;
  image.columns = columns;
  // earlier is used only when its columns are the same, because reused values are placed by column
  // position.
  readRows(rows, image, earlier && earlier->columns == columns ? earlier : nullptr);
  return true;
}

bool ImageFromCurrentRow(const Dataset& rows, const std::string& table, const std::vector<std::string>& columns,
                         TableImage& image) {
  if (rows.eof() || !holdsColumns(rows, columns)) return false;
  image.table = table;
  image.columns = columns;
  image.rows.clear();
  image.stamps.clear();
  readRow(rows, image);
  return true;
}

StudentChanges CompareImages(const StudentImage& before, const StudentImage& after) {
  StudentChanges changes;
  // Subject changes come first and the student row's last; WriteChanges keeps this order.
  compareTables(before.subjects, after.subjects, changes);
  compareTables(before.student, after.student, changes);
  return changes;
}

void WriteChanges(Connection& connection, const StudentChanges& changes, ChangeSide side) {
  const bool toBefore = side == ChangeSide::Before;
  for (const RowChange& change : changes) {
    // Writing Before, the row exists now when it is on the after side and is wanted when it was on
    // the before side; After swaps these. For example, a row with before=false and after=true is
    // deleted by Before and inserted by After.
    const bool exists = toBefore ? change.after : change.before;
    const bool wanted = toBefore ? change.before : change.after;
    const std::vector<Value>& values = toBefore ? change.beforeValues : change.afterValues;
    const SqlPiece table = SqlIdent(change.table);
    if (!wanted) {
      connection.execute(SqlFormat("delete from %s where ID=%d", table, change.key));
    } else if (!exists) {
      // An insert names every column the change holds, which for a one-sided row is all of them.
      std::string literals;
      for (const Value& v : values) literals += (literals.empty() ? "" : ",") + SqlLiteral(v).text();
      connection.execute(SqlFormat("insert into %s (%s) values (%s)", table,
                                   SqlPiece::trusted(columnList(change.columns)), SqlPiece::trusted(literals)));
    } else {
      // An update sets only the differing columns that the change lists.
      std::string assignments;
      for (size_t c = 0; c < change.columns.size(); ++c)
        assignments += (c == 0 ? "" : ",") + SqlIdent(change.columns[c]).text() + "=" + SqlLiteral(values[c]).text();
      connection.execute(SqlFormat("update %s set %s where ID=%d", table, SqlPiece::trusted(assignments), change.key));
    }
  }
}

}  // namespace kesta
