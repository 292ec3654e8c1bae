/*
 * Wraps the sqlite3 prepared-statement calls. Every failing engine code becomes an EngineError
 * built from the connection, which carries the engine's message. The handle is finalized in the
 * destructor, on move-assignment and before each prepare, so a Statement holds at most one handle;
 * sqlite3_finalize on a null handle does nothing. Column reads return Value, converting by the
 * engine's storage class.
 */
#include "storage/Statement.h"

#include <sqlite3.h>

#include "storage/DbError.h"
#include "storage/Value.h"

namespace kesta {

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Without the self check, a self-move would finalize the handle and then keep the dead pointer.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

void Statement::finalize() {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

void Statement::prepare(sqlite3* db, const char* sql, const char** rest) {
  // On failure sqlite3_prepare_v2 leaves the handle null, so prepared() is false after the throw.
  finalize();
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, rest) != SQLITE_OK) throw EngineError(db);
}

bool Statement::tryPrepare(sqlite3* db, const char* sql) {
  finalize();
  return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

const char* Statement::parameterName(int index) const { return sqlite3_bind_parameter_name(stmt_, index); }

void Statement::bind(int index, const Value& v) {
  int rc;
  if (v.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (v.isInt()) {
    rc = sqlite3_bind_int64(stmt_, index, v.asInt());
  } else if (v.isDouble()) {
    rc = sqlite3_bind_double(stmt_, index, v.asDouble());
  } else {
    const std::string s = v.asString();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because `s` is destroyed
    // when this block ends.
    rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw EngineError(sqlite3_db_handle(stmt_));
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  // SQLITE_ROW gives true and SQLITE_DONE gives false; any other code, such as busy or a
  // constraint failure, throws.
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) throw EngineError(sqlite3_db_handle(stmt_));
  return false;
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // The result of sqlite3_reset is ignored here; bindings are cleared to NULL.
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

const char* Statement::columnName(int column) const { return sqlite3_column_name(stmt_, column); }

const char* Statement::columnTable(int column) const { return sqlite3_column_table_name(stmt_, column); }

Value Statement::column(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(stmt_, i));
    case SQLITE_NULL:
      return Value();
    default: {
      // Text is read through the blob accessor with an explicit length, so embedded NUL bytes are
      // kept. A zero-length value gives a null pointer, hence the "". Blob columns also come back
      // as text Values.
      const char* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, i));
      return Value(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i))));
    }
  }
}

}  // namespace kesta
