// The Excel 97 (BIFF8) form of a workbook: a globals substream with fonts, cell formats, the
// sheets' names and the shared strings, then the worksheets, inside a compound document.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "output/CompoundFile.h"
#include "output/XlsWorkbook.h"
#include "storage/TextEncoding.h"

namespace kesta {

namespace {

// Identifiers of the records this writer emits.
enum RecordId : uint16_t {
  kBof = 0x0809,
  kEof = 0x000A,
  kCodepage = 0x0042,
  kWindow1 = 0x003D,
  kFont = 0x0031,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kContinue = 0x003C,
  kExtSst = 0x00FF,
  kDimensions = 0x0200,
  kLabelSst = 0x00FD,
  kNumber = 0x0203,
  kRk = 0x027E,
  kWindow2 = 0x023E,
};

// kMaxRecordBody bounds each SST and CONTINUE body; kMaxCellChars is the most UTF-16 units one
// text cell keeps.
constexpr size_t kMaxRecordBody = 8224;
constexpr size_t kMaxCellChars = 32767;
constexpr uint16_t kCellXf = 15;  // the first cell format after the 15 style formats
constexpr uint16_t kDateXf = 16;  // built-in number format 22: the date and time in the reader's own form
constexpr size_t kMinStream = 4096;

// Appends values little-endian; each method returns the object, so calls can be chained.
struct Bytes {
  std::string s;
  Bytes& u8(uint8_t v) {
    s += static_cast<char>(v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
  }
  Bytes& utf16(const std::u16string& text) {
    for (char16_t c : text) u16(c);
    return *this;
  }
};

class Stream {
 public:
  // Appends a record and returns the stream offset of its header.
  size_t record(uint16_t id, const std::string& body) {
    const size_t at = bytes_.size();
    Bytes header;
    header.u16(id).u16(static_cast<uint16_t>(body.size()));
    bytes_ += header.s + body;
    return at;
  }
  // Writes v little-endian over four bytes already in the stream; the stream's size does not
  // change.
  void patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  size_t size() const { return bytes_.size(); }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The kind is 0x0005 for the globals substream and 0x0010 for a worksheet, as the callers pass it;
// 0x0600 marks BIFF8, which the reader checks.
std::string bof(uint16_t kind) { return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).s; }

// All font records are identical; the byte 5 before the name is the length of "Arial", written
// compressed.
std::string font() {
  return Bytes().u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).u8(5).u8(0).s + "Arial";
}

std::string xf(uint16_t flags, uint8_t usedAttributes, uint16_t numberFormat = 0) {
  return Bytes()
      .u16(0)
      .u16(numberFormat)
      .u16(flags)
      .u8(0x20)
      .u8(0)
      .u8(0)
      .u8(usedAttributes)
      .u32(0)
      .u32(0)
      .u16(0x20C0)
      .s;
}

// Cuts the text to 32767 units. If the last kept unit is a high surrogate, the cut moves back one,
// so 32766 units remain.
std::u16string cellText(const std::string& text) {
  std::u16string units = Utf8ToUtf16(text);
  if (units.size() > kMaxCellChars) {
    size_t cut = kMaxCellChars;
    if (units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF) --cut;  // keep surrogate pairs whole
    units.resize(cut);
  }
  return units;
}

// The shared-string table, split into SST and CONTINUE records of at most 8224 bytes. A
// string header never splits; character data that continues in a new record is preceded
// there by its option byte again.
struct SstRecords {
  std::vector<std::string> bodies;
  struct Position {
    size_t record;
    size_t offset;  // within the record's body
  };
  std::vector<Position> starts;  // one per string
};

// The first body holds the total number of text cells and the number of distinct strings. Every
// string is written wide with option byte 0x01.
SstRecords sstRecords(const std::vector<std::u16string>& strings, uint32_t total) {
  SstRecords out;
  out.bodies.push_back(Bytes().u32(total).u32(static_cast<uint32_t>(strings.size())).s);
  for (const std::u16string& s : strings) {
    // A header takes 3 bytes; a non-empty string also needs room for one character, so its header
    // is never left at the end of a record with no characters after it.
    const size_t needed = 3 + (s.empty() ? 0 : 2);
    if (out.bodies.back().size() + needed > kMaxRecordBody) out.bodies.emplace_back();
    // starts holds the position of each string's header, which EXTSST refers to.
    out.starts.push_back({out.bodies.size() - 1, out.bodies.back().size()});
    out.bodies.back() += Bytes().u16(static_cast<uint16_t>(s.size())).u8(0x01).s;
    size_t done = 0;
    while (done < s.size()) {
      // Room is counted in characters: with 8221 bytes used, 3 are free and 1 character fits. At 0
      // free characters a CONTINUE body opens with its option byte, leaving room for 4111
      // characters.
      size_t room = (kMaxRecordBody - out.bodies.back().size()) / 2;
      if (room == 0) {
        out.bodies.emplace_back(1, '\x01');
        room = (kMaxRecordBody - 1) / 2;
      }
      const size_t n = std::min(room, s.size() - done);
      out.bodies.back() += Bytes().utf16(s.substr(done, n)).s;
      done += n;
    }
  }
  return out;
}

// The first and last rows come from the map's ordered keys; the columns need a full scan. Ends are
// exclusive, so one cell at row 2, column 3 gives rows 2 to 3 and columns 3 to 4.
std::string dimensions(const XlsWorkbook::CellMap& cells) {
  if (cells.empty()) return Bytes().u32(0).u32(0).u16(0).u16(0).u16(0).s;
  int firstRow = cells.begin()->first.first, lastRow = cells.rbegin()->first.first;
  int firstColumn = XlsWorkbook::kMaxColumns, lastColumn = 0;
  for (const auto& [place, cell] : cells) {
    firstColumn = std::min(firstColumn, place.second);
    lastColumn = std::max(lastColumn, place.second);
  }
  return Bytes()
      .u32(static_cast<uint32_t>(firstRow))
      .u32(static_cast<uint32_t>(lastRow + 1))
      .u16(static_cast<uint16_t>(firstColumn))
      .u16(static_cast<uint16_t>(lastColumn + 1))
      .u16(0)
      .s;
}

// Integers that fit the 30 bits of an RK value are stored as such; others as a NUMBER.
bool fitsRk(long long v) { return v >= -(1LL << 29) && v < (1LL << 29); }

// One worksheet substream; text cells refer to the shared strings.
std::string sheetStream(const XlsWorkbook::CellMap& cells, const std::map<std::string, uint32_t>& stringIndex) {
  Stream sheet;
  sheet.record(kBof, bof(0x0010));
  sheet.record(kDimensions, dimensions(cells));
  for (const auto& [place, cell] : cells) {
    Bytes body;
    body.u16(static_cast<uint16_t>(place.first)).u16(static_cast<uint16_t>(place.second));
    // Only Float cells marked as dates get the date format; every other cell, integers included,
    // gets kCellXf.
    body.u16(cell.type == XlsCell::Type::Float && cell.dateFormat ? kDateXf : kCellXf);
    switch (cell.type) {
      case XlsCell::Type::Text:
        // at() expects the text to be in stringIndex; ToBytes fills it from every sheet before any
        // sheet is written.
        sheet.record(kLabelSst, body.u32(stringIndex.at(cell.text)).s);
        break;
      case XlsCell::Type::Integer:
        if (fitsRk(cell.integer))
          sheet.record(kRk, body.u32((static_cast<uint32_t>(cell.integer) << 2) | 0x02).s);
        else
          sheet.record(kNumber, body.f64(static_cast<double>(cell.integer)).s);
        break;
      case XlsCell::Type::Float:
        sheet.record(kNumber, body.f64(cell.number).s);
        break;
    }
  }
  sheet.record(kWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0).s);
  sheet.record(kEof, "");
  return sheet.take();
}

}  // namespace

