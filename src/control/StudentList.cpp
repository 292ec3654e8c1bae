/*
 * Turns the bytes of a spreadsheet export into a checked list of students. DecodeSpreadsheetText
 * settles the encoding and line endings and refuses control characters. ReadStudentList then
 * chooses the separator from the header line, splits the text into records, maps the header to
 * columns of ABP_Schueler (readHeader) and converts each field to its stored form (storedValue).
 * Every problem carries the line of its record. Decoding and header problems end the reading; a
 * bad student line is passed over and the rest are still read.
 */
#include "control/StudentList.h"

#include <cstdio>
#include <map>

#include "storage/FileNames.h"
#include "storage/Schema.h"
#include "storage/Text.h"
#include "storage/TextEncoding.h"

namespace kesta {

namespace {

int lineAt(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  return line;
}

// Line endings CR LF and CR as LF.
std::string unixLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else {
      out += '\n';
      // Skipping the LF after a CR makes CR LF a single break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

size_t characters(const std::string& utf8) {
  size_t n = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one per
  // character.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string firstCharacters(const std::string& utf8, size_t count) {
  size_t end = 0, n = 0;
  // Goes on past count characters while continuation bytes follow, so the last character is never
  // cut; e.g. "Äv" with count 1 ends after both bytes of Ä.
  while (end < utf8.size() && (n < count || (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80))
    n += (static_cast<unsigned char>(utf8[end++]) & 0xC0) != 0x80;
  return utf8.substr(0, end);
}

// Spreadsheet programs pad fields with blanks or tabs.
constexpr std::string_view kBlankOrTab = " \t";

// A column of the list: one of the student table, the counsellor's address, or ignored.
struct ListColumn {
  const ColumnDef* def = nullptr;
  bool counsellorMail = false;
};

struct Record {
  int line = 0;
  std::vector<std::string> fields;
  std::string problem;
};

// Splits the text into records; a quoted field may hold separators, quotes ("") and line breaks,
// so a record's line is the line it starts on.
std::vector<Record> splitRecords(const std::string& text, char separator) {
  std::vector<Record> records;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    Record r;
    // A record's line is the line it starts on; line advances on each LF, inside quotes as well as
    // at record ends.
    r.line = line;
    std::string field;
    bool endOfRecord = false;
    while (!endOfRecord) {
      // field is empty at the start of every field, so a field is quoted only when its first
      // character is a quote; a "" pair inside becomes one quote, and a CR inside is dropped.
      if (i < text.size() && text[i] == '"' && Trim(field, kBlankOrTab).empty()) {
        field.clear();
        const int opened = line;
        bool closed = false;
        for (++i; i < text.size(); ++i) {
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
            } else {
              closed = true;
              ++i;
              break;
            }
          } else {
            if (text[i] == '\n') ++line;
            if (text[i] != '\r') field += text[i];
          }
        }
        // An unclosed quote takes the rest of the text into this field and ends the splitting.
        if (!closed) {
          r.problem = "Das Anführungszeichen aus Zeile " + std::to_string(opened) + " wird nicht geschlossen";
          i = text.size();
        }
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        // Only a record's first problem is kept; whatever follows the closing quote is still
        // appended to the field by the loop below.
        if (closed && i < text.size() && text[i] != separator && text[i] != '\n' && text[i] != '\r' &&
            r.problem.empty())
          r.problem = "Nach einem Feld in Anführungszeichen folgt \"" + std::string(1, text[i]) +
                      "\" statt eines Trennzeichens";
      }
      // An unquoted field, or what follows a quoted one, runs up to the separator or LF, with CR
      // dropped.
      while (i < text.size() && text[i] != separator && text[i] != '\n') {
        if (text[i] != '\r') field += text[i];
        ++i;
      }
      r.fields.push_back(field);
      field.clear();
      // A separator starts another field of this record, so "a;" gives the fields "a" and ""; an
      // LF ends the record, and text that ends in LF yields no empty last record.
      if (i >= text.size()) {
        endOfRecord = true;
      } else if (text[i] == separator) {
        ++i;
      } else {
        ++i;
        ++line;
        endOfRecord = true;
      }
    }
    records.push_back(std::move(r));
  }
  return records;
}

// ";" when the header line holds one outside quotes, else ",".
char detectSeparator(const std::string& text) {
  // Only the first line counts, and a line break inside quotes does not end it; e.g.
  // Name,Vorname;Klasse gives ";", Name,Vorname gives ",", and a line with neither gives ";".
  bool quoted = false;
  int semicolons = 0, commas = 0;
  for (char c : text) {
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '\n')
      break;
    else if (!quoted && c == ';')
      ++semicolons;
    else if (!quoted && c == ',')
      ++commas;
  }
  return semicolons > 0 || commas == 0 ? ';' : ',';
}

