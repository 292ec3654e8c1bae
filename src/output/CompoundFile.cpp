/*
 * Writes and reads the compound-file container that the error texts call an Excel 97 document.
 * WriteCompoundFile lays out one stream of at least 4096 bytes in 512-byte sectors, followed by
 * one directory sector, the FAT sectors and any DIFAT sectors, and writes a header that points at
 * them. ReadCompoundStream builds a Reader, which follows the header to the FAT and the directory
 * and then fetches one stream by name, from the regular sectors or from the mini stream. Every bad
 * reference found while reading becomes a CompoundFileError with a German message.
 */
#include "output/CompoundFile.h"

#include <cstdint>
#include <vector>

namespace kesta {

namespace {

constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr size_t kHeaderDifat = 109;
constexpr size_t kDirEntrySize = 128;
const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

// Writes the low byte first, the order the header declares and get16/get32 read back.
void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t get32(const std::string& b, size_t at) { return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16; }

// Rounds up: ceilDiv(4097, 512) is 9.
uint32_t ceilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

// One directory entry: name, type (5 root, 2 stream), child, start sector and size.
void putDirEntry(std::string& b, size_t at, const std::string& name, uint8_t type, uint32_t child, uint32_t start,
                 uint32_t size) {
  // Each byte of the name is widened to one 16-bit unit.
  for (size_t i = 0; i < name.size(); ++i) put16(b, at + 2 * i, static_cast<uint8_t>(name[i]));
  // The stored length is in bytes and counts the terminating zero, so "Root Entry" (10 characters)
  // gives 22.
  put16(b, at + 64, static_cast<uint16_t>((name.size() + 1) * 2));
  b[at + 66] = static_cast<char>(type);
  b[at + 67] = 1;  // black
  put32(b, at + 68, kNoStream);
  put32(b, at + 72, kNoStream);
  // Sibling links stay empty, so the root's child is the only link in this two-entry tree.
  put32(b, at + 76, child);
  put32(b, at + 116, start);
  put32(b, at + 120, size);
}

class Reader {
 public:
  // Rejects files shorter than one 512-byte header or without the signature, then accepts only
  // sector shifts 9 and 12 (512 and 4096 bytes).
  explicit Reader(const std::string& file) : file_(file) {
    if (file.size() < 512 || file.compare(0, 8, kSignature, 8) != 0)
      throw CompoundFileError("Die Datei ist kein Excel-97-Dokument.");
    const uint16_t shift = get16(file, 30);
    if (shift != 9 && shift != 12) throw CompoundFileError("Unbekannte Sektorgröße im Dokument.");
    sectorSize_ = size_t{1} << shift;
    const uint32_t fatCount = get32(file, 44);
    std::vector<uint32_t> fatSectors;
    // Up to 109 FAT sector numbers sit in the header from offset 76; the rest come from the DIFAT
    // chain, whose start is at offset 68 and whose length is at offset 72.
    for (size_t i = 0; i < kHeaderDifat && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(get32(file, 76 + 4 * i));
    uint32_t difat = get32(file, 68);
    for (uint32_t n = get32(file, 72); n > 0 && fatSectors.size() < fatCount; --n) {
      const size_t at = offset(difat);
      // A DIFAT sector holds sectorSize/4 - 1 FAT numbers, and its last four bytes link to the
      // next DIFAT sector.
      for (size_t i = 0; i + 1 < sectorSize_ / 4 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(get32(file, at + 4 * i));
      difat = get32(file, at + sectorSize_ - 4);
    }
    // If the count at offset 44 cannot be filled from the header and the DIFAT, the table is
    // incomplete.
    if (fatSectors.size() != fatCount) throw CompoundFileError("Die Sektortabelle des Dokuments ist unvollständig.");
    for (uint32_t s : fatSectors) {
      const size_t at = offset(s);
      for (size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(get32(file, at + 4 * i));
    }
    // The directory is the chain starting at the sector named at offset 48, read as one block of
    // 128-byte entries.
    directory_ = chain(
        fat_, get32(file, 48), sectorSize_, [&](uint32_t s) { return offset(s); }, file_);
    miniCutoff_ = get32(file, 56);
    miniFatStart_ = get32(file, 60);
  }

  std::string stream(const std::string& name) {
    for (size_t at = 0; at + kDirEntrySize <= directory_.size(); at += kDirEntrySize) {
      // Type 2 marks a stream, as putDirEntry writes it; the first entry with the name wins.
      if (directory_[at + 66] != 2 || entryName(at) != name) continue;
      const uint32_t start = get32(directory_, at + 116);
      // Only files with 4096-byte sectors use the high half of the size; in 512-byte files those
      // bytes are ignored.
      const uint64_t size = sectorSize_ == 512
                                ? get32(directory_, at + 120)
                                : get32(directory_, at + 120) | uint64_t{get32(directory_, at + 124)} << 32;
      std::string data;
      // Streams below the cutoff from offset 56 lie in 64-byte mini sectors. The mini FAT is the
      // chain from offset 60, and the mini stream is the chain starting at the first directory
      // entry's start sector (field 116).
      if (size < miniCutoff_) {
        std::vector<uint32_t> miniFat;
        const std::string table = chain(
            fat_, miniFatStart_, sectorSize_, [&](uint32_t s) { return offset(s); }, file_);
        for (size_t i = 0; i + 4 <= table.size(); i += 4) miniFat.push_back(get32(table, i));
        const std::string mini = chain(
            fat_, get32(directory_, 116), sectorSize_, [&](uint32_t s) { return offset(s); }, file_);
        data = chain(
            miniFat, start, 64, [](uint32_t s) { return size_t{s} * 64; }, mini);
      } else {
        data = chain(
            fat_, start, sectorSize_, [&](uint32_t s) { return offset(s); }, file_);
      }
      // Chains end on whole sectors, so the data is cut to the stored size; a chain shorter than
      // that size throws.
      if (data.size() < size) throw CompoundFileError("Ein Datenstrom des Dokuments ist abgeschnitten.");
      return data.substr(0, size);
    }
    throw CompoundFileError("Das Dokument enthält keinen Datenstrom \"" + name + "\".");
  }

 private:
  size_t offset(uint32_t sector) const {
    // The header takes the first sector-sized block, so sector s starts at (s + 1) * sectorSize;
    // values from kDifatSector up are markers, not sectors.
    const size_t at = (size_t{sector} + 1) * sectorSize_;
    if (sector >= kDifatSector || at + sectorSize_ > file_.size())
      throw CompoundFileError("Ein Sektorverweis zeigt aus dem Dokument heraus.");
    return at;
  }
  std::string entryName(size_t at) const {
    const size_t length = get16(directory_, at + 64);
    std::string name;
    // Stops before the terminating zero or after 31 characters and keeps the low byte of each
    // unit.
    for (size_t i = 0; i + 2 < length && i < 62; i += 2) name += static_cast<char>(get16(directory_, at + i));
    return name;
  }
  // The sectors of a chain, concatenated; a chain longer than its table is a loop.
  template <typename Offset>
  static std::string chain(const std::vector<uint32_t>& table, uint32_t start, size_t size, Offset offsetOf,
                           const std::string& source) {
    std::string out;
    size_t steps = 0;
    // The index is checked before table[s] is read; since a well-formed chain uses each entry at
    // most once, more steps than entries means a loop.
    for (uint32_t s = start; s != kEndOfChain; s = table[s]) {
      if (s >= table.size() || ++steps > table.size())
        throw CompoundFileError("Eine Sektorkette des Dokuments ist defekt.");
      const size_t at = offsetOf(s);
      if (at + size > source.size()) throw CompoundFileError("Ein Sektorverweis zeigt aus dem Dokument heraus.");
      out.append(source, at, size);
    }
    return out;
  }

  const std::string& file_;
  size_t sectorSize_ = 512;
  std::vector<uint32_t> fat_;
  std::string directory_;
  uint32_t miniCutoff_ = kMiniStreamCutoff;
  uint32_t miniFatStart_ = kEndOfChain;
};

}  // namespace

std::string WriteCompoundFile(const std::string& streamName, const std::string& stream) {
  // This writer has no mini stream, so shorter streams are refused; names are capped at 31
  // characters so that, with the terminator, they fit the 64-byte name field.
  if (stream.size() < kMiniStreamCutoff) throw std::invalid_argument("stream below the mini-stream cutoff");
  if (streamName.size() > 31) throw std::invalid_argument("stream name too long");
  constexpr size_t kSector = 512;
  constexpr uint32_t kPerFatSector = kSector / 4;
  const uint32_t streamSectors = ceilDiv(stream.size(), kSector);
  uint32_t fatCount = 1, difatCount = 0;
  // The FAT must also cover the directory, FAT and DIFAT sectors, so both counts grow until they
  // settle. For 100000 bytes there are 196 stream sectors, and 196 + 1 + 1 = 198 needs 2 FAT
  // sectors; 199 still needs 2.
  for (;;) {
    const uint32_t total = streamSectors + 1 + fatCount + difatCount;
    const uint32_t needFat = ceilDiv(total, kPerFatSector);
    // The header lists 109 FAT sectors, and each DIFAT sector lists 127 more, because its last
    // slot is the link.
    const uint32_t needDifat = needFat > kHeaderDifat ? ceilDiv(needFat - kHeaderDifat, kPerFatSector - 1) : 0;
    if (needFat == fatCount && needDifat == difatCount) break;
    fatCount = needFat;
    difatCount = needDifat;
  }
  const uint32_t dirSector = streamSectors;
  const uint32_t firstFat = dirSector + 1;
  const uint32_t firstDifat = firstFat + fatCount;
  const uint32_t totalSectors = firstDifat + difatCount;

  std::vector<uint32_t> fat(size_t{fatCount} * kPerFatSector, kFreeSector);
  // The stream fills sectors 0 .. streamSectors-1 as one chain, which is why its directory entry
  // starts at sector 0.
  for (uint32_t s = 0; s < streamSectors; ++s) fat[s] = s + 1 == streamSectors ? kEndOfChain : s + 1;
  fat[dirSector] = kEndOfChain;
  for (uint32_t s = 0; s < fatCount; ++s) fat[firstFat + s] = kFatSector;
  for (uint32_t s = 0; s < difatCount; ++s) fat[firstDifat + s] = kDifatSector;

  // The extra block in front holds the header.
  std::string out((size_t{totalSectors} + 1) * kSector, '\0');
  out.replace(0, 8, kSignature, 8);
  put16(out, 24, 0x003E);  // minor version
  put16(out, 26, 0x0003);  // major version 3
  put16(out, 28, 0xFFFE);  // little-endian
  put16(out, 30, 9);       // 512-byte sectors
  put16(out, 32, 6);       // 64-byte mini sectors
  put32(out, 44, fatCount);
  put32(out, 48, dirSector);
  put32(out, 56, kMiniStreamCutoff);
  // No mini FAT, which the size check above makes possible.
  put32(out, 60, kEndOfChain);
  put32(out, 68, difatCount ? firstDifat : kEndOfChain);
  put32(out, 72, difatCount);
  for (size_t i = 0; i < kHeaderDifat; ++i)
    put32(out, 76 + 4 * i, i < fatCount ? firstFat + static_cast<uint32_t>(i) : kFreeSector);
  for (uint32_t d = 0; d < difatCount; ++d) {
    const size_t at = (size_t{firstDifat} + d + 1) * kSector;
    for (uint32_t i = 0; i < kPerFatSector - 1; ++i) {
      const size_t fatIndex = kHeaderDifat + size_t{d} * (kPerFatSector - 1) + i;
      put32(out, at + 4 * i, fatIndex < fatCount ? firstFat + static_cast<uint32_t>(fatIndex) : kFreeSector);
    }
    put32(out, at + kSector - 4, d + 1 < difatCount ? firstDifat + d + 1 : kEndOfChain);
  }

  // Sector 0 starts right after the header, and the tail of the last stream sector stays zero.
  out.replace(kSector, stream.size(), stream);
  const size_t dir = (size_t{dirSector} + 1) * kSector;
  // Entry 0 is the root, with the stream entry (index 1) as its child and no mini stream of its
  // own.
  putDirEntry(out, dir, "Root Entry", 5, 1, kEndOfChain, 0);
  putDirEntry(out, dir + kDirEntrySize, streamName, 2, kNoStream, 0, static_cast<uint32_t>(stream.size()));
  // The remaining entries of the sector stay unused (type 0) but still get no-link markers in
  // their sibling and child fields.
  for (size_t e = 2; e < kSector / kDirEntrySize; ++e) {
    const size_t at = dir + e * kDirEntrySize;
    put32(out, at + 68, kNoStream);
    put32(out, at + 72, kNoStream);
    put32(out, at + 76, kNoStream);
  }
  // The FAT sectors are contiguous, so the table is written as one block from the first FAT sector
  // on.
  for (size_t i = 0; i < fat.size(); ++i) put32(out, (size_t{firstFat} + 1) * kSector + 4 * i, fat[i]);
  return out;
}

std::string ReadCompoundStream(const std::string& file, const std::string& streamName) {
  // The Reader only keeps a reference to file, which lives for the whole call.
  return Reader(file).stream(streamName);
}

}  // namespace kesta
