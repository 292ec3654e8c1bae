#pragma once
#include <optional>
#include <string>
#include <vector>

#include "output/XlsWorkbook.h"

namespace kesta {

// A rectangular grid of texts whose row 0 holds the column titles.
using TextGrid = std::vector<std::vector<std::string>>;

// Fills the sheet from the grid: row 0 as text; below it every non-empty cell that reads as a
// number with the given decimal separator becomes an integer when whole and a floating-point
// number otherwise (rounded first, when asked, to the decimals the pattern shows after "0."),
// and anything else text. Empty cells stay empty.
void FillWorkbook(XlsWorkbook& workbook, const TextGrid& grid, const std::string& numberPattern, bool round,
                  char decimalSeparator);

// "dd.mm.yyyy" or "dd.mm.yyyy hh:mm:ss" as the spreadsheet's day count since 1899-12-30 (the
// reverse of the date display of CellDisplayText); nothing for other text.
std::optional<double> DateSerial(const std::string& text);

// A spreadsheet column title: 0 → "A", 25 → "Z", 26 → "AA", 255 → "IV".
std::string ColumnLetters(int column);

// The part of the sheet the preview shows: rows from the top down to the first row without
// text in its first 255 columns (at most 65000), and the columns up to the last one used there.
struct UsedArea {
  int rows = 0;
  int columns = 0;
};
UsedArea FindUsedArea(const XlsWorkbook& workbook);

// A cell as the preview shows it: integers whole, floating-point numbers with the decimal
// separator (date-formatted ones as "dd.mm.yyyy[ hh:mm:ss]"), text trimmed.
std::string CellDisplayText(const XlsCell& cell, char decimalSeparator);

}  // namespace kesta
