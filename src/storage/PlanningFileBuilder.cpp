/*
 * Builds a planning database from a JSON description by gathering rows in memory and writing them
 * in one transaction. A Builder holds the rows by table: base-school rows are merged first, then
 * the description's own tables, then subjects get IDs, then each student adds a student row,
 * subject rows built from a plan or explicit columns, and language-sequence rows. Every value is
 * checked against its column's type and every error names its place in the input, such as
 * "students[2].plan.M". The rows are then written to a temporary file that replaces the output
 * only after a sync and under an exclusive lock.
 */
#include "storage/PlanningFileBuilder.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/Platform.h"
#include "storage/Schema.h"
#include "storage/SqlText.h"
#include "storage/TextEncoding.h"
#include "storage/Value.h"

namespace kesta {

using json = nlohmann::json;

namespace {

using Row = std::vector<std::pair<std::string, Value>>;  // column → value, in insertion order

// Column names match without regard to case, as the schema's lookups do.
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Linear search; a row holds at most one table's columns, so it stays short.
Value* find(Row& row, const std::string& column) {
  for (auto& [name, value] : row)
    if (sameName(name, column)) return &value;
  return nullptr;
}

// Overwrites a column already present under any spelling of its name, keeping that first spelling,
// or else appends it at the end.
void set(Row& row, const std::string& column, Value value) {
  if (Value* v = find(row, column))
    *v = std::move(value);
  else
    row.emplace_back(column, std::move(value));
}

// A JSON value as the column's type: numbers for integer columns, text for text columns,
// dates as "yyyy-mm-dd hh:nn:ss".
Value toValue(const json& j, const ColumnDef& c, const std::string& place) {
  // JSON null becomes a null column value for every column type.
  if (j.is_null()) return Value();
  // Booleans and nested values have no column type to map to, so they are refused before the type
  // switch.
  if (j.is_boolean() || j.is_object() || j.is_array())
    throw BuildError("Ungültiger Wert für Spalte \"" + c.name + "\" (" + place + ")");
  switch (c.type) {
    case ColumnType::Int:
    case ColumnType::Byte: {
      // Any integer JSON number is taken as it stands; no range check against Byte happens here.
      if (j.is_number_integer()) return Value(j.get<long long>());
      if (j.is_string()) {
        Value v(j.get<std::string>());
        // An empty string counts as no value, not as a bad number.
        if (v.asString().empty()) return Value();
        // -1 is the fallback, so a result of -1 counts only when the text itself is "-1"; "12"
        // gives 12, "x" is refused.
        long long n = v.asInt(-1);
        if (n != -1 || v.asString() == "-1") return Value(n);
      }
      throw BuildError("Spalte \"" + c.name + "\" erwartet eine ganze Zahl (" + place + ")");
    }
    // A number here is turned into its JSON text and then fails the scan, since a lone number has
    // no dashes.
    case ColumnType::DateTime: {
      std::string s = j.is_string() ? j.get<std::string>() : j.dump();
      // The time parts start at zero, so a value with only year, month and day gets 00:00:00.
      int y, m, d, h = 0, n = 0, sec = 0;
      // Fewer than three scanned fields means there is no full date; extra text after the fields
      // is ignored.
      if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &h, &n, &sec) < 3)
        throw BuildError("Spalte \"" + c.name + "\" erwartet ein Datum jjjj-mm-tt (" + place + ")");
      char buf[32];
      // Every part is zero-padded, so "2-3-4" comes out as "0002-03-04 00:00:00".
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, sec);
      return Value(std::string(buf));
    }
    // Text and any other column type: a JSON number is stored as its JSON text.
    default: {
      std::string s = j.is_string() ? j.get<std::string>() : j.dump();
      // Line breaks belong in texts; any other control character (a NUL above all) does not.
      for (unsigned char ch : s)
        if ((ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || ch == 0x7f)
          throw BuildError("Steuerzeichen im Wert für Spalte \"" + c.name + "\" (" + place + ")");
      // The width is compared in bytes against four times its value, the most bytes one UTF-8
      // character takes.
      if (c.width > 0 && static_cast<int>(s.size()) > c.width * 4)
        throw BuildError("Wert zu lang für Spalte \"" + c.name + "\" (" + place + ")");
      return Value(s);
    }
  }
}

