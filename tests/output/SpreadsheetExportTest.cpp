/*
 * Tests the spreadsheet export: FillWorkbook turning a text grid into typed cells, the preview
 * helpers ColumnLetters, FindUsedArea and CellDisplayText, and writing a workbook with Save or
 * ToBytes. Output is read back both through xlrd and through XlsWorkbook::FromBytes. Both
 * round-trip tests compare against the same richWorkbook, so a cell added there is checked by both
 * readers. The last test checks that unreadable bytes, failing saves and out-of-range cells throw
 * instead of producing a file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "output/OutputTools.h"
#include "output/SpreadsheetExport.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// A workbook with every kind of cell, a shared-string table long enough to need continuation
// records, one string that itself spans records, and integers beyond the compact form.
XlsWorkbook richWorkbook() {
  XlsWorkbook wb;
  wb.SetText(0, 0, "Fach");
  wb.SetText(0, 1, "Punkte ÄÖÜ äöü ß €");
  wb.SetText(0, 255, "letzte Spalte");
  wb.SetInteger(1, 0, 12);
  wb.SetInteger(1, 1, -7);
  wb.SetInteger(1, 2, 0);
  wb.SetInteger(1, 3, (1LL << 29) - 1);
  // This value exceeds 30 bits, so the own reader is expected to give it back as a Float rather
  // than an Integer.
  wb.SetInteger(1, 4, 1LL << 40);
  wb.SetFloat(2, 0, 12.5);
  wb.SetFloat(2, 1, -0.1);
  wb.SetFloat(2, 2, 1e300);
  // An empty text is the one cell the xlrd test allows to read back as no cell at all.
  wb.SetText(2, 3, "");
  wb.SetText(3, 0, "Mehrfach");
  wb.SetText(3, 1, "Mehrfach");
  // 9000 single-byte characters followed by a four-byte emoji make this one string span several
  // records.
  wb.SetText(4, 0, std::string(9000, 'x') + "Ende 😀");
  for (int r = 0; r < 2000; ++r) wb.SetText(10 + r, 5, "Text Nummer " + std::to_string(r) + " mit Ümlaut");
  // The last valid row index, so xlrd must report 65536 rows.
  wb.SetInteger(65535, 0, 65535);
  return wb;
}

}  // namespace

TEST(SpreadsheetExport, GridCellsBecomeTextIntegersAndNumbers) {
  const TextGrid grid = {
      {"Fach", "12", "Schnitt", "Bemerkung"},
      {"12", "12,5", "abc", ""},
      {" 7 ", "-3,25", "12.5", "1e3"},
      {"1,26", "+0,5", "12,", ",5"},
  };
  struct Expect {
    int row, column;
    XlsCell::Type type;
    const char* text;
    long long integer;
    double number;
  };
  // Row 0 holds titles and stays text even where it looks numeric. Surrounding blanks are ignored
  // (" 7 " gives 7), an exponent may yield an integer ("1e3" gives 1000), and a trailing separator
  // ("12,") gives an integer. A leading separator (",5") or sign ("+0,5") gives 0.5.
  const Expect expected[] = {
      {0, 1, XlsCell::Type::Text, "12", 0, 0},  // titles stay text
      {1, 0, XlsCell::Type::Integer, "", 12, 0},
      {1, 1, XlsCell::Type::Float, "", 0, 12.5},
      {1, 2, XlsCell::Type::Text, "abc", 0, 0},
      {2, 0, XlsCell::Type::Integer, "", 7, 0},
      {2, 1, XlsCell::Type::Float, "", 0, -3.25},
      {2, 2, XlsCell::Type::Text, "12.5", 0, 0},  // not a number with the comma separator
      {2, 3, XlsCell::Type::Integer, "", 1000, 0},
      {3, 0, XlsCell::Type::Float, "", 0, 1.26},
      {3, 1, XlsCell::Type::Float, "", 0, 0.5},
      {3, 2, XlsCell::Type::Integer, "", 12, 0},
      {3, 3, XlsCell::Type::Float, "", 0, 0.5},
  };
  XlsWorkbook wb;
  // With rounding off, the "0.0" format leaves the stored values unrounded, as the 1.26 and -3.25
  // expectations show.
  FillWorkbook(wb, grid, "0.0", false, ',');
  for (const Expect& e : expected) {
    SCOPED_TRACE(grid[e.row][e.column]);
    const XlsCell* cell = wb.Cell(e.row, e.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->type, e.type);
    if (e.type == XlsCell::Type::Text) {
      EXPECT_EQ(cell->text, e.text);
    } else if (e.type == XlsCell::Type::Integer) {
      EXPECT_EQ(cell->integer, e.integer);
    } else {
      EXPECT_DOUBLE_EQ(cell->number, e.number);
    }
  }
  // The empty string in the grid produces no cell, unlike SetText with an empty string.
  EXPECT_EQ(wb.Cell(1, 3), nullptr) << "empty cells stay empty";

  XlsWorkbook rounded;
  // With rounding on, "0.0" keeps one decimal: 1.26 becomes 1.3 and -3.25 becomes -3.3, away from
  // zero.
  FillWorkbook(rounded, grid, "0.0", true, ',');
  EXPECT_DOUBLE_EQ(rounded.Cell(3, 0)->number, 1.3);
  EXPECT_DOUBLE_EQ(rounded.Cell(2, 1)->number, -3.3);
  // Refilling the same workbook with a two-decimal format rounds 2.345 to 2.35.
  FillWorkbook(rounded, {{"x"}, {"2,345"}}, "0.00", true, ',');
  EXPECT_DOUBLE_EQ(rounded.Cell(1, 0)->number, 2.35);

  XlsWorkbook dotted;
  // With a point as separator the roles swap: "12,5" stays text and "12.5" becomes 12.5.
  FillWorkbook(dotted, grid, "0.0", false, '.');
  EXPECT_EQ(dotted.Cell(1, 1)->type, XlsCell::Type::Text) << "12,5 is text where the separator is a point";
  EXPECT_DOUBLE_EQ(dotted.Cell(2, 2)->number, 12.5);
}

TEST(SpreadsheetExport, PreviewTitlesAreaAndCellTexts) {
  // Letters count without a zero digit: 25 is Z, 26 starts again at AA, 52 is BA, and the last
  // column, 255, is IV.
  const std::pair<int, const char*> letters[] = {{0, "A"},   {25, "Z"},  {26, "AA"}, {27, "AB"},
                                                 {51, "AZ"}, {52, "BA"}, {255, "IV"}};
  for (const auto& [column, title] : letters) EXPECT_EQ(ColumnLetters(column), title) << column;

  XlsWorkbook wb;
  wb.SetText(0, 0, "A");
  wb.SetInteger(1, 3, 4);
  wb.SetText(2, 1, "x");
  wb.SetText(2, 255, "beyond the scanned columns");
  wb.SetText(4, 9, "after the first empty row");
  // Three rows, because row 3 is empty and ends the scan, so row 4 is ignored. Four columns,
  // because row 1 uses column 3, while the text in column 255 lies outside the scanned columns.
  const UsedArea area = FindUsedArea(wb);
  EXPECT_EQ(area.rows, 3);
  EXPECT_EQ(area.columns, 4);
  EXPECT_EQ(FindUsedArea(XlsWorkbook()).rows, 0);

  XlsCell date;
  date.type = XlsCell::Type::Float;
  date.number = 41325.5;
  date.dateFormat = true;
  // A date-formatted number shows as a date, and a fractional part adds the time: .5 gives
  // 12:00:00.
  EXPECT_EQ(CellDisplayText(date, ','), "20.02.2013 12:00:00");
  date.number = 41325;
  EXPECT_EQ(CellDisplayText(date, ','), "20.02.2013");
  XlsCell number;
  number.type = XlsCell::Type::Float;
  number.number = 12.5;
  // Fractions use the separator passed in, here a comma.
  EXPECT_EQ(CellDisplayText(number, ','), "12,5");
  XlsCell whole;
  whole.type = XlsCell::Type::Integer;
  whole.integer = -12;
  EXPECT_EQ(CellDisplayText(whole, ','), "-12");
  XlsCell text;
  text.text = "  Deutsch \t";
  // Text is shown with leading and trailing spaces and tabs removed.
  EXPECT_EQ(CellDisplayText(text, ','), "Deutsch");
}

TEST(SpreadsheetExport, XlrdReadsEveryCellAsWritten) {
  TempDir dir;
  const std::string path = dir.file("export.xls");
  const XlsWorkbook wb = richWorkbook();
  wb.Save(path);
  // Each entry in "cells" is [row, column, type, value]. Type 1 is text and type 2 is a number, as
  // the switch below expects.
  const nlohmann::json read = ReadWithXlrd(path);
  ASSERT_TRUE(read.is_object());
  EXPECT_EQ(read["sheets"], nlohmann::json::array({"Sheet1"}));
  EXPECT_EQ(read["rows"], 65536);
  EXPECT_EQ(read["columns"], 256);

  std::map<std::pair<int, int>, nlohmann::json> byPlace;
  for (const auto& c : read["cells"]) byPlace[{c[0].get<int>(), c[1].get<int>()}] = c;
  size_t found = 0;
  for (const auto& [place, cell] : wb.Cells()) {
    SCOPED_TRACE("row " + std::to_string(place.first) + ", column " + std::to_string(place.second));
    auto it = byPlace.find(place);
    if (it == byPlace.end()) {
      EXPECT_TRUE(cell.type == XlsCell::Type::Text && cell.text.empty()) << "only an empty text may read as no cell";
      continue;
    }
    ++found;
    const nlohmann::json& c = it->second;
    switch (cell.type) {
      case XlsCell::Type::Text:
        EXPECT_EQ(c[2], 1);
        EXPECT_EQ(c[3].get<std::string>(), cell.text);
        break;
      case XlsCell::Type::Integer:
        EXPECT_EQ(c[2], 2);
        // xlrd reports integers as numbers (type 2), so the comparison is made against the integer
        // converted to double.
        EXPECT_EQ(c[3].get<double>(), static_cast<double>(cell.integer));
        break;
      case XlsCell::Type::Float:
        EXPECT_EQ(c[2], 2);
        EXPECT_EQ(c[3].get<double>(), cell.number);
        break;
    }
  }
  // Every cell xlrd saw was matched to a written one, so the reader found no extra cells.
  EXPECT_EQ(byPlace.size(), found) << "xlrd found cells that were not written";
}

TEST(SpreadsheetExport, OwnReaderGivesBackWhatWasWritten) {
  const XlsWorkbook wb = richWorkbook();
  // This round trip needs no file on disk; FromBytes parses the same bytes that Save would write.
  const XlsWorkbook back = XlsWorkbook::FromBytes(wb.ToBytes());
  EXPECT_EQ(back.SheetName(), "Sheet1");
  ASSERT_EQ(back.Cells().size(), wb.Cells().size());
  for (const auto& [place, cell] : wb.Cells()) {
    SCOPED_TRACE("row " + std::to_string(place.first) + ", column " + std::to_string(place.second));
    const XlsCell* b = back.Cell(place.first, place.second);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->dateFormat);
    if (cell.type == XlsCell::Type::Integer && cell.integer == (1LL << 40)) {
      // Integers beyond 30 bits are stored as numbers.
      EXPECT_EQ(b->type, XlsCell::Type::Float);
      EXPECT_EQ(b->number, static_cast<double>(cell.integer));
      continue;
    }
    EXPECT_EQ(b->type, cell.type);
    EXPECT_EQ(b->text, cell.text);
    EXPECT_EQ(b->integer, cell.integer);
    EXPECT_EQ(b->number, cell.number);
  }

  // A sheet large enough that the compound file needs an extended sector table.
  XlsWorkbook big;
  // 655,360 integer cells, enough for the file to outgrow the small layout named in the comment
  // above.
  for (int r = 0; r < 65536; ++r)
    for (int c = 0; c < 10; ++c) big.SetInteger(r, c, r * 10 + c);
  const std::string bytes = big.ToBytes();
  // This check makes sure the written bytes really are large enough for the case under test, so
  // the round trip below exercises it.
  ASSERT_GT(bytes.size(), 109u * 128 * 512);
  const XlsWorkbook bigBack = XlsWorkbook::FromBytes(bytes);
  EXPECT_EQ(bigBack.Cells().size(), big.Cells().size());
  EXPECT_EQ(bigBack.Cell(65535, 9)->integer, 655359);
}

TEST(SpreadsheetExport, UnreadableFilesAndFailedSavesAreReported) {
  EXPECT_THROW(XlsWorkbook::FromBytes("no spreadsheet"), XlsError);
  std::string truncated = richWorkbook().ToBytes();
  // Cutting the valid bytes in half must also be reported as an XlsError.
  truncated.resize(truncated.size() / 2);
  EXPECT_THROW(XlsWorkbook::FromBytes(truncated), XlsError);

  TempDir dir;
  const std::string path = dir.file("keep.xls");
  { std::ofstream(path) << "old content"; }
  // Saving into a folder that does not exist fails.
  EXPECT_THROW(richWorkbook().Save(dir.file("missing/folder.xls")), XlsError);
  std::filesystem::create_directory(dir.file("locked.xls"));
  // A directory sitting at the target path also makes the save fail.
  EXPECT_THROW(richWorkbook().Save(dir.file("locked.xls")), XlsError);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++files;
  // Only keep.xls and the locked.xls directory remain, so neither failed save left a temporary
  // file behind.
  EXPECT_EQ(files, 2u) << "no temporary file is left behind";
  // Rows run from 0 to 65535 and columns from 0 to 255; one past either end throws.
  EXPECT_THROW(XlsWorkbook().SetText(65536, 0, "x"), std::out_of_range);
  EXPECT_THROW(XlsWorkbook().SetText(0, 256, "x"), std::out_of_range);
}
