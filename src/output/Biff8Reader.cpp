// Reads the first worksheet of an Excel 97 (BIFF8) workbook: text, number and RK cells with
// their formats' date test. Formulas, booleans and error cells are not read.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "output/CompoundFile.h"
#include "output/XlsWorkbook.h"
#include "storage/TextEncoding.h"

namespace kesta {

namespace {

// Identifiers of the BIFF8 records this reader acts on; every other record is passed over.
enum RecordId : uint16_t {
  kBof = 0x0809,
  kEof = 0x000A,
  kFormat = 0x041E,
  kXf = 0x00E0,
  kBoundSheet = 0x0085,
  kSst = 0x00FC,
  kContinue = 0x003C,
  kLabelSst = 0x00FD,
  kLabel = 0x0204,
  kNumber = 0x0203,
  kRk = 0x027E,
  kMulRk = 0x00BD,
};

// Every bounds check ends here, so one truncated or inconsistent record aborts the whole read with
// the same message.
[[noreturn]] void malformed() { throw XlsError("Die Datei ist keine lesbare Excel-97-Arbeitsmappe."); }

// Checked little-endian reading within a record body.
class Body {
 public:
  // Holds only a reference, so the string passed in must outlive the Body.
  explicit Body(const std::string& s) : s_(s) {}
  uint8_t u8(size_t at) const {
    if (at >= s_.size()) malformed();
    return static_cast<uint8_t>(s_[at]);
  }
  // Built from two checked byte reads, so reading past the end throws. For example, bytes 0x34
  // 0x12 give 0x1234.
  uint16_t u16(size_t at) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
  uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
  double f64(size_t at) const {
    // The eight little-endian bytes are put back together and reinterpreted as a double bit for
    // bit.
    const uint64_t bits = u32(at) | uint64_t{u32(at + 4)} << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  size_t size() const { return s_.size(); }

 private:
  const std::string& s_;
};

struct Record {
  uint16_t id;
  std::string body;
};

// The records from an offset up to and including the next EOF record.
std::vector<Record> substream(const std::string& stream, size_t at) {
  // Each record is a 4-byte header (id, then body length) followed by its body. Offsets count from
  // the start of the stream, as BOUNDSHEET gives them. Running out of bytes before an EOF record
  // throws.
  std::vector<Record> out;
  for (;;) {
    if (at + 4 > stream.size()) malformed();
    const Body header(stream);
    const uint16_t id = header.u16(at), length = header.u16(at + 2);
    if (at + 4 + length > stream.size()) malformed();
    out.push_back({id, stream.substr(at + 4, length)});
    at += 4 + length;
    if (id == kEof) return out;
  }
}

// Characters of a string: compressed (one byte each) or UTF-16.
std::string characters(const Body& b, size_t at, size_t count, bool wide) {
  std::u16string units;
  // A compressed byte becomes the code unit of the same value, so those characters are read as
  // Latin-1.
  for (size_t i = 0; i < count; ++i) units += static_cast<char16_t>(wide ? b.u16(at + 2 * i) : b.u8(at + i));
  return Utf16ToUtf8(units);
}

// Reads the shared strings from an SST record and its CONTINUE records. Character data that
// runs into the next record starts there with a fresh option byte.
class SstReader {
 public:
  // Skips the 8 header bytes of the SST body; read() takes the number of unique strings from
  // offset 4 of the first segment.
  explicit SstReader(std::vector<const std::string*> segments) : segments_(std::move(segments)) { skip(8); }

  std::vector<std::string> read() {
    const uint32_t unique = Body(*segments_.front()).u32(4);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < unique; ++i) {
      // Each string has a character count and an option byte. Bit 0x08 adds a count of formatting
      // runs, bit 0x04 a 4-byte length of extension data, and bit 0x01 marks wide characters.
      const uint16_t count = word();
      const uint8_t options = byte();
      const uint16_t runs = (options & 0x08) ? word() : 0;
      uint32_t extension = 0;
      if (options & 0x04)
        for (int k = 0; k < 4; ++k) extension |= static_cast<uint32_t>(byte()) << (8 * k);
      out.push_back(chars(count, options & 0x01));
      // Runs take 4 bytes each, and both they and the extension data are skipped, across segments
      // if needed. For example, runs 2 and extension 10 skip 18 bytes.
      skip(4 * size_t{runs} + extension);
    }
    return out;
  }