// The rows gathered for one schema table, with def pointing into the schema.
struct Table {
  const TableDef* def;
  std::vector<Row> rows;
};

// Collects rows per table before anything is written, so merging and ID assignment can still
// change them.
class Builder {
 public:
  // legacy builds the old schema, which lacks the columns marked as added.
  explicit Builder(bool legacy) : legacy_(legacy) {}

  // Keyed by the schema's spelling of the table name, so names differing only in case share one
  // entry.
  std::map<std::string, Table> tables;  // by schema name

  // Resolves a column of the input to the schema's definition, refusing unknown names with their
  // place.
  const ColumnDef& column(const TableDef& t, const std::string& name, const std::string& place) {
    const ColumnDef* c = t.column(name);
    if (!c) throw BuildError("Unbekannte Spalte \"" + name + "\" in Tabelle \"" + t.name + "\" (" + place + ")");
    return *c;
  }

  const TableDef& table(const std::string& name, const std::string& place) {
    const TableDef* t = FindTable(name);
    if (!t) throw BuildError("Unbekannte Tabelle \"" + name + "\" (" + place + ")");
    return *t;
  }

  // explicitInput is true for the description's own rows; base rows pass false, so columns the
  // legacy schema lacks are dropped from them quietly instead of refused.
  Row toRow(const TableDef& t, const json& object, const std::string& place, bool explicitInput) {
    if (!object.is_object()) throw BuildError("Zeile erwartet ein Objekt (" + place + ")");
    Row row;
    for (auto& [name, j] : object.items()) {
      const ColumnDef& c = column(t, name, place);
      if (legacy_ && c.added) {
        if (explicitInput)
          throw BuildError("Spalte \"" + name + "\" gibt es in einer alten Datei nicht (" + place + ")");
        continue;
      }
      // Stored under the schema's spelling of the column, not the input's.
      row.emplace_back(c.name, toValue(j, c, place + "." + name));
    }
    return row;
  }

  // The key by which a row of this table is merged over the base.
  static const char* mergeKey(const std::string& table) {
    // These tables are matched by a code of their own before their ID.
    if (table == "ABP_Faecher") return "FachKrz";
    if (table == "ABP_Fachgruppen") return "Fach";
    if (table == "ABP_Kursarten") return "Kursart";
    return "ID";
  }

  // Each row either updates a row already gathered whose key matches or is appended, so a
  // description may change single columns of a base school's row.
  void merge(const std::string& tableName, const json& rows, const std::string& place, bool explicitInput) {
    const TableDef& t = table(tableName, place);
    if (!rows.is_array()) throw BuildError("Tabelle erwartet eine Liste von Zeilen (" + place + ")");
    // emplace leaves an entry gathered from an earlier source as it is.
    Table& target = tables.emplace(t.name, Table{&t, {}}).first->second;
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string rowPlace = place + "[" + std::to_string(i) + "]";
      Row row = toRow(t, rows[i], rowPlace, explicitInput);
      Row* existing = nullptr;
      // The school data table holds one row, so any later row for it is merged into the first.
      if (t.name == "ABP_Schuldaten" && !target.rows.empty()) {
        existing = &target.rows.front();
      } else {
        // The table's own key is tried first, then ID; once a match is found the other key is
        // skipped.
        for (const char* key : {mergeKey(t.name), "ID"}) {
          Value* k = find(row, key);
          // A row without the key, or with it null, cannot match by it.
          if (!k || k->isNull() || existing) continue;
          for (Row& r : target.rows) {
            Value* other = find(r, key);
            // Compared as text, so 7 and "7" are the same key.
            if (other && other->asString() == k->asString()) {
              existing = &r;
              break;
            }
          }
        }
      }
      if (existing) {
        // Only the columns the new row names are replaced; the others keep their base values.
        for (auto& [name, value] : row) set(*existing, name, value);
      } else {
        target.rows.push_back(std::move(row));
      }
    }
  }

  // Gives the rows of a table, creating an empty entry on first use.
  std::vector<Row>& rowsOf(const std::string& name) {
    const TableDef* t = FindTable(name);
    return tables.emplace(t->name, Table{t, {}}).first->second.rows;
  }

  // Non-numeric IDs count as 0, so an empty table gives 1, and IDs 3 and 9 give 10.
  long long nextId(std::vector<Row>& rows) {
    long long max = 0;
    for (Row& r : rows)
      if (Value* id = find(r, "ID")) max = std::max(max, id->asInt(0));
    return following(max);
  }

  // The key after the largest one; refused when there is none.
  static long long following(long long max) {
    // The largest long long has no successor, so this is refused instead of overflowing.
    if (max == std::numeric_limits<long long>::max())
      throw BuildError("Keine freie ID mehr: die größte ID ist " + std::to_string(max));
    return max + 1;
  }

  bool legacy() const { return legacy_; }

 private:
  bool legacy_;
};

