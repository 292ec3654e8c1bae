#include "output/XlsWorkbook.h"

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

const XlsCell* XlsWorkbook::Cell(int row, int column) const {
  auto it = cells_.find({row, column});
  return it == cells_.end() ? nullptr : &it->second;
}

void XlsWorkbook::Save(const std::string& path) const {
  const std::string bytes = ToBytes();
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw XlsError("Die Datei kann nicht geschrieben werden: " + systemError(path));
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // A new file gets the permissions the user's umask gives, not mkstemp's private ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = written == bytes.size() && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
  std::string problem = ok ? std::string() : systemError(path);
  if (::close(fd) != 0 && ok) {
    ok = false;
    problem = systemError(path);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    problem = systemError(path);
  }
  if (!ok) {
    std::remove(temp.c_str());
    throw XlsError("Die Datei kann nicht geschrieben werden: " + problem);
  }
}

XlsWorkbook XlsWorkbook::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw XlsError("Die Datei kann nicht gelesen werden: " + systemError(path));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return FromBytes(bytes.str());
}

}  // namespace kesta