 private:
  bool atSegmentEnd() const { return offset_ >= segments_[segment_]->size(); }
  void nextSegment() {
    // Running past the last segment means the table claims more data than its records hold.
    if (++segment_ >= segments_.size()) malformed();
    offset_ = 0;
  }
  // Reads continue into the next segment once the current one is used up. Unlike chars(), they
  // expect no option byte at the boundary.
  uint8_t byte() {
    while (atSegmentEnd()) nextSegment();
    return static_cast<uint8_t>((*segments_[segment_])[offset_++]);
  }
  // Low byte first; two statements, because the operands of one expression are unsequenced.
  uint16_t word() {
    const uint8_t low = byte();
    const uint8_t high = byte();
    return static_cast<uint16_t>(low | high << 8);
  }
  void skip(size_t n) {
    while (n-- > 0) byte();
  }
  std::string chars(size_t count, bool wide) {
    std::u16string units;
    // When character data crosses a segment boundary, the new segment opens with an option byte
    // that may switch between compressed and wide. A string that starts wide can therefore go on
    // compressed.
    while (units.size() < count) {
      if (atSegmentEnd()) {
        nextSegment();
        wide = byte() & 0x01;
      }
      const uint8_t low = byte();
      units += static_cast<char16_t>(wide ? low | byte() << 8 : low);
    }
    return Utf16ToUtf8(units);
  }

  // These point into record bodies owned by the caller, which must outlive the reader.
  std::vector<const std::string*> segments_;
  size_t segment_ = 0;
  size_t offset_ = 0;
};

// Built-in date formats and format codes that show a date or time part.
bool isDateFormat(uint16_t ifmt, const std::map<uint16_t, std::string>& formats) {
  // Built-in format indexes 14 to 22 and 45 to 47 are date or time formats; other indexes are
  // judged by their format code.
  if ((ifmt >= 14 && ifmt <= 22) || (ifmt >= 45 && ifmt <= 47)) return true;
  auto it = formats.find(ifmt);
  if (it == formats.end()) return false;
  const std::string& code = it->second;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // Quoted literals and backslash-escaped characters are skipped. Bracket sections count only
    // when they begin with an h, m or s, so "[Red]0" is passed over while "[h]:mm" is a date. Any
    // other d, m, y, h or s letter makes the format a date.
    if (c == '"') {
      i = code.find('"', i + 1);
      if (i == std::string::npos) return false;
    } else if (c == '\\') {
      ++i;
    } else if (c == '[') {
      const size_t close = code.find(']', i);
      if (close == std::string::npos) return false;
      const std::string inner = code.substr(i + 1, close - i - 1);
      if (!inner.empty() && std::strchr("hHmMsS", inner[0])) return true;  // elapsed time
      i = close;
    } else if (std::strchr("dDmMyYhHsS", c)) {
      return true;
    }
  }
  return false;
}

// Bit 0x01 means the value is divided by 100, and bit 0x02 means the upper 30 bits are a signed
// integer. Only an integer without the division stays Integer. For example, 0x0E gives Integer 3,
// while 0x07 gives Float 1 / 100 = 0.01.
XlsCell rkCell(uint32_t rk) {
  XlsCell c;
  if ((rk & 0x02) && !(rk & 0x01)) {
    c.type = XlsCell::Type::Integer;
    c.integer = static_cast<int32_t>(rk) >> 2;
    return c;
  }
  c.type = XlsCell::Type::Float;
  if (rk & 0x02) {
    c.number = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    // Otherwise the upper 30 bits are the high bits of a double whose lower 32 bits are zero.
    const uint64_t bits = uint64_t{rk & 0xFFFFFFFCu} << 32;
    std::memcpy(&c.number, &bits, sizeof c.number);
  }
  if (rk & 0x01) c.number /= 100;
  return c;
}

}  // namespace