// Reads the bytes unchanged; no line-ending or encoding conversion.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The line and column of a byte offset, for a reader who opens the file in an editor.
std::string placeOf(const std::string& text, size_t offset) {
  // Columns count characters, not bytes: a UTF-8 continuation byte does not advance the column, so
  // "ä" moves it by one.
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column);
}

json parse(const std::string& text, const std::string& what) {
  // Checked before parsing, so a file saved in another encoding gets a message naming the byte's
  // place.
  if (const size_t bad = FirstInvalidUtf8(text); bad != std::string::npos)
    throw BuildError("In " + what + " steht in " + placeOf(text, bad) +
                     " ein Byte, das kein gültiges UTF-8 ist. Bitte speichern Sie die Datei als UTF-8.");
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser's byte position counts from 1, so it is turned into the 0-based offset placeOf
    // takes.
    throw BuildError("In " + what + " ist kein gültiges JSON: Fehler in " + placeOf(text, e.byte > 0 ? e.byte - 1 : 0) +
                     ". Bitte prüfen Sie dort Klammern, Anführungszeichen und Kommas.");
  }
}

// Splits "S S LK LK LK LK 1" into six course types and an optional Abitur number.
void parsePlan(const std::string& plan, const std::string& place, Row& row) {
  // Split on any whitespace, so extra spaces between course types do no harm.
  std::istringstream in(plan);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  // "S S LK LK LK LK 1" has seven tokens: six course types and Abitur number 1.
  if (tokens.size() != 6 && tokens.size() != 7)
    throw BuildError(
        "Ein Plan nennt sechs Kursarten (EF.1 bis Q2.2, \"-\" für keine) und optional eine "
        "Abiturfachnummer: \"" +
        plan + "\" (" + place + ")");
  // Each token goes to the column of its half-year, in this order.
  static const char* const columns[] = {"Kursart_E1", "Kursart_E2", "Kursart_Q1",
                                        "Kursart_Q2", "Kursart_Q3", "Kursart_Q4"};
  for (int i = 0; i < 6; ++i) {
    const std::string& k = tokens[i];
    // LK and ZK are accepted only from Q1 on, that is from the third token; "-" stores null.
    bool ok = k == "-" || k == "S" || k == "M" || (i >= 2 && (k == "LK" || k == "ZK"));
    if (!ok) throw BuildError("Ungültige Kursart \"" + k + "\" in " + columns[i] + " (" + place + ")");
    set(row, columns[i], k == "-" ? Value() : Value(k));
  }
  if (tokens.size() == 7) {
    const std::string& a = tokens[6];
    // The Abitur number is one digit from 1 to 4; "5" or "01" is refused.
    if (a.size() != 1 || a[0] < '1' || a[0] > '4')
      throw BuildError("Ungültige Abiturfachnummer \"" + a + "\" (" + place + ")");
    set(row, "AbiturFach", Value(static_cast<long long>(a[0] - '0')));
  }
}