// "31.12.2008", "1.2.2008" or "2008-12-31" as "2008-12-31"; empty when it is no date.
std::string storedDate(const std::string& s) {
  int d = 0, m = 0, y = 0, used = 0;
  // %n must equal the full length, so trailing text such as "1.2.2008x" is refused; the ISO form
  // is tried only when the German form fails.
  if (std::sscanf(s.c_str(), "%2d.%2d.%4d%n", &d, &m, &y, &used) != 3 || used != static_cast<int>(s.size())) {
    used = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 || used != static_cast<int>(s.size()))
      return {};
  }
  // February always allows 29 days, and the year must be 1900 or later; e.g. "1.2.2008" gives
  // "2008-02-01".
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// The value in stored form, or a German reason why the column cannot take it.
bool storedValue(const ColumnDef& c, const std::string& value, std::string& stored, std::string& reason) {
  stored = value;
  switch (c.type) {
    case ColumnType::Int:
    case ColumnType::Byte: {
      // Each word maps to a code from 3 to 6. A value that is already one digit from 3 to 6 passes
      // unchanged; anything else is refused, such as "7" or "34".
      if (EqualsIgnoreCase(c.name, "Geschlecht")) {
        if (EqualsIgnoreCase(value, "m") || EqualsIgnoreCase(value, "männlich")) stored = "3";
        if (EqualsIgnoreCase(value, "w") || EqualsIgnoreCase(value, "weiblich")) stored = "4";
        if (EqualsIgnoreCase(value, "d") || EqualsIgnoreCase(value, "divers")) stored = "5";
        if (EqualsIgnoreCase(value, "x") || EqualsIgnoreCase(value, "ohne Angabe")) stored = "6";
        if (stored < "3" || stored > "6" || stored.size() != 1) {
          reason = "Geschlecht \"" + value + "\" ist keines von m (3), w (4), d (5) oder x (6)";
          return false;
        }
        return true;
      }
      // Only digits, and at most nine of them: no sign, and nothing above 999999999.
      const bool digits = value.find_first_not_of("0123456789") == std::string::npos && value.size() <= 9;
      if (!digits) reason = "Spalte \"" + c.name + "\" erwartet eine ganze Zahl, nicht \"" + value + "\"";
      return digits;
    }
    case ColumnType::DateTime:
      stored = storedDate(value);
      if (stored.empty())
        reason = "Spalte \"" + c.name + "\" erwartet ein Datum wie 31.12.2008, nicht \"" + value + "\"";
      return !stored.empty();
    case ColumnType::Text:
      // Offices use longer denomination codes than the file's two characters: the first two are kept.
      if (c.name == "Konfession" && characters(value) > 2) {
        stored = ToUpper(firstCharacters(value, 2));
        return true;
      }
      // The width is counted in characters, not bytes; a width of 0 or less sets no limit.
      if (c.width > 0 && characters(value) > static_cast<size_t>(c.width)) {
        reason = "Wert zu lang für Spalte \"" + c.name + "\" (höchstens " + std::to_string(c.width) + " Zeichen)";
        return false;
      }
      return true;
    case ColumnType::Memo:
      return true;
  }
  return true;
}