// Reads the globals substream for formats, XF records, the first worksheet's offset and name, and
// the shared strings. It then walks that worksheet's substream and places its cells.
XlsWorkbook XlsWorkbook::FromBytes(const std::string& bytes) {
  std::string stream;
  try {
    stream = ReadCompoundStream(bytes, "Workbook");
  } catch (const CompoundFileError& e) {
    throw XlsError(e.what());
  }
  const std::vector<Record> globals = substream(stream, 0);
  // A BOF version of 0x0600 marks BIFF8; older versions are refused.
  if (globals.front().id != kBof || Body(globals.front().body).u16(0) != 0x0600)
    throw XlsError("Die Datei ist keine Excel-97-Arbeitsmappe.");

  std::map<uint16_t, std::string> formats;
  std::vector<uint16_t> xfFormats;
  std::vector<std::string> strings;
  XlsWorkbook wb;
  bool sheetFound = false;
  size_t sheetAt = 0;
  for (size_t i = 0; i < globals.size(); ++i) {
    const Record& r = globals[i];
    const Body b(r.body);
    if (r.id == kFormat) {
      // A FORMAT body holds the format index, the character count, the option byte, and the
      // characters from offset 5.
      formats[b.u16(0)] = characters(b, 5, b.u16(2), b.u8(4) & 0x01);
    } else if (r.id == kXf) {
      // The position in xfFormats is the XF index that cells refer to; offset 2 holds that XF's
      // number-format index.
      xfFormats.push_back(b.u16(2));
    } else if (r.id == kBoundSheet && !sheetFound && b.u8(5) == 0) {
      sheetFound = true;
      sheetAt = b.u32(0);
      wb.sheetName_ = characters(b, 8, b.u8(6), b.u8(7) & 0x01);
    } else if (r.id == kSst) {
      std::vector<const std::string*> segments{&r.body};
      while (i + 1 < globals.size() && globals[i + 1].id == kContinue) segments.push_back(&globals[++i].body);
      strings = SstReader(segments).read();
    }
  }
  if (!sheetFound) throw XlsError("Die Arbeitsmappe enthält kein Tabellenblatt.");

  // Only Float cells get the date test, so integers from RK values never carry dateFormat. Cells
  // at or beyond kMaxColumns are dropped, and a later record for the same cell replaces the
  // earlier one.
  auto place = [&](int row, int column, uint16_t xf, XlsCell cell) {
    if (cell.type == XlsCell::Type::Float && xf < xfFormats.size())
      cell.dateFormat = isDateFormat(xfFormats[xf], formats);
    if (column < kMaxColumns) wb.cells_[{row, column}] = cell;
  };
  for (const Record& r : substream(stream, sheetAt)) {
    const Body b(r.body);
    XlsCell cell;
    switch (r.id) {
      case kLabelSst:
        if (b.u32(6) >= strings.size()) malformed();
        cell.text = strings[b.u32(6)];
        place(b.u16(0), b.u16(2), b.u16(4), cell);
        break;
      case kLabel:
        // A LABEL body holds row, column and XF, then the character count at 6, the option byte at
        // 8 and the characters from 9.
        cell.text = characters(b, 9, b.u16(6), b.u8(8) & 0x01);
        place(b.u16(0), b.u16(2), b.u16(4), cell);
        break;
      case kNumber:
        cell.type = XlsCell::Type::Float;
        cell.number = b.f64(6);
        place(b.u16(0), b.u16(2), b.u16(4), cell);
        break;
      case kRk:
        place(b.u16(0), b.u16(2), b.u16(4), rkCell(b.u32(6)));
        break;
      case kMulRk:
        // Row, first column, then (format, RK value) pairs and the last column.
        for (size_t k = 0; 4 + 6 * k + 6 + 2 <= b.size(); ++k)
          place(b.u16(0), b.u16(2) + static_cast<int>(k), b.u16(4 + 6 * k), rkCell(b.u32(6 + 6 * k)));
        break;
      default:
        break;
    }
  }
  return wb;
}

}  // namespace kesta