void insertRow(Connection& c, const std::string& table, const Row& row) {
  // A row with no columns would give an insert with an empty column list, so it is left out.
  if (row.empty()) return;
  std::string columns, marks;
  std::vector<Value> values;
  for (const auto& [name, value] : row) {
    columns += (columns.empty() ? "" : ", ") + SqlIdent(name).text();
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  // Rows of one table mostly share their columns, so the statement is prepared once for them.
  c.executeWith("insert into " + SqlIdent(table).text() + " (" + columns + ") values (" + marks + ")", values);
}

// Adds the students' rows and their subject and language-sequence rows to the builder, continuing
// the IDs already present.
void addStudents(Builder& b, const json& students) {
  if (!students.is_array()) throw BuildError("\"students\" erwartet eine Liste (students)");
  const TableDef& st = *FindTable("ABP_Schueler");
  const TableDef& sft = *FindTable("ABP_SchuelerFaecher");
  const TableDef& seqt = *FindTable("ABP_SchuelerSprachenfolge");
  // References into the builder's map, which emplace does not invalidate, so they stay valid while
  // other tables are added.
  auto& studentRows = b.rowsOf("ABP_Schueler");
  auto& subjectRows = b.rowsOf("ABP_SchuelerFaecher");
  auto& sequenceRows = b.rowsOf("ABP_SchuelerSprachenfolge");
  auto& faecher = b.rowsOf("ABP_Faecher");
  auto& gruppen = b.rowsOf("ABP_Fachgruppen");
  // Looked up by key instead of searched, so a class of thousands builds in linear time.
  std::unordered_map<std::string, Row*> subjectByKrz;  // the last subject of a code wins
  for (Row& f : faecher)
    if (Value* k = find(f, "FachKrz")) subjectByKrz[k->asString()] = &f;
  // Keyed by student and subject IDs, so a plan and a rows entry for one subject end in the same
  // row.
  std::map<std::pair<long long, long long>, size_t> rowOfStudentSubject;  // the first row wins
  for (size_t i = 0; i < subjectRows.size(); ++i) {
    Value* sid = find(subjectRows[i], "Schueler_ID");
    Value* fid = find(subjectRows[i], "Fach_ID");
    if (sid && fid) rowOfStudentSubject.emplace(std::make_pair(sid->asInt(), fid->asInt()), i);
  }
  // Both start at the largest ID present, so the first new ID is one above it.
  long long lastStudentId = b.nextId(studentRows) - 1;
  long long lastSubjectRowId = b.nextId(subjectRows) - 1;

  for (size_t i = 0; i < students.size(); ++i) {
    const std::string place = "students[" + std::to_string(i) + "]";
    const json& s = students[i];
    if (!s.is_object()) throw BuildError("Schüler erwartet ein Objekt (" + place + ")");
    json columns = json::object();
    for (auto& [k, v] : s.items())
      if (k != "plan" && k != "rows" && k != "sequence") columns[k] = v;
    Row student = b.toRow(st, columns, place, true);
    for (const char* required : {"Name", "Vorname"}) {
      Value* v = find(student, required);
      // A present but empty name or first name is refused as missing too.
      if (!v || v->isEmpty()) throw BuildError(std::string("\"") + required + "\" fehlt (" + place + ")");
    }
    Value* id = find(student, "ID");
    // Without an ID the student gets the one after the largest seen so far.
    if (!id || id->isNull()) set(student, "ID", Value(Builder::following(lastStudentId)));
    const long long studentId = find(student, "ID")->asInt();
    // An explicit ID also moves the counter, so later students without one follow it.
    lastStudentId = std::max(lastStudentId, find(student, "ID")->asInt(0));
    studentRows.push_back(student);

    // A subject's row of this student, created with the defaults of a completed row.
    auto subjectRow = [&](const std::string& fachKrz, const std::string& rowPlace) -> Row& {
      // The subject is found by its code; subjects got their IDs before this runs, so fachId is
      // theirs.
      auto known = subjectByKrz.find(fachKrz);
      if (known == subjectByKrz.end()) throw BuildError("Unbekanntes Fach \"" + fachKrz + "\" (" + rowPlace + ")");
      Row* subject = known->second;
      const long long fachId = find(*subject, "ID") ? find(*subject, "ID")->asInt() : 0;
      auto existing = rowOfStudentSubject.find({studentId, fachId});
      // A row already made for this student and subject is returned for further columns.
      if (existing != rowOfStudentSubject.end()) return subjectRows[existing->second];
      Row r;
      lastSubjectRowId = Builder::following(lastSubjectRowId);
      set(r, "ID", Value(lastSubjectRowId));
      set(r, "Schueler_ID", Value(studentId));
      set(r, "Fach_ID", Value(fachId));
      set(r, "FachKrz", Value(fachKrz));
      if (Value* sort = find(*subject, "Sortierung")) set(r, "Sortierung", *sort);
      // The subject's statistics code selects its group; a subject without one matches a group
      // whose Fach is empty.
      const std::string stat = find(*subject, "StatistikKrz") ? find(*subject, "StatistikKrz")->asString() : "";
      for (Row& g : gruppen) {
        if (Value* fach = find(g, "Fach"); fach && fach->asString() == stat) {
          if (Value* v = find(g, "FachgruppeKrz")) set(r, "Fachgruppe", *v);
          if (Value* v = find(g, "Aufgabenfeld")) set(r, "Aufgabenfeld", *v);
          break;
        }
      }
      // Each new row starts with "N" in every conflict column.
      for (const char* k :
           {"Konflikt_E1", "Konflikt_E2", "Konflikt_Q1", "Konflikt_Q2", "Konflikt_Q3", "Konflikt_Q4", "Konflikt_AF"})
        set(r, k, Value("N"));
      // The change columns exist only in the current schema.
      if (!b.legacy())
        for (const char* k : {"Aendern_Q1", "Aendern_Q2", "Aendern_Q3", "Aendern_Q4"}) set(r, k, Value("2"));
      // Indexed by position, since later push_backs may move the rows.
      rowOfStudentSubject.emplace(std::make_pair(studentId, fachId), subjectRows.size());
      subjectRows.push_back(std::move(r));
      return subjectRows.back();
    };

    // The plan is applied before rows, so a column given in both ends with the rows value.
    if (s.contains("plan")) {
      const json& plan = s["plan"];
      if (!plan.is_object()) throw BuildError("\"plan\" erwartet ein Objekt (" + place + ".plan)");
      for (auto& [fach, value] : plan.items()) {
        const std::string p = place + ".plan." + fach;
        if (!value.is_string()) throw BuildError("Ein Plan ist ein Text wie \"S S S S S M\" (" + p + ")");
        Row parsed;
        parsePlan(value.get<std::string>(), p, parsed);
        Row& r = subjectRow(fach, p);
        for (auto& [name, v] : parsed) set(r, name, v);
      }
    }
    if (s.contains("rows")) {
      const json& rows = s["rows"];
      if (!rows.is_object()) throw BuildError("\"rows\" erwartet ein Objekt (" + place + ".rows)");
      for (auto& [fach, columnsOfRow] : rows.items()) {
        const std::string p = place + ".rows." + fach;
        Row parsed = b.toRow(sft, columnsOfRow, p, true);
        Row& r = subjectRow(fach, p);
        for (auto& [name, v] : parsed) set(r, name, v);
        // An explicit ID in rows moves the counter, so later new subject rows do not reuse it.
        lastSubjectRowId = std::max(lastSubjectRowId, find(r, "ID")->asInt(0));
      }
    }
    if (s.contains("sequence")) {
      const json& seq = s["sequence"];
      if (!seq.is_array()) throw BuildError("\"sequence\" erwartet eine Liste (" + place + ".sequence)");
      for (size_t k = 0; k < seq.size(); ++k) {
        // Each entry is one row of the sequence table; its student column is then set to this
        // student, whatever the input gave.
        Row r = b.toRow(seqt, seq[k], place + ".sequence[" + std::to_string(k) + "]", true);
        set(r, "Schueler_ID", Value(studentId));
        sequenceRows.push_back(std::move(r));
      }
    }
  }
}

// Declared here so the public wrapper below can call it; the definition follows in a later unnamed
// namespace.
void buildPlanningFile(const std::string& descriptionJson, const std::string& outFile, platform::Env& env);

}  // namespace

