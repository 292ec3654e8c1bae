/*
 * Turns a grid of texts into typed sheet cells, and turns sheet cells back into preview text.
 * FillWorkbook checks the shape of each text with parseNumber, which leaves the digits to
 * readDouble, and then stores an integer, a float (rounded or as is) or the text. DateSerial and
 * dateTimeText convert between "dd.mm.yyyy[ hh:mm:ss]" and the day count through serialFromCivil
 * and civilFromSerial, which are each other's inverse. FindUsedArea and CellDisplayText read a
 * filled workbook and share hasText's rule of which cells count as used.
 */
#include "output/SpreadsheetExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

#include "storage/Text.h"

namespace kesta {

namespace {

// The preview scans at most columns 0..254 and rows 0..64999, so cells beyond these never widen
// the used area.
constexpr int kPreviewColumns = 255;
constexpr int kPreviewRows = 65000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers in the C form whatever the locale. Standard libraries without floating-point
// to_chars/from_chars (libc++ before 17, the browser build's) use streams in the classic locale,
// which read and write the same digits.
#if defined(__cpp_lib_to_chars)
bool readDouble(const char* first, const char* last, double& value) {
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}
std::string writeDouble(double value, int precision) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
  return std::string(text, error == std::errc() ? end : text);
}
#else
bool readDouble(const char* first, const char* last, double& value) {
  std::istringstream in(std::string(first, last));
  in.imbue(std::locale::classic());
  in >> value;
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
}
std::string writeDouble(double value, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(precision) << value;
  return out.str();
}
#endif

// A number written with the given decimal separator: sign, digits, fraction, exponent.
std::optional<double> parseNumber(const std::string& text, char separator) {
  // Only the separator passed in acts as a decimal point. With ',' the text "1,5" reads as 1.5,
  // while "1.5" stops at '.' and is refused, and so is "1.000,5". Digits on both sides of the
  // separator count together, so ",5" is accepted but "," and "-" are not.
  std::string s = Trim(text, kSpaceAndControl);
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == separator) {
    s[i++] = '.';
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t e = i + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e >= s.size() || !isDigit(s[e])) return std::nullopt;
    while (e < s.size() && isDigit(s[e])) ++e;
    i = e;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars takes no leading '+', so it is skipped here; a '-' stays.
  const size_t start = s[0] == '+' ? 1 : 0;
  double value = 0;
  if (!readDouble(s.data() + start, s.data() + s.size(), value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The decimals are all characters after the first "0.". "0.00" gives 2, "#,##0.000" gives 3, and a
// pattern without "0." gives 0, so rounding then keeps whole numbers.
int decimalsOf(const std::string& numberPattern) {
  const size_t at = numberPattern.find("0.");
  return at == std::string::npos ? 0 : static_cast<int>(numberPattern.size() - at - 2);
}

// Day count since 1899-12-30 (the spreadsheet's day 0) as a civil date.
void civilFromSerial(long long days, int& y, int& m, int& d) {
  long long z = days - 25569 + 719468;  // shift to days since 0000-03-01
  // Counts whole cycles of 146097 days, which is 400 years. It rounds down for negative counts
  // too, so doe stays within 0..146096.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// A civil date as the day count since 1899-12-30.
long long serialFromCivil(int y, int m, int d) {
  // January and February count as the end of the previous year, the same March-based year
  // civilFromSerial uses, so the two convert back and forth exactly.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}

std::string dateTimeText(double serial) {
  long long days = static_cast<long long>(std::floor(serial));
  // Rounding to whole seconds can reach 86400; a fraction of 0.999999999 does. That value rolls
  // over to 00:00:00 of the next day, so the text never shows 24:00:00.
  long long seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  int y, m, d;
  civilFromSerial(days, y, m, d);
  char text[40];
  if (seconds == 0)
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
  else
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02lld:%02lld:%02lld", d, m, y, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  return text;
}

// Numbers always count as content. A text cell counts only when its text is not empty, checked
// before trimming, so a lone space counts.
bool hasText(const XlsCell& cell) { return cell.type != XlsCell::Type::Text || !cell.text.empty(); }

}  // namespace

void FillWorkbook(XlsWorkbook& workbook, const TextGrid& grid, const std::string& numberPattern, bool round,
                  char decimalSeparator) {
  // The pattern "0.00" gives a scale of 100, so with round set, 3.14159 becomes round(314.159) /
  // 100 = 3.14.
  const double scale = std::pow(10.0, decimalsOf(numberPattern));
  for (size_t r = 0; r < grid.size(); ++r) {
    for (size_t c = 0; c < grid[r].size(); ++c) {
      const std::string& text = grid[r][c];
      const int row = static_cast<int>(r), column = static_cast<int>(c);
      if (r == 0) {
        workbook.SetText(row, column, text);
        continue;
      }
      if (text.empty()) continue;
      const std::optional<double> value = parseNumber(text, decimalSeparator);
      if (!value) {
        workbook.SetText(row, column, text);
      } else if (std::trunc(*value) == *value && std::fabs(*value) < 9.0e18) {
        workbook.SetInteger(row, column, static_cast<long long>(*value));
      } else {
        workbook.SetFloat(row, column, round ? std::round(*value * scale) / scale : *value);
      }
    }
  }
}

std::optional<double> DateSerial(const std::string& text) {
  int d = 0, m = 0, y = 0, h = 0, n = 0, sec = 0, used = 0;
  // The form with a time is tried first. When it fails, the date-only form is tried, which leaves
  // h, n and sec at 0.
  const bool withTime = std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%n", &d, &m, &y, &h, &n, &sec, &used) == 6;
  if (!withTime && (std::sscanf(text.c_str(), "%2d.%2d.%4d%n", &d, &m, &y, &used) != 3)) return std::nullopt;
  if (used != static_cast<int>(text.size()) || y < 1900 || m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || n > 59 ||
      sec > 59)
    return std::nullopt;
  // The time adds a fraction of a day: 12:00:00 adds 43200 / 86400 = 0.5.
  return static_cast<double>(serialFromCivil(y, m, d)) + (h * 3600 + n * 60 + sec) / 86400.0;
}

std::string ColumnLetters(int column) {
  // Two letters cover columns up to 701. For 27 this gives 'A' + 27/26 - 1 = 'A' and 'A' + 27%26 =
  // 'B', so "AB".
  if (column < 26) return std::string(1, static_cast<char>('A' + column));
  return std::string(1, static_cast<char>('A' + column / 26 - 1)) + static_cast<char>('A' + column % 26);
}

UsedArea FindUsedArea(const XlsWorkbook& workbook) {
  UsedArea area;
  const XlsWorkbook::CellMap& cells = workbook.Cells();
  for (int row = 0; row < kPreviewRows; ++row) {
    bool used = false;
    // The map orders cells by (row, column), so lower_bound at (row, 0) lands on the row's first
    // cell and the walk ends where the next row begins. Each row therefore costs one lookup, not a
    // scan of every cell.
    for (auto it = cells.lower_bound({row, 0}); it != cells.end() && it->first.first == row; ++it) {
      if (it->first.second >= kPreviewColumns || !hasText(it->second)) continue;
      used = true;
      area.columns = std::max(area.columns, it->first.second + 1);
    }
    // The scan stops at the first row without a counting cell, so rows after a gap are left out
    // even when they hold content. For example, cells in columns 0 and 3 of row 0, column 1 of row
    // 1 and an empty row 2 give 2 rows and 4 columns.
    if (!used) break;
    area.rows = row + 1;
  }
  return area;
}

std::string CellDisplayText(const XlsCell& cell, char decimalSeparator) {
  switch (cell.type) {
    case XlsCell::Type::Integer:
      return std::to_string(cell.integer);
    case XlsCell::Type::Float: {
      if (cell.dateFormat) return dateTimeText(cell.number);
      // Writes 15 significant digits in the fixed or exponent form that the general format picks,
      // then swaps '.' for the chosen separator: with ',' the value 2.5 shows as "2,5".
      std::string s = writeDouble(cell.number, 15);
      for (char& ch : s)
        if (ch == '.') ch = decimalSeparator;
      return s;
    }
    case XlsCell::Type::Text:
      break;
  }
  return Trim(cell.text, kSpaceAndControl);
}

}  // namespace kesta
