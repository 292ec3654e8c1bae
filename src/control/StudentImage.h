#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "storage/Value.h"

namespace kesta {

class Connection;
class Dataset;

// Every column of some rows of one table, in the table's column order, keyed by "ID".
struct TableImage {
  std::string table;
  std::vector<std::string> columns;
  std::vector<std::pair<long long, std::vector<Value>>> rows;  // key, values
  // The dataset row stamp each row was read with (see Dataset::rowStamp): two images holding a
  // row with the same stamp hold the same values.
  std::vector<std::uint64_t> stamps;
};

// What the file holds for one student: the subject rows (ABP_SchuelerFaecher) and the student's
// own row (ABP_Schueler). Read inside the running transaction, so it costs no commit.
struct StudentImage {
  TableImage subjects;
  TableImage student;
};
StudentImage CaptureStudent(Connection& connection, long long studentId);
// Every column of the rows of a table whose column keyedBy holds the student's number.
TableImage CaptureTable(Connection& connection, const std::string& table, const std::string& keyedBy,
                        long long studentId);
// The image of a table's rows from a dataset that selects the table's columns first, as "T.*"
// does, and maybe more after them. False when its fields do not begin with the columns or name
// one of them again (a value could then come from the other field).
// Rows that still carry the stamp they have in `earlier` are moved over from there instead of
// copied, leaving only their key and stamp behind: `earlier` is then good for nothing but
// CompareImages against this image.
bool ImageFromDataset(Dataset& rows, const std::string& table, const std::vector<std::string>& columns,
                      TableImage& image, TableImage* earlier = nullptr);
// The same for the dataset's current row alone.
bool ImageFromCurrentRow(const Dataset& rows, const std::string& table, const std::vector<std::string>& columns,
                         TableImage& image);

// One row that differs between two images: only the differing columns for a row in both, every
// column for a row that exists on one side only (the other side then holds NULLs).
struct RowChange {
  std::string table;
  long long key = 0;
  bool before = true, after = true;  // whether the row exists on that side
  std::vector<std::string> columns;
  std::vector<Value> beforeValues, afterValues;
};
using StudentChanges = std::vector<RowChange>;

// The rows and columns in which after differs from before (images of the same student). Rows
// with the same stamp on both sides are the same and not compared.
StudentChanges CompareImages(const StudentImage& before, const StudentImage& after);

// Writes one side of the changes back into the file: the "before" side undoes them, the "after"
// side does them again. Throws DbError; the caller's transaction then rolls back.
enum class ChangeSide { Before, After };
void WriteChanges(Connection& connection, const StudentChanges& changes, ChangeSide side);

}  // namespace kesta