const char* const kCounsellorMail = "BeratungslehrerEMail";

// Headers an office export gives its own student ID; it is kept as GU_ID, which every planning
// file carries unchanged.
const char* const kOfficeIdHeaders[] = {"ID",          "GU_ID",        "Schüler-ID",    "Schueler-ID",
                                        "SchülerID",   "SchuelerID",   "Schülernummer", "Schuelernummer",
                                        "Schüler-Nr.", "Schueler-Nr.", "Schülernr",     "Schuelernr"};

bool isOfficeIdHeader(const std::string& name) {
  for (const char* header : kOfficeIdHeaders)
    if (EqualsIgnoreCase(name, header)) return true;
  return false;
}

// The header's columns. False with problems reported; unknown columns are only noted.
bool readHeader(const Record& header, std::vector<ListColumn>& columns, StudentList& list) {
  const TableDef& students = *FindTable("ABP_Schueler");
  auto problem = [&](const std::string& reason) { list.problems.push_back({header.line, reason}); };
  // A parse problem in the header is reported, but the columns are still read so that their
  // problems show as well.
  if (!header.problem.empty()) problem(header.problem);
  std::map<std::string, bool> seen;
  // Spreadsheet programs add empty fields after the last column that ever held a format.
  size_t used = header.fields.size();
  while (used > 0 && Trim(header.fields[used - 1], kBlankOrTab).empty()) --used;
  // The blank headers at the end are left out by the loop above; e.g. "Name;Vorname;Klasse;;"
  // gives three columns.
  for (size_t i = 0; i < used; ++i) {
    std::string name = Trim(header.fields[i], kBlankOrTab);
    // Renaming comes before the lookup, so "ID" and "Schüler-ID" both become GU_ID and together
    // count as a doubled column.
    if (EqualsIgnoreCase(name, "Nachname")) name = "Name";
    if (isOfficeIdHeader(name)) name = "GU_ID";
    const ColumnDef* c = students.column(name);
    // The key and what each check stores are the program's own.
    const bool programs =
        c && (c->key || StartsWith(c->name, "AnzK_") || StartsWith(c->name, "AnzS_") || c->name == "PruefPhase");
    ListColumn column;
    if (EqualsIgnoreCase(name, kCounsellorMail)) {
      name = kCounsellorMail;
      column.counsellorMail = true;
    } else if (!c || programs) {
      list.ignoredColumns.push_back(name.empty() ? "(ohne Überschrift)" : name);
      // An ignored column still takes its place in columns, with no def, so record fields stay
      // aligned with the header.
      columns.push_back(column);
      continue;
    } else {
      name = c->name;
      column.def = c;
    }
    // Doubles are found by the canonical name, after the renaming above.
    if (!seen.emplace(name, true).second) problem("Die Spalte \"" + name + "\" kommt doppelt vor");
    columns.push_back(column);
  }
  for (const char* required : {"Name", "Vorname", "Klasse"})
    if (!seen.count(required)) problem(std::string("Die Spalte \"") + required + "\" fehlt");
  // list is still fresh when this runs, so every problem in it belongs to the header.
  return list.problems.empty();
}

}  // namespace

const std::string* StudentListEntry::Column(const std::string& name) const {
  // Linear search: the first pair with exactly that name is returned, and nullptr when there is
  // none, which is how an empty field reads.
  for (const auto& [column, value] : columns)
    if (column == name) return &value;
  return nullptr;
}

