#include "storage/Dataset.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <stdexcept>

#include "storage/SqlText.h"
#include "storage/SqlTranslator.h"
#include "storage/Statement.h"
#include "storage/StatementBinding.h"
#include "storage/Text.h"

namespace kesta {

namespace {

bool sameName(const std::string& a, const std::string& b) { return EqualsIgnoreCase(a, b); }

// Row stamps are unique across datasets and threads (collecting reads files in a worker pool).
std::uint64_t nextStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Value columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
      return Value();
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, i));
      return Value(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
    }
  }
}

bool equalText(const Value& a, const Value& b, bool caseInsensitive) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  std::string x = a.asString(), y = b.asString();
  return caseInsensitive ? EqualsIgnoreCase(x, y) : x == y;
}

}  // namespace

Dataset::Dataset(Connection& connection) : connection_(connection) {}

Dataset::~Dataset() { finalizeStatement(); }

void Dataset::finalizeStatement() {
  sqlite3_finalize(stmt_);
  sqlite3_finalize(rowStmt_);
  stmt_ = rowStmt_ = nullptr;
  stmtDb_ = nullptr;
}

void Dataset::setSql(const std::string& sql) {
  close();
  finalizeStatement();
  sql_ = sql;
}

void Dataset::setParam(const std::string& name, const Value& value) {
  params_[name.empty() || name[0] == ':' ? name : ":" + name] = value;
}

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
  if (!stmt_ || stmtDb_ != db) {
    finalizeStatement();
    if (sqlite3_prepare_v2(db, TranslateSql(sql_).c_str(), -1, &stmt_, nullptr) != SQLITE_OK || !stmt_) {
      const DbError error =
          stmt_ || sqlite3_errcode(db) != SQLITE_OK ? EngineError(db) : DbError("Leere SQL-Anweisung.");
      finalizeStatement();
      throw error;
    }
    stmtDb_ = db;
  }
  sqlite3_stmt* stmt = stmt_;
  sqlite3_reset(stmt);
  // Leaves the statement reset (no read lock held) however the run ends.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() { sqlite3_reset(s); }
  } reset{stmt};
  for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
    const char* name = sqlite3_bind_parameter_name(stmt, i);
    auto it = name ? params_.find(name) : params_.end();
    BindValue(stmt, i, it == params_.end() ? Value() : it->second);
  }
  const int n = sqlite3_column_count(stmt);
  std::vector<std::string> names;
  std::vector<bool> base;
  for (int i = 0; i < n; ++i) {
    names.emplace_back(sqlite3_column_name(stmt, i));
    const char* table = sqlite3_column_table_name(stmt, i);
    bool isBase = !baseTable_.empty() &&
                  ((table && EqualsIgnoreCase(table, baseTable_)) || EqualsIgnoreCase(names.back(), keyField_));
    base.push_back(isBase);
  }
  for (const std::string& calc : calcFields_) {
    names.push_back(calc);
    base.push_back(false);
  }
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
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(names_.size());
    for (int i = 0; i < n; ++i) row.push_back(columnValue(stmt, i));
    row.resize(names_.size());
    rows_.push_back(std::move(row));
    stamps_.push_back(nextStamp());
  }
  if (rc != SQLITE_DONE) throw EngineError(db);
  if (onCalcFields && !calcFields_.empty())
    for (auto& row : rows_) computeCalcFields(row);
}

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

bool Dataset::reloadRow(const Value& key) {
  sqlite3* db = connection_.handle();
  const int keyIndex = keyField_.empty() ? -1 : fieldIndex(keyField_);
  if (!db || !active() || keyIndex < 0 || sameName(keyField_, "rowid") || stmtDb_ != db || key.isNull()) return false;
  if (!rowStmt_) {
    const std::string sql = "select * from (" + TranslateSql(sql_) + ") where " + SqlIdent(keyField_).text() + "=?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rowStmt_, nullptr) != SQLITE_OK || !rowStmt_) {
      sqlite3_finalize(rowStmt_);
      rowStmt_ = nullptr;
      return false;
    }
  }
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() { sqlite3_reset(s); }
  } reset{rowStmt_};
  const int count = sqlite3_bind_parameter_count(rowStmt_);
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(rowStmt_, i);
    auto it = name ? params_.find(name) : params_.end();
    BindValue(rowStmt_, i, i == count ? key : it == params_.end() ? Value() : it->second);
  }
  const int n = sqlite3_column_count(rowStmt_);
  if (sqlite3_step(rowStmt_) != SQLITE_ROW || n + calcFields_.size() != names_.size()) return false;
  std::vector<Value> fresh;
  fresh.reserve(names_.size());
  for (int i = 0; i < n; ++i) fresh.push_back(columnValue(rowStmt_, i));
  fresh.resize(names_.size());
  if (onCalcFields && !calcFields_.empty()) computeCalcFields(fresh);
  return replaceRow(keyIndex, key, std::move(fresh));
}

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

void Dataset::refreshRow(const Value& key) {
  if (!reloadRow(key)) {
    requery();
    return;
  }
  const Value current = cursor_ >= 0 && !keyField_.empty() ? value(keyField_) : Value();
  applyFilter(current);
}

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

void Dataset::moveTo(int recNo) {
  if (recNo < 0 || recNo >= recordCount()) throw std::out_of_range("Datensatz nicht vorhanden");
  cursor_ = recNo;
  eof_ = bof_ = false;
}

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
  auto handler = changeHandlers_.find(ToLower(names_[i]));
  if (handler != changeHandlers_.end()) handler->second(*this);
}

void Dataset::setFieldChangeHandler(const std::string& field, std::function<void(Dataset&)> handler) {
  changeHandlers_[ToLower(field)] = std::move(handler);
}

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
  if (onNewRecord) onNewRecord(*this);
}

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
  applyFilter(keyValue);
  if (afterPost) afterPost(*this);
}

bool AnyRow(Connection& connection, const std::string& sql) {
  Dataset q(connection);
  q.setSql(sql);
  q.open();
  return !q.eof();
}

}  // namespace kesta
