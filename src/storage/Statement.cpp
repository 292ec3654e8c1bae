#include "storage/Statement.h"

#include <sqlite3.h>

#include "storage/DbError.h"

namespace kesta {

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::prepare(sqlite3* db, const char* sql, const char** rest) {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, rest) != SQLITE_OK) throw EngineError(db);
}

bool Statement::tryPrepare(sqlite3* db, const char* sql) {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
}

}  // namespace kesta
