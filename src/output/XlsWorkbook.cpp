/*
 * Keeps a sheet's cells in a map by position and moves whole workbooks to and from disk. Every
 * typed setter builds a complete XlsCell and goes through SetCell, so the place check covers all
 * of them and a new value replaces every field of the old cell. Save encodes with ToBytes and
 * checks the written bytes by decoding them again with FromBytes.
 */
#include "output/XlsWorkbook.h"

#include "storage/FailureText.h"
#include "storage/Platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kesta {

namespace {

void checkPlace(int row, int column) {
  // Row 65536 and column 256 already lie outside the sheet, as do negative positions.
  if (row < 0 || row >= XlsWorkbook::kMaxRows || column < 0 || column >= XlsWorkbook::kMaxColumns)
    throw std::out_of_range("cell outside the sheet: row " + std::to_string(row) + ", column " +
                            std::to_string(column));
}

std::string systemError(const std::string& path) { return "\"" + path + "\": " + std::strerror(errno); }

}  // namespace

void XlsWorkbook::SetCell(int row, int column, const XlsCell& cell) {
  checkPlace(row, column);
  cells_[{row, column}] = cell;
}

void XlsWorkbook::SetText(int row, int column, const std::string& text) {
  XlsCell c;
  c.text = text;
  SetCell(row, column, c);
}

void XlsWorkbook::SetInteger(int row, int column, long long value) {
  XlsCell c;
  c.type = XlsCell::Type::Integer;
  c.integer = value;
  SetCell(row, column, c);
}

void XlsWorkbook::SetFloat(int row, int column, double value) {
  XlsCell c;
  c.type = XlsCell::Type::Float;
  c.number = value;
  SetCell(row, column, c);
}

void XlsWorkbook::SetDate(int row, int column, double serial) {
  XlsCell c;
  c.type = XlsCell::Type::Float;
  c.number = serial;
  c.dateFormat = true;
  SetCell(row, column, c);
}

void XlsWorkbook::SetSheetName(const std::string& name) {
  size_t characters = 0;
  // Counts code points by skipping UTF-8 continuation bytes, so "Blätter" is 7 characters though
  // it takes 8 bytes.
  for (unsigned char ch : name) characters += (ch & 0xC0) != 0x80;
  if (characters == 0 || characters > 31 || name.find_first_of(":\\/?*[]") != std::string::npos)
    throw XlsError("Der Blattname \"" + name + "\" ist nicht erlaubt (1 bis 31 Zeichen, keines von : \\ / ? * [ ]).");
  sheetName_ = name;
}

void XlsWorkbook::AppendSheet(const XlsWorkbook& sheet) {
  // Only the name and the cells are copied, so an appended sheet never brings sheets of its own.
  XlsWorkbook copy;
  copy.sheetName_ = sheet.sheetName_;
  copy.cells_ = sheet.cells_;
  moreSheets_.push_back(std::move(copy));
}

const XlsCell* XlsWorkbook::Cell(int row, int column) const {
  auto it = cells_.find({row, column});
  return it == cells_.end() ? nullptr : &it->second;
}

void XlsWorkbook::Save(const std::string& path, platform::Env& env) const {
  const std::string bytes = ToBytes();
  // Taken before the write and handed to OutputFailureText together with the caught exception.
  const bool existed = platform::FileExists(path);
  try {
    env.WriteFileAtomically(path, bytes, [](const std::string& onDisk) {
      try {
        // The check returns the decode error's text, or empty text when the bytes on disk read
        // back as a workbook.
        FromBytes(onDisk);
      } catch (const XlsError& e) {
        return std::string(e.what());
      }
      return std::string();
    });
  } catch (const std::exception& e) {
    throw XlsError(OutputFailureText(e, path, existed));
  }
}

XlsWorkbook XlsWorkbook::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw XlsError("Die Datei kann nicht gelesen werden: " + systemError(path));
  std::ostringstream bytes;
  // The whole file is read into memory before decoding.
  bytes << in.rdbuf();
  return FromBytes(bytes.str());
}

}  // namespace kesta
