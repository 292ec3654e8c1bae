#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace kesta {

// A cell of the sheet: text, an integer or a floating-point number.
struct XlsCell {
  enum class Type { Text, Integer, Float };
  Type type = Type::Text;
  std::string text;         // Text (UTF-8)
  long long integer = 0;    // Integer
  double number = 0;        // Float
  bool dateFormat = false;  // a Float whose cell format shows a date (only in files read back)
};

// A file that cannot be written or is not a readable Excel 97 workbook.
class XlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A one-sheet workbook ("Sheet1") in the Excel 97 file format: cells are set in memory, read
// back with their type, and saved or loaded as a whole. Rows run 0..65535, columns 0..255.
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
  void SetCell(int row, int column, const XlsCell& cell);

  // The cell, or nullptr when it is empty.
  const XlsCell* Cell(int row, int column) const;
  const CellMap& Cells() const { return cells_; }
  const std::string& SheetName() const { return sheetName_; }

  // Puts the workbook in place in one step (platform::WriteFileAtomically): private to the
  // user, read back as a workbook before the rename, so a failed save leaves an existing file
  // as it was. Throws XlsError with the German message.
  void Save(const std::string& path) const;
  // Reads the first worksheet of an Excel 97 file. Throws XlsError.
  static XlsWorkbook Load(const std::string& path);

  // The file's bytes and the reverse; FromBytes throws XlsError.
  std::string ToBytes() const;
  static XlsWorkbook FromBytes(const std::string& bytes);

 private:
  std::string sheetName_ = "Sheet1";
  CellMap cells_;
};

}  // namespace kesta
