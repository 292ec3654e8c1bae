/*
 * Holds a query's result in memory and edits it row by row. loadRows runs the translated SQL once
 * with the named parameters, copies every row into rows_ and appends the calculated fields, which
 * onCalcFields fills. applyFilter lists in visible_ the rows onFilterRecord accepts, and the
 * cursor is a position in visible_, not in rows_. edit and insert work on a copy in buffer_, so
 * rows_ stays untouched until post writes the modified base-table columns through the connection
 * and reads back either the one row or the whole query. Each loaded or replaced row gets a fresh
 * stamp, so a holder of a stamp can tell that the row changed.
 */
#include "storage/Dataset.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

#include "storage/SqlText.h"
#include "storage/SqlTranslator.h"
#include "storage/Statement.h"
#include "storage/Text.h"

namespace kesta {

namespace {

bool sameName(const std::string& a, const std::string& b) { return EqualsIgnoreCase(a, b); }

// Row stamps are unique across datasets and threads (collecting reads files in a worker pool).
std::uint64_t nextStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// Two nulls are equal and a null never equals a value; all other values are compared by their
// string form, so key matching does not depend on the stored type.
bool equalText(const Value& a, const Value& b, bool caseInsensitive) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  std::string x = a.asString(), y = b.asString();
  return caseInsensitive ? EqualsIgnoreCase(x, y) : x == y;
}

}  // namespace

Dataset::Dataset(Connection& connection) : connection_(connection) {}

Dataset::~Dataset() { finalizeStatement(); }

// Clearing stmtDb_ makes the next loadRows prepare the query again.
void Dataset::finalizeStatement() {
  stmt_.finalize();
  rowStmt_.finalize();
  stmtDb_ = nullptr;
}

// Binds each placeholder by its name from params_; a name that was never set, or a nameless "?",
// gets null. When lastValue is given, the last placeholder gets it instead. reloadRow relies on
// this, because the key's "=?" it appends is the last placeholder.
void Dataset::bindParams(Statement& stmt, const Value* lastValue) const {
  const int count = stmt.parameterCount();
  for (int i = 1; i <= count; ++i) {
    if (lastValue && i == count) {
      stmt.bind(i, *lastValue);
      continue;
    }
    const char* name = stmt.parameterName(i);
    auto it = name ? params_.find(name) : params_.end();
    stmt.bind(i, it == params_.end() ? Value() : it->second);
  }
}

void Dataset::setSql(const std::string& sql) {
  close();
  finalizeStatement();
  sql_ = sql;
}

void Dataset::setParam(const std::string& name, const Value& value) {
  // Names are stored with a leading ':', so setParam("k", v) and setParam(":k", v) fill the same
  // entry that bindParams looks up by the engine's parameter name.
  params_[name.empty() || name[0] == ':' ? name : ":" + name] = value;
}

// Without a base table, edit and insert throw. Without a key field, the cursor is not kept across
// a reload and single-row reads are not possible.
void Dataset::setBaseTable(const std::string& table, const std::string& keyField) {
  baseTable_ = table;
  keyField_ = keyField;
}

void Dataset::addCalculatedField(const std::string& name) { calcFields_.push_back(name); }

void Dataset::open() {
  if (active()) return;
  loadRows();
  state_ = State::Browse;
  applyFilter(Value());
}

// names_, the field indexes and the readOnly_ marks survive close, so fields can still be looked
// up and a reopen with the same columns keeps its read-only marks.
void Dataset::close() {
  finalizeStatement();
  state_ = State::Inactive;
  rows_.clear();
  stamps_.clear();
  visible_.clear();
  cursor_ = -1;
  eof_ = bof_ = true;
}