std::string SchoolDataDir() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("KESTA_DATA_DIR"); dir && *dir) return std::string(dir) + "/schools";
  return std::string(KESTA_DEFAULT_DATA_DIR) + "/schools";
}

// Passes on BuildError and DbError unchanged; only the JSON library's own errors are rewritten.
void BuildPlanningFile(const std::string& descriptionJson, const std::string& outFile, platform::Env& env) {
  // Any value of an unexpected JSON type ends as bad input, never as a crash.
  try {
    buildPlanningFile(descriptionJson, outFile, env);
  } catch (const json::exception& e) {
    // These come from reading a value as a type it does not have, for example a version given as a
    // number.
    throw BuildError(std::string("Ungültige Beschreibung: ") + e.what());
  }
}

namespace {

void buildPlanningFile(const std::string& descriptionJson, const std::string& outFile, platform::Env& env) {
  const json d = parse(descriptionJson, "der Beschreibung");
  if (!d.is_object()) throw BuildError("Die Beschreibung muss ein JSON-Objekt sein");
  // Unknown top-level keys are refused, so a misspelt key is not silently ignored.
  for (auto& [key, value] : d.items()) {
    (void)value;
    if (key != "base" && key != "version" && key != "legacy" && key != "tables" && key != "students")
      throw BuildError("Unbekannter Schlüssel \"" + key + "\"");
  }
  if (d.contains("legacy") && !d["legacy"].is_boolean())
    throw BuildError("\"legacy\" erwartet true oder false (legacy)");
  // Checked above, so value() cannot meet a non-boolean here.
  const bool legacy = d.value("legacy", false);
  Builder b(legacy);

  json base = json::object();
  if (d.contains("base") && !d["base"].is_null()) {
    if (!d["base"].is_string()) throw BuildError("\"base\" erwartet den Namen einer Schule (base)");
    const std::string name = d["base"].get<std::string>();
    // Only lower-case letters, digits, "-" and "_", so the name cannot reach outside the schools
    // folder.
    bool plain = !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
    const std::string path = SchoolDataDir() + "/" + name + ".json";
    // A refused name and a missing file give the same message.
    if (!plain || !platform::FileExists(path)) throw BuildError("Unbekannte Schule \"" + name + "\" (base)");
    base = parse(readFile(path), path);
    // Base rows are merged with explicitInput false, then the description's own tables with true,
    // so the description wins where both name a row.
    if (base.contains("tables"))
      for (auto& [t, rows] : base["tables"].items()) b.merge(t, rows, "base.tables." + t, false);
  }
  if (d.contains("tables")) {
    if (!d["tables"].is_object()) throw BuildError("\"tables\" erwartet ein Objekt (tables)");
    for (auto& [t, rows] : d["tables"].items()) b.merge(t, rows, "tables." + t, true);
  }

  // Subjects without an ID get the next free one, in their order.
  for (Row& f : b.rowsOf("ABP_Faecher")) {
    // Done before students, whose subject rows take the subject's ID.
    Value* id = find(f, "ID");
    // Recomputed each time, so missing IDs are numbered upward in list order from the largest.
    if (!id || id->isNull()) set(f, "ID", Value(b.nextId(b.rowsOf("ABP_Faecher"))));
  }
  if (d.contains("students")) addStudents(b, d["students"]);

  // The description's version wins, then the base's, then the schema's; a null version means no
  // version row at all.
  json version = d.contains("version") ? d["version"] : base.value("version", json(kSchemaVersion));
  if (!version.is_null() && !version.is_string())
    throw BuildError("\"version\" erwartet einen Text oder null (version)");

  // Written under a temporary name, readable by the user alone, and renamed when complete;
  // what a killed run left under such a name goes first.
  platform::RemoveStaleTempFiles(outFile);
  platform::TempFile tmp(env, outFile);
  {
    Connection c(env);
    c.setConnectionString(PlanningConnectionString(tmp.path(), kPlanningPassword));
    c.open(true);
    InTransaction(c, [&] {
      // The third argument says whether a version table is made, matching the insert below.
      CreatePlanningTables(c, legacy, !version.is_null());
      // The version is quoted by QuotedStr and formatted into the statement.
      if (!version.is_null())
        c.execute(SqlFormat("insert into ABP_Version (Version) values (%s)", QuotedStr(version.get<std::string>())));
      // Tables are inserted in schema order, not the map's alphabetical order.
      for (const TableDef& t : PlanningSchema()) {
        auto it = b.tables.find(t.name);
        if (it == b.tables.end()) continue;
        for (const Row& r : it->second.rows) insertRow(c, t.name, r);
      }
    });
  }
  // Called after the connection's scope has ended, so it has been closed before the sync.
  tmp.sync();
  // A planning file the window (or another command) has open is never replaced under it.
  platform::FileLock editors(env);
  // The lock is asked for only when a file of that name exists; until the timeout ends, another
  // holder makes this fail.
  if (platform::FileExists(outFile) && !editors.lock(outFile, true, Connection::kBusyTimeoutMs))
    throw DbError("Die Datei ist in Kesta geöffnet.", DbError::kInUse);
  // Renaming marks the temporary file as kept; every earlier throw lets its destructor remove it.
  tmp.replace(outFile);
}

}  // namespace

}  // namespace kesta
