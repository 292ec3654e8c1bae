#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "storage/Platform.h"

namespace kesta {

// A cell of the sheet: text, an integer or a floating-point number.
struct XlsCell {
  enum class Type { Text, Integer, Float };
  Type type = Type::Text;
  std::string text;         // Text (UTF-8)
  long long integer = 0;    // Integer
  double number = 0;        // Float
  bool dateFormat = false;  // a Float whose cell format shows a date and time
};

// A file that cannot be written or is not a readable Excel 97 workbook.
class XlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A workbook in the Excel 97 file format: its first sheet ("Sheet1" unless named) with cells
// set in memory, read back with their type, and saved or loaded as a whole; further sheets can
// be appended for writing (Load reads the first only). Rows run 0..65535, columns 0..255.
class XlsWorkbook {
 public:
  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxColumns = 256;
  using CellMap = std::map<std::pair<int, int>, XlsCell>;  // by (row, column)

  // Each throws std::out_of_range outside the sheet. A text longer than a cell holds (32767
  // UTF-16 units) is cut when written.
  void SetText(int row, int column, const std::string& text);
  void SetInteger(int row, int column, long long value);
  void SetFloat(int row, int column, double value);
  // A date and time as the spreadsheet's day count since 1899-12-30, shown as a date.
  void SetDate(int row, int column, double serial);
  void SetCell(int row, int column, const XlsCell& cell);

  // The cell, or nullptr when it is empty.
  const XlsCell* Cell(int row, int column) const;
  const CellMap& Cells() const { return cells_; }
  const std::string& SheetName() const { return sheetName_; }
  // A sheet name holds 1 to 31 characters and none of : \ / ? * [ ]; throws XlsError otherwise.
  void SetSheetName(const std::string& name);
  // Appends the other workbook's first sheet, under its name, after this one's sheets.
  void AppendSheet(const XlsWorkbook& sheet);
  const std::vector<XlsWorkbook>& MoreSheets() const { return moreSheets_; }

  // Puts the workbook in place in one step (Env::WriteFileAtomically, through env): private to the
  // user, read back as a workbook before the rename, so a failed save leaves an existing file
  // as it was. Throws XlsError with the German message.
  void Save(const std::string& path, platform::Env& env = platform::Env::Default()) const;
  // Reads the first worksheet of an Excel 97 file. Throws XlsError.
  static XlsWorkbook Load(const std::string& path);

  // The file's bytes and the reverse; FromBytes throws XlsError.
  std::string ToBytes() const;
  static XlsWorkbook FromBytes(const std::string& bytes);

 private:
  std::string sheetName_ = "Sheet1";
  CellMap cells_;
  std::vector<XlsWorkbook> moreSheets_;  // only for writing; each has no further sheets
};

}  // namespace kesta