void Dataset::loadRows() {
  sqlite3* db = connection_.handle();
  if (!db) throw DbError("Die Datenbank ist nicht geöffnet.");
  // The statement is prepared once per connection handle and prepared again when the connection's
  // handle is a different one.
  if (!stmt_.prepared() || stmtDb_ != db) {
    finalizeStatement();
    stmt_.prepare(db, TranslateSql(sql_));
    if (!stmt_.prepared()) throw DbError("Leere SQL-Anweisung.");
    stmtDb_ = db;
  }
  // Leaves the statement reset (no read lock held) however the run ends.
  Statement::ResetOnExit reset(stmt_);
  bindParams(stmt_, nullptr);
  const int n = stmt_.columnCount();
  std::vector<std::string> names;
  std::vector<bool> base;
  for (int i = 0; i < n; ++i) {
    names.emplace_back(stmt_.columnName(i));
    const char* table = stmt_.columnTable(i);
    // A column is writable when the engine reports the base table as its source, or when it
    // carries the key field's name. Expression columns have no source table and so count as looked
    // up.
    bool isBase = !baseTable_.empty() &&
                  ((table && EqualsIgnoreCase(table, baseTable_)) || EqualsIgnoreCase(names.back(), keyField_));
    base.push_back(isBase);
  }
  for (const std::string& calc : calcFields_) {
    names.push_back(calc);
    base.push_back(false);
  }
  // The indexes are rebuilt only when the column list changes, which keeps the read-only marks
  // across requery. lowerIndex_ keeps the first column for each folded name; for columns
  // "Name","name" it holds {"name":0} and firstSameName_ is {0,0}.
  if (names != names_) {
    readOnly_.assign(names.size(), false);
    exactIndex_.clear();
    lowerIndex_.clear();
    firstSameName_.clear();
    for (size_t i = 0; i < names.size(); ++i) {
      exactIndex_.emplace(names[i], static_cast<int>(i));
      firstSameName_.push_back(lowerIndex_.emplace(ToLower(names[i]), static_cast<int>(i)).first->second);
    }
  }
  names_ = std::move(names);
  baseField_ = std::move(base);

  rows_.clear();
  stamps_.clear();
  while (stmt_.step()) {
    std::vector<Value> row;
    row.reserve(names_.size());
    for (int i = 0; i < n; ++i) row.push_back(stmt_.column(i));
    // Pads the row with nulls for the calculated fields, which follow the query's columns.
    row.resize(names_.size());
    rows_.push_back(std::move(row));
    stamps_.push_back(nextStamp());
  }
  if (onCalcFields && !calcFields_.empty())
    for (auto& row : rows_) computeCalcFields(row);
}

// While onCalcFields runs, probe_ makes currentRow() return this row, so the handler reads with
// value() and writes calculated fields with setValue. The previous probe is restored even on
// throw, so a nested call cannot lose the outer row.
void Dataset::computeCalcFields(std::vector<Value>& row) {
  std::vector<Value>* saved = probe_;
  probe_ = &row;
  inCalc_ = true;
  try {
    onCalcFields(*this);
  } catch (...) {
    inCalc_ = false;
    probe_ = saved;
    throw;
  }
  inCalc_ = false;
  probe_ = saved;
}

// The cursor goes to the first visible row whose key text equals keepKey, or to the first visible
// row. eof and bof are set only when nothing is visible.
void Dataset::applyFilter(const Value& keepKey) {
  visible_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    bool accept = true;
    if (onFilterRecord) {
      std::vector<Value>* saved = probe_;
      probe_ = &rows_[i];
      accept = onFilterRecord(*this);
      probe_ = saved;
    }
    if (accept) visible_.push_back(static_cast<int>(i));
  }
  cursor_ = visible_.empty() ? -1 : 0;
  eof_ = bof_ = visible_.empty();
  int key = keyField_.empty() ? -1 : fieldIndex(keyField_);
  if (key >= 0 && !keepKey.isNull()) {
    for (size_t v = 0; v < visible_.size(); ++v) {
      if (equalText(rows_[visible_[v]][key], keepKey, false)) {
        cursor_ = static_cast<int>(v);
        break;
      }
    }
  }
}

void Dataset::refilter() {
  if (!active()) return;
  Value key = (!keyField_.empty() && cursor_ >= 0) ? value(keyField_) : Value();
  applyFilter(key);
}

// A word-level guess at whether the write can move or drop the row: it returns true when a written
// column's name appears as a whole word after the first " where " or " order by ". For example,
// writing Note against "select … where Klasse=1 order by Note" finds "note" and returns true. SQL
// without either clause returns false.
bool Dataset::writesSelection(const std::vector<int>& columns) const {
  const std::string sql = ToLower(sql_);
  size_t from = std::min(sql.find(" where "), sql.find(" order by "));
  if (from == std::string::npos) from = std::min(sql.find("\nwhere "), sql.find("\norder by "));
  if (from == std::string::npos) return false;
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (int c : columns) {
    const std::string name = ToLower(names_[c]);
    for (size_t at = sql.find(name, from); at != std::string::npos; at = sql.find(name, at + 1))
      if (!isWordChar(sql[at - 1]) && (at + name.size() >= sql.size() || !isWordChar(sql[at + name.size()])))
        return true;
  }
  return false;
}

