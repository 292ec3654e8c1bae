#include "storage/Dataset.h"

#include <sqlite3.h>
#include <strings.h>

#include <cctype>
#include <stdexcept>

#include "storage/SqlText.h"
#include "storage/SqlTranslator.h"
#include "storage/Text.h"

namespace kesta {

namespace {

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

void prepare(sqlite3* db, const std::string& sql, Statement& s) {
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) throw EngineError(db);
  if (!s.stmt) throw DbError("Leere SQL-Anweisung.");
}

void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& v) {
  int rc;
  if (v.isNull()) {
    rc = sqlite3_bind_null(stmt, index);
  } else if (v.isInt()) {
    rc = sqlite3_bind_int64(stmt, index, v.asInt());
  } else if (v.isDouble()) {
    rc = sqlite3_bind_double(stmt, index, v.asDouble());
  } else {
    std::string s = v.asString();
    rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw EngineError(db);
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
  return caseInsensitive ? sameName(x, y) : x == y;
}

}  // namespace

Dataset::Dataset(Connection& connection) : connection_(connection) {}

Dataset::~Dataset() { finalizeStatement(); }

void Dataset::finalizeStatement() {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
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
      const DbError error = stmt_ || sqlite3_errcode(db) != SQLITE_OK ? EngineError(db) : DbError("Leere SQL-Anweisung.");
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
    bind(db, stmt, i, it == params_.end() ? Value() : it->second);
  }
  const int n = sqlite3_column_count(stmt);
  std::vector<std::string> names;
  std::vector<bool> base;
  for (int i = 0; i < n; ++i) {
    names.emplace_back(sqlite3_column_name(stmt, i));
    const char* table = sqlite3_column_table_name(stmt, i);
    bool isBase = !baseTable_.empty() &&
                  ((table && sameName(table, baseTable_)) || sameName(names.back(), keyField_));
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
    for (size_t i = 0; i < names.size(); ++i) {
      exactIndex_.emplace(names[i], static_cast<int>(i));
      lowerIndex_.emplace(ToLower(names[i]), static_cast<int>(i));
    }
  }
  names_ = std::move(names);
  baseField_ = std::move(base);

  rows_.clear();
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(names_.size());
    for (int i = 0; i < n; ++i) row.push_back(columnValue(stmt, i));
    row.resize(names_.size());
    rows_.push_back(std::move(row));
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

bool Dataset::isBaseField(const std::string& name) const {
  int i = fieldIndex(name);
  return i >= 0 && baseField_[i];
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
  if (readOnly_[i]) throw std::logic_error("field is read-only: " + name);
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
  sqlite3* db = connection_.handle();
  if (!db) throw DbError("Die Datenbank ist nicht geöffnet.");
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
    Statement s;
    prepare(db, sql, s);
    int index = 1;
    for (int c : columns) bind(db, s.stmt, index++, buffer_[c]);
    if (state_ == State::Edit) bind(db, s.stmt, index, original_[key]);
    if (sqlite3_step(s.stmt) != SQLITE_DONE) throw EngineError(db);
  }
  Value keyValue = buffer_[key];
  lastPostInserted_ = state_ == State::Insert;
  state_ = State::Browse;
  loadRows();
  applyFilter(keyValue);
  if (afterPost) afterPost(*this);
}

}  // namespace kesta
