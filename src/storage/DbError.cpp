/*
 * Wraps the connection's last engine failure, with its text and extended code, in a DbError.
 */
#include "storage/DbError.h"

#include <sqlite3.h>

namespace kesta {

DbError EngineError(sqlite3* db) {
  if (!db) return DbError("Die Datenbank ist nicht geöffnet.");
  return DbError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

}  // namespace kesta