DecodedText DecodeSpreadsheetText(const std::string& bytes) {
  DecodedText d;
  // A UTF-16 byte-order mark selects UTF-16 and its byte order; without one, the bytes are read as
  // UTF-8 or, failing that, as Windows-1252.
  const bool le = bytes.compare(0, 2, "\xFF\xFE") == 0, be = bytes.compare(0, 2, "\xFE\xFF") == 0;
  std::string text;
  if (le || be) {
    size_t bad = 0;
    if (!Utf16BytesToUtf8(std::string_view(bytes).substr(2), be, text, bad)) {
      // The line is counted in whatever text holds after the failed conversion; the reported
      // character number is bad + 1.
      d.problemLine = lineAt(text, text.size());
      d.problem = "Die Liste ist als UTF-16 gespeichert, aber unvollständig oder beschädigt (Zeichen " +
                  std::to_string(bad + 1) + "). Bitte speichern Sie sie erneut, am besten als CSV in UTF-8.";
      return d;
    }
  } else {
    text = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    const size_t bad = FirstInvalidUtf8(text);
    if (bad != std::string::npos) {
      // Some UTF-8 beyond ASCII means the file is UTF-8 with damaged bytes, not Windows-1252.
      bool utf8Seen = false;
      // Every byte before bad is valid UTF-8, so any byte of 0x80 or more there belongs to a
      // multi-byte character. After bad, a sequence longer than one byte counts too, and the scan
      // steps one byte where Utf8SequenceLength gives no positive length.
      for (size_t i = 0; i < bad && !utf8Seen; ++i) utf8Seen = static_cast<unsigned char>(text[i]) >= 0x80;
      for (size_t i = bad; i < text.size() && !utf8Seen;) {
        const int n = Utf8SequenceLength(text, i);
        utf8Seen = n > 1;
        i += n > 0 ? static_cast<size_t>(n) : 1;
      }
      if (utf8Seen) {
        d.problemLine = lineAt(text, bad);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(text[bad]));
        d.problem = std::string("Die Liste ist UTF-8, enthält hier aber das Byte ") + hex +
                    ", das kein gültiges UTF-8 ist. Bitte korrigieren Sie die Zeile oder speichern Sie die Liste "
                    "erneut als CSV in UTF-8.";
        return d;
      }
      // With no UTF-8 beyond ASCII anywhere in it, the whole text is converted as Windows-1252,
      // and the notice says so.
      text = Windows1252ToUtf8(text);
      d.notice =
          "Die Liste ist kein UTF-8; sie wurde als Windows-1252 gelesen (Umlaute wie in Excel-Exporten). "
          "Bitte prüfen Sie die Namen in den erstellten Dateien.";
    }
  }
  // Control characters are checked only after the line endings are unified, so a CR never counts
  // as one, and lineAt counts by LF.
  d.text = unixLines(text);
  for (size_t i = 0; i < d.text.size(); ++i) {
    const unsigned char c = d.text[i];
    if (c < 0x20 && c != '\t' && c != '\n') {
      d.problemLine = lineAt(d.text, i);
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", c);
      d.problem = std::string("Die Zeile enthält das Steuerzeichen ") + hex +
                  ", das in keinem Namen stehen kann. Bitte entfernen Sie es aus der Liste.";
      // The text is cleared so that a problem never comes with usable text; problemLine > 0 marks
      // the failure, since lineAt returns at least 1.
      d.text.clear();
      return d;
    }
  }
  return d;
}