// This workbook is the first sheet and moreSheets_ follow it, all sharing one string table. The
// globals are written before the sheets' offsets are known, so each BOUNDSHEET is patched
// afterwards.
std::string XlsWorkbook::ToBytes() const {
  std::vector<const XlsWorkbook*> sheets{this};
  for (const XlsWorkbook& more : moreSheets_) sheets.push_back(&more);
  std::vector<std::u16string> strings;
  std::map<std::string, uint32_t> stringIndex;
  uint32_t textCells = 0;
  for (const XlsWorkbook* sheet : sheets) {
    for (const auto& [place, cell] : sheet->cells_) {
      if (cell.type != XlsCell::Type::Text) continue;
      // textCells counts repeated texts too, as the SST total; strings holds each distinct text
      // once.
      ++textCells;
      // Keyed by the UTF-8 text, so equal texts share one index: the position of their string in
      // strings.
      if (stringIndex.emplace(cell.text, static_cast<uint32_t>(strings.size())).second)
        strings.push_back(cellText(cell.text));
    }
  }

  Stream globals;
  globals.record(kBof, bof(0x0005));
  globals.record(kCodepage, Bytes().u16(1200).s);
  globals.record(kWindow1,
                 Bytes().u16(0).u16(0).u16(0x3A5C).u16(0x2328).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).s);
  // Five fonts, then XF 0 to 14 as style formats, XF 15 and 16 as the cell formats kCellXf and
  // kDateXf, the latter with number format 22.
  for (int i = 0; i < 5; ++i) globals.record(kFont, font());
  globals.record(kXf, xf(0xFFF5, 0x00));
  for (int i = 1; i < 15; ++i) globals.record(kXf, xf(0xFFF5, 0xF4));
  globals.record(kXf, xf(0x0001, 0x00));
  globals.record(kXf, xf(0x0001, 0x04, 22));
  globals.record(kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF).s);
  std::vector<size_t> boundSheets;
  for (const XlsWorkbook* sheet : sheets) {
    const std::u16string name = Utf8ToUtf16(sheet->sheetName_);
    // Offset 0 of the body is left at zero until the sheet's position is known; the name is
    // written wide after its length byte.
    boundSheets.push_back(globals.record(
        kBoundSheet, Bytes().u32(0).u8(0).u8(0).u8(static_cast<uint8_t>(name.size())).u8(1).utf16(name).s));
  }

  const SstRecords sst = sstRecords(strings, textCells);
  std::vector<size_t> recordStarts;
  for (size_t i = 0; i < sst.bodies.size(); ++i)
    recordStarts.push_back(globals.record(i == 0 ? kSst : kContinue, sst.bodies[i]));
  // Strings per EXTSST bucket: at least 8, more when needed to keep to 128 buckets. For example,
  // 2000 strings give (2000 + 127) / 128 = 16.
  const uint16_t perBucket = static_cast<uint16_t>(std::max<size_t>(8, (strings.size() + 127) / 128));
  Bytes extSst;
  extSst.u16(perBucket);
  for (size_t i = 0; i < strings.size(); i += perBucket) {
    const SstRecords::Position& p = sst.starts[i];
    // The first value is the stream offset of the bucket's first string; the second is its offset
    // within the record, header included. A string at body offset 100 of a record at 5000 gives
    // 5104 and 104.
    extSst.u32(static_cast<uint32_t>(recordStarts[p.record] + 4 + p.offset))
        .u16(static_cast<uint16_t>(4 + p.offset))
        .u16(0);
  }
  globals.record(kExtSst, extSst.s);
  globals.record(kEof, "");
  std::string substreams;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // A sheet starts after the complete globals and the sheets before it; +4 passes the record
    // header to the offset field.
    globals.patch32(boundSheets[i] + 4, static_cast<uint32_t>(globals.size() + substreams.size()));
    substreams += sheetStream(sheets[i]->cells_, stringIndex);
  }
  std::string workbook = globals.take() + substreams;
  // Short streams would belong in the mini stream; padding keeps them in ordinary sectors.
  if (workbook.size() < kMinStream) workbook.resize(kMinStream, '\0');
  return WriteCompoundFile("Workbook", workbook);
}

}  // namespace kesta