// Reads one row by wrapping the query as a subquery filtered on the key. The statement is kept in
// rowStmt_ until finalizeStatement. It returns false, so that the caller reads the whole query,
// when there is no usable key, the key is named rowid, the connection was reopened, preparing or
// stepping fails, the row is gone, or the column count differs.
bool Dataset::reloadRow(const Value& key) {
  sqlite3* db = connection_.handle();
  const int keyIndex = keyField_.empty() ? -1 : fieldIndex(keyField_);
  if (!db || !active() || keyIndex < 0 || sameName(keyField_, "rowid") || stmtDb_ != db || key.isNull()) return false;
  if (!rowStmt_.prepared()) {
    const std::string sql = "select * from (" + TranslateSql(sql_) + ") where " + SqlIdent(keyField_).text() + "=?";
    if (!rowStmt_.tryPrepare(db, sql.c_str()) || !rowStmt_.prepared()) {
      rowStmt_.finalize();
      return false;
    }
  }
  Statement::ResetOnExit reset(rowStmt_);
  bindParams(rowStmt_, &key);
  const int n = rowStmt_.columnCount();
  // A row the engine cannot read alone is read with the whole query instead.
  bool found = false;
  try {
    found = rowStmt_.step();
  } catch (const DbError&) {
    return false;
  }
  if (!found || n + calcFields_.size() != names_.size()) return false;
  std::vector<Value> fresh;
  fresh.reserve(names_.size());
  for (int i = 0; i < n; ++i) fresh.push_back(rowStmt_.column(i));
  fresh.resize(names_.size());
  if (onCalcFields && !calcFields_.empty()) computeCalcFields(fresh);
  return replaceRow(keyIndex, key, std::move(fresh));
}

// Replaces the first row whose key text matches and gives it a new stamp, so holders of the old
// stamp see the change.
bool Dataset::replaceRow(int keyIndex, const Value& key, std::vector<Value> values) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (equalText(rows_[i][keyIndex], key, false)) {
      rows_[i] = std::move(values);
      stamps_[i] = nextStamp();
      return true;
    }
  }
  return false;
}

// Re-reads one row, for example after a write done elsewhere, and keeps the cursor on the current
// key. If the single read fails, the whole query runs again.
void Dataset::refreshRow(const Value& key) {
  if (!reloadRow(key)) {
    requery();
    return;
  }
  const Value current = cursor_ >= 0 && !keyField_.empty() ? value(keyField_) : Value();
  applyFilter(current);
}

// Copies a row from a dataset with the same SQL, parameters and handle instead of reading the
// file. This dataset must have no calculated fields; the other one's extra trailing columns are
// cut off.
bool Dataset::takeRow(const Dataset& from, const Value& key) {
  const int keyIndex = keyField_.empty() ? -1 : fieldIndex(keyField_);
  // The same query yields the same columns; the other dataset may add calculated fields after them.
  if (keyIndex < 0 || key.isNull() || !active() || !calcFields_.empty() || from.state_ != State::Browse ||
      from.sql_ != sql_ || from.params_ != params_ || from.names_.size() < names_.size() || from.stmtDb_ != stmtDb_ ||
      from.fieldIndex(keyField_) != keyIndex)
    return false;
  const auto row = std::find_if(from.rows_.begin(), from.rows_.end(),
                                [&](const std::vector<Value>& r) { return equalText(r[keyIndex], key, false); });
  if (row == from.rows_.end()) return false;
  if (!replaceRow(keyIndex, key, {row->begin(), row->begin() + static_cast<std::ptrdiff_t>(names_.size())}))
    return false;
  applyFilter(cursor_ >= 0 ? value(keyField_) : Value());
  return true;
}

// Runs the query again and keeps the cursor on the row with the same key. Returning to Browse
// drops any pending edit buffer.
void Dataset::requery() {
  if (!active()) {
    open();
    return;
  }
  Value key = (!keyField_.empty() && cursor_ >= 0 && hasField(keyField_)) ? value(keyField_) : Value();
  loadRows();
  state_ = State::Browse;
  applyFilter(key);
}

void Dataset::first() {
  cursor_ = visible_.empty() ? -1 : 0;
  eof_ = bof_ = visible_.empty();
}