StudentList ReadStudentList(const std::string& bytes) {
  StudentList list;
  const DecodedText decoded = DecodeSpreadsheetText(bytes);
  // A decoding problem ends the reading with that one problem.
  if (decoded.problemLine > 0) {
    list.problems.push_back({decoded.problemLine, decoded.problem});
    return list;
  }
  list.notice = decoded.notice;
  const std::string& text = decoded.text;
  // The separator is chosen once, from the decoded header line, and used for every record.
  std::vector<Record> records = splitRecords(text, detectSeparator(text));
  if (records.empty()) {
    list.problems.push_back({1, "Die Schülerliste ist leer"});
    return list;
  }
  std::vector<ListColumn> columns;
  if (!readHeader(records.front(), columns, list)) return list;
  std::map<std::string, std::string> shortened;  // denomination codes as given → as stored

  std::map<std::string, int> fileNames;  // the own file's name → the line that gave it
  for (size_t r = 1; r < records.size(); ++r) {
    const Record& rec = records[r];
    auto problem = [&](const std::string& reason) { list.problems.push_back({rec.line, reason}); };
    bool blank = true;
    // A line whose fields are all blank, such as an empty line or ";;", is passed over unless
    // splitting found a problem in it.
    for (const std::string& f : rec.fields) blank = blank && Trim(f, kBlankOrTab).empty();
    if (blank && rec.problem.empty()) continue;
    if (!rec.problem.empty()) {
      problem(rec.problem);
      continue;
    }
    // Blank fields past the header's count are dropped, and then the count must match exactly:
    // with three headers, "a;b;c;;" passes, while "a;b" gives "2 Felder statt 3".
    size_t used = rec.fields.size();
    while (used > columns.size() && Trim(rec.fields[used - 1], kBlankOrTab).empty()) --used;
    if (used != columns.size()) {
      problem(std::to_string(used) + " Felder statt " + std::to_string(columns.size()) + " wie in der Kopfzeile");
      continue;
    }
    StudentListEntry entry;
    entry.line = rec.line;
    bool good = true;
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::string value = Trim(rec.fields[k], kBlankOrTab);
      // The counsellor's address is kept even when it is empty, and it needs no conversion.
      if (columns[k].counsellorMail) {
        entry.counsellorMail = value;
        continue;
      }
      std::string stored, reason;
      // Empty fields and ignored columns are left out of the entry.
      if (value.empty() || !columns[k].def) continue;
      // A bad value marks the line, but the other fields are still checked, so one line may report
      // several reasons.
      if (!storedValue(*columns[k].def, value, stored, reason)) {
        problem(reason);
        good = false;
        continue;
      }
      // Shortened Konfession values are kept once per given text, for the warning at the end.
      if (columns[k].def->name == "Konfession" && stored != value) shortened.emplace(value, stored);
      entry.columns.emplace_back(columns[k].def->name, stored);
    }
    for (const char* required : {"Name", "Vorname", "Klasse"}) {
      // Only the first missing required value is reported, and none at all when a value was
      // already refused.
      if (good && !entry.Column(required)) {
        problem(std::string("\"") + required + "\" ist leer");
        good = false;
      }
    }
    if (!good) continue;
    // Students are told apart by the file name built from Name, Vorname and Klasse; a second line
    // with the same file name is refused, and the problem names the line that came first.
    const std::string fileName =
        StudentFileName(*entry.Column("Name"), *entry.Column("Vorname"), *entry.Column("Klasse"), 0);
    auto [it, fresh] = fileNames.emplace(fileName, rec.line);
    if (!fresh) {
      problem("Derselbe Schüler steht schon in Zeile " + std::to_string(it->second) + " (" + fileName + ")");
      continue;
    }
    list.students.push_back(std::move(entry));
  }
  // A list that held nothing but blank lines, and so has no problem yet, still fails.
  if (list.problems.empty() && list.students.empty())
    list.problems.push_back({1, "Die Schülerliste enthält keinen Schüler"});
  // The warnings are built even when problems were found.
  if (!list.ignoredColumns.empty()) {
    std::string names;
    for (const std::string& n : list.ignoredColumns) names += (names.empty() ? "\"" : ", \"") + n + "\"";
    list.warnings.push_back("Diese Spalten sind keine Schülerdaten und wurden nicht übernommen: " + names + ".");
  }
  if (!shortened.empty()) {
    std::string codes;
    for (const auto& [given, stored] : shortened)
      codes += (codes.empty() ? "\"" : ", \"") + given + "\" als \"" + stored + "\"";
    list.warnings.push_back("Die Konfession hat in der Planungsdatei zwei Zeichen; gespeichert wurden " + codes + ".");
  }
  return list;
}

}  // namespace kesta
