/*
 * Binds a Value to a raw sqlite3 statement handle, picking the engine call by the Value's kind.
 * Text is copied by the engine through SQLITE_TRANSIENT because the string is local. A refused
 * bind throws EngineError from the statement's connection.
 */
#include "storage/StatementBinding.h"

#include <sqlite3.h>

#include <string>

#include "storage/DbError.h"
#include "storage/Value.h"

namespace kesta {

void BindValue(sqlite3_stmt* stmt, int index, const Value& v) {
  int rc;
  if (v.isNull()) {
    rc = sqlite3_bind_null(stmt, index);
  } else if (v.isInt()) {
    rc = sqlite3_bind_int64(stmt, index, v.asInt());
  } else if (v.isDouble()) {
    rc = sqlite3_bind_double(stmt, index, v.asDouble());
  } else {
    const std::string s = v.asString();
    rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) throw EngineError(sqlite3_db_handle(stmt));
}

}  // namespace kesta