// At the last visible row the cursor stays put and only eof is set.
void Dataset::next() {
  if (visible_.empty() || cursor_ + 1 >= recordCount()) {
    eof_ = true;
    return;
  }
  ++cursor_;
  bof_ = false;
}

void Dataset::prior() {
  if (cursor_ <= 0) {
    bof_ = true;
    return;
  }
  --cursor_;
  eof_ = false;
}

void Dataset::last() {
  cursor_ = recordCount() - 1;
  eof_ = bof_ = visible_.empty();
}

bool Dataset::eof() const { return eof_ || visible_.empty(); }

// recNo counts visible rows, so it is a position in visible_, not an index into rows_.
void Dataset::moveTo(int recNo) {
  if (recNo < 0 || recNo >= recordCount()) throw std::out_of_range("Datensatz nicht vorhanden");
  cursor_ = recNo;
  eof_ = bof_ = false;
}

// Searches only the visible rows and stops at the first match; when nothing matches, the cursor
// does not move.
bool Dataset::locate(const std::string& field, const Value& v, bool caseInsensitive) {
  int f = requireField(field);
  for (size_t i = 0; i < visible_.size(); ++i) {
    if (equalText(rows_[visible_[i]][f], v, caseInsensitive)) {
      cursor_ = static_cast<int>(i);
      eof_ = bof_ = false;
      return true;
    }
  }
  return false;
}

// The exact spelling wins first. Otherwise the case-insensitive lookup returns the first column of
// that folded name, so "NAME" finds column 0 among "Name","name".
int Dataset::fieldIndex(const std::string& name) const {
  auto exact = exactIndex_.find(name);
  if (exact != exactIndex_.end()) return exact->second;
  auto folded = lowerIndex_.find(ToLower(name));
  return folded == lowerIndex_.end() ? -1 : folded->second;
}

int Dataset::requireField(const std::string& name) const {
  int i = fieldIndex(name);
  if (i < 0) throw DbError("Feld '" + name + "' nicht gefunden", DbError::kMissingField);
  return i;
}

bool Dataset::hasField(const std::string& name) const { return fieldIndex(name) >= 0; }

// The order matters: a row being calculated or filtered, then the edit buffer, then the row under
// the cursor.
const std::vector<Value>& Dataset::currentRow() const {
  if (probe_) return *probe_;
  if (state_ == State::Edit || state_ == State::Insert) return buffer_;
  if (cursor_ < 0 || cursor_ >= recordCount()) throw DbError("Kein aktueller Datensatz");
  return rows_[visible_[cursor_]];
}

const Value& Dataset::value(const std::string& name) const { return currentRow()[requireField(name)]; }

const Value& Dataset::valueAt(int field) const {
  const std::vector<Value>& row = currentRow();
  if (field < 0 || static_cast<size_t>(field) >= row.size())
    throw DbError("Feld Nr. " + std::to_string(field) + " nicht gefunden", DbError::kMissingField);
  return row[static_cast<size_t>(field)];
}

std::uint64_t Dataset::rowStamp() const {
  if (cursor_ < 0 || cursor_ >= recordCount()) throw DbError("Kein aktueller Datensatz");
  return stamps_[static_cast<size_t>(visible_[cursor_])];
}

bool Dataset::isBaseField(const std::string& name) const {
  int i = fieldIndex(name);
  return i >= 0 && baseField_[i];
}

// An insert always counts as a change. An edit counts only when a value's text differs from the
// original, so setting a field to its old value is no change, even though isModified reports that
// field.
bool Dataset::hasChanges() const {
  if (state_ == State::Insert) return true;
  if (state_ != State::Edit) return false;
  for (size_t i = 0; i < buffer_.size(); ++i)
    if (!equalText(buffer_[i], original_[i], false)) return true;
  return false;
}

bool Dataset::isModified(const std::string& name) const {
  const int i = requireField(name);
  return (state_ == State::Edit || state_ == State::Insert) && modified_[static_cast<size_t>(i)];
}

void Dataset::setReadOnly(const std::string& name, bool readOnly) { readOnly_[requireField(name)] = readOnly; }

bool Dataset::isReadOnly(const std::string& name) const { return readOnly_[requireField(name)]; }

void Dataset::setValue(const std::string& name, const Value& v) {
  int i = requireField(name);
  // Calculated fields are the last calcFields_.size() columns.
  bool isCalc = i >= static_cast<int>(names_.size() - calcFields_.size());
  if (inCalc_ && probe_) {
    if (!isCalc) throw std::logic_error("only calculated fields can be set while calculating: " + name);
    (*probe_)[i] = v;
    return;
  }
  if (state_ != State::Edit && state_ != State::Insert) throw std::logic_error("dataset not in edit mode: " + name);
  if (readOnly_[i]) throw ReadOnlyFieldError("field is read-only: " + name);
  if (!baseField_[i] && !isCalc) throw std::logic_error("looked-up field cannot be changed: " + name);
  buffer_[i] = v;
  modified_[i] = true;
  // The change handler is looked up by the folded field name, so it runs however the caller
  // spelled the name.
  auto handler = changeHandlers_.find(ToLower(names_[i]));
  if (handler != changeHandlers_.end()) handler->second(*this);
}

void Dataset::setFieldChangeHandler(const std::string& field, std::function<void(Dataset&)> handler) {
  changeHandlers_[ToLower(field)] = std::move(handler);
}

// A second edit keeps the buffer as it is; original_ is the baseline for hasChanges and for the
// key in post's WHERE clause.
void Dataset::edit() {
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (baseTable_.empty()) throw std::logic_error("dataset is read-only");
  buffer_ = currentRow();
  original_ = buffer_;
  modified_.assign(names_.size(), false);
  state_ = State::Edit;
  if (afterEdit) afterEdit(*this);
}

void Dataset::insert() {
  if (baseTable_.empty()) throw std::logic_error("dataset is read-only");
  if (!active()) throw std::logic_error("dataset not open");
  buffer_.assign(names_.size(), Value());
  original_ = buffer_;
  modified_.assign(names_.size(), false);
  state_ = State::Insert;
  // Values onNewRecord sets through setValue count as modified and are written by post.
  if (onNewRecord) onNewRecord(*this);
}

// Leaving the buffer is enough, because edits never reached rows_.
void Dataset::cancel() {
  if (state_ == State::Edit || state_ == State::Insert) state_ = State::Browse;
}

void Dataset::post() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  if (beforePost) beforePost(*this);
  if (!connection_.isOpen()) throw DbError("Die Datenbank ist nicht geöffnet.");
  connection_.checkTransaction();
  const int key = requireField(keyField_);
  std::vector<int> columns;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (!baseField_[i] || !modified_[i]) continue;
    // On insert a null is left out of the column list, so the table's default applies.
    if (state_ == State::Insert && buffer_[i].isNull()) continue;
    columns.push_back(static_cast<int>(i));
  }
  std::string sql;
  if (state_ == State::Edit) {
    sql = "update " + SqlIdent(baseTable_).text() + " set ";
    for (size_t c = 0; c < columns.size(); ++c) sql += (c ? ", " : "") + SqlIdent(names_[columns[c]]).text() + "=?";
    sql += " where " + SqlIdent(keyField_).text() + "=?";
  } else {
    sql = "insert into " + SqlIdent(baseTable_).text() + " (";
    std::string marks;
    for (size_t c = 0; c < columns.size(); ++c) {
      sql += (c ? ", " : "") + SqlIdent(names_[columns[c]]).text();
      marks += c ? ", ?" : "?";
    }
    sql += ") values (" + marks + ")";
  }
  if (!(state_ == State::Edit && columns.empty())) {
    std::vector<Value> values;
    for (int c : columns) values.push_back(buffer_[c]);
    // The WHERE clause uses the original key, so an edit that changes the key still updates the
    // row it started from.
    if (state_ == State::Edit) values.push_back(original_[key]);
    connection_.executeWith(sql, values);
  }
  Value keyValue = buffer_[key];
  lastPostInserted_ = state_ == State::Insert;
  // An edited row that stays where it is in the query is read back alone, not the whole query.
  const bool inPlace = state_ == State::Edit && !writesSelection(columns) && equalText(keyValue, original_[key], false);
  state_ = State::Browse;
  lastPostReadAlone_ = inPlace && reloadRow(keyValue);
  if (!lastPostReadAlone_) loadRows();
  // The cursor moves to the written row when it is still visible, otherwise to the first visible
  // row.
  applyFilter(keyValue);
  if (afterPost) afterPost(*this);
}

// Loads the whole result and answers true when it has at least one row; no filter is set on this
// dataset.
bool AnyRow(Connection& connection, const std::string& sql) {
  Dataset q(connection);
  q.setSql(sql);
  q.open();
  return !q.eof();
}

}  // namespace kesta
