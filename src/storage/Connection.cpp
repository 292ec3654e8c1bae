#include "storage/Connection.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "storage/ConnectionString.h"
#include "storage/SqlText.h"
#include "storage/SqlTranslator.h"

namespace kesta {

namespace {

// Runs every statement of a text; throws with the engine's message.
void runStatements(sqlite3* db, const std::string& sql) {
  const char* tail = sql.c_str();
  while (tail && *tail) {
    sqlite3_stmt* stmt = nullptr;
    const char* next = nullptr;
    if (sqlite3_prepare_v2(db, tail, -1, &stmt, &next) != SQLITE_OK) {
      const DbError error = EngineError(db);
      sqlite3_finalize(stmt);
      throw error;
    }
    if (stmt) {
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) {
        const DbError error = EngineError(db);
        sqlite3_finalize(stmt);
        throw error;
      }
      sqlite3_finalize(stmt);
    }
    tail = next;
  }
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::setConnectionString(const std::string& connectionString) {
  if (isOpen()) throw DbError("Die Verbindung ist geöffnet; die Verbindungszeichenfolge kann nicht geändert werden.");
  connectionString_ = connectionString;
  ConnectionSettings s = ParseConnectionString(connectionString);
  fileName_ = s.dataSource;
  password_ = s.password;
}

void Connection::lockFile() {
  const bool exclusive = mode_ == ShareMode::Exclusive;
  try {
    // An editor proves with an exclusive lock that no other session has the file, then shares it.
    if (soleEditor_ && !exclusive) {
      if (!lock_.lock(fileName_, true, kBusyTimeoutMs))
        throw DbError("Die Datei ist in einem anderen Kesta-Fenster oder -Programm geöffnet.", DbError::kInUse);
      lock_.change(false);
      return;
    }
    if (!lock_.lock(fileName_, exclusive, exclusive ? 0 : kBusyTimeoutMs))
      throw DbError(exclusive ? "Die Datei wird von einem anderen Prozess verwendet."
                              : "Die Datei ist von einem anderen Prozess exklusiv geöffnet.",
                    DbError::kInUse);
  } catch (const std::system_error& e) {
    throw DbError(std::string("Die Datei kann nicht geöffnet werden: ") + e.what(), SQLITE_CANTOPEN);
  }
}

void Connection::changeMode(ShareMode mode) {
  if (!isOpen() || mode == mode_) {
    mode_ = mode;
    return;
  }
  if (!lock_.change(mode == ShareMode::Exclusive))
    throw DbError("Die Datei wird von einem anderen Prozess verwendet.", DbError::kInUse);
  mode_ = mode;
}

void Connection::open(bool create) {
  if (isOpen()) return;
  if (fileName_.empty()) throw DbError("Keine Datei angegeben.");
  if (!create && !platform::FileExists(fileName_)) throw DbError("Die Datei \"" + fileName_ + "\" existiert nicht.", DbError::kFileMissing);
  // An editor finds out now, not at the first change, that the file or its folder is read-only.
  if (soleEditor_ && !create) {
    if (!platform::IsWritable(fileName_)) throw DbError("Die Datei ist schreibgeschützt.", SQLITE_READONLY);
    if (!platform::FolderWritable(fileName_))
      throw DbError("Im Ordner der Datei können keine Dateien angelegt werden.", SQLITE_CANTOPEN);
  }
  // Existence was checked above; CREATE stays on because attached export targets inherit it.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(fileName_.c_str(), &db, flags, platform::DatabaseFileLayer()) != SQLITE_OK) {
    const DbError error = EngineError(db);
    sqlite3_close(db);
    throw error;
  }
  try {
    runStatements(db, "PRAGMA key = " + QuotedStr(password_).text() + ";");
    // Files are written in the SQLCipher 3 format; a newer library reads them only like this.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(stmt, 0);
      if (v && v[0] >= '4') runStatements(db, "PRAGMA cipher_compatibility = 3;");
    }
    sqlite3_finalize(stmt);
    // Reading the schema proves the password; a wrong one reads as "file is not a database".
    runStatements(db, "select count(*) from sqlite_master;");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
    lockFile();
  } catch (...) {
    sqlite3_close(db);
    db_ = nullptr;
    throw;
  }
}

void Connection::close() {
  if (!db_) return;
  if (transactionDepth_ > 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionDepth_ = 0;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  lock_.unlock();
}

void Connection::checkTransaction() const {
  if (db_ && transactionDepth_ > 0 && sqlite3_get_autocommit(db_))
    throw DbError("Die Transaktion wurde nach einem Fehler beendet; die Änderung ist verworfen.",
                  DbError::kTransactionLost);
}

void Connection::execute(const std::string& sql) {
  if (!db_) throw DbError("Die Datenbank ist nicht geöffnet.");
  checkTransaction();
  runStatements(db_, TranslateSql(sql));
}

int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

void Connection::beginTransaction() {
  if (!db_) throw DbError("Die Datenbank ist nicht geöffnet.");
  // Inner levels are savepoints, so a failing step (an existing column, say) can be undone
  // without losing the enclosing user action.
  if (transactionDepth_ == 0) runStatements(db_, "BEGIN IMMEDIATE;");
  else runStatements(db_, "SAVEPOINT kesta_" + std::to_string(transactionDepth_) + ";");
  ++transactionDepth_;
}

void Connection::commit() {
  if (transactionDepth_ == 0) return;
  const int level = transactionDepth_ - 1;
  try {
    checkTransaction();
    if (level == 0) runStatements(db_, "COMMIT;");
    else runStatements(db_, "RELEASE kesta_" + std::to_string(level) + ";");
  } catch (...) {
    // A failed commit must not leave the engine's transaction open behind our back.
    rollback();
    throw;
  }
  transactionDepth_ = level;
}

void Connection::rollback() {
  if (transactionDepth_ == 0) return;
  --transactionDepth_;
  if (transactionDepth_ == 0) {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    const std::string name = "kesta_" + std::to_string(transactionDepth_);
    sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name + ";").c_str(), nullptr, nullptr, nullptr);
  }
}

bool Connection::allowZeroLength(const std::string&, const std::string&) { return true; }

std::vector<std::string> Connection::columnNames(const std::string& table) {
  std::vector<std::string> names;
  if (!db_) return names;
  sqlite3_stmt* stmt = nullptr;
  std::string sql = "PRAGMA table_info(" + SqlIdent(table).text() + ")";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    const DbError error = EngineError(db_);
    sqlite3_finalize(stmt);
    throw error;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  sqlite3_finalize(stmt);
  return names;
}

bool Connection::tableExists(const std::string& table) { return !columnNames(table).empty(); }

void Connection::exportTo(const std::string& destFile, const std::string& destPassword) {
  if (!db_) throw DbError("Die Datenbank ist nicht geöffnet.");
  std::error_code ec;
  if (platform::FileExists(destFile) && std::filesystem::file_size(destFile, ec) != 0)
    throw DbError("Die Zieldatei existiert bereits: " + destFile);
  runStatements(db_, "ATTACH DATABASE " + QuotedStr(destFile).text() + " AS kesta_export KEY " + QuotedStr(destPassword).text() + ";");
  try {
    runStatements(db_, "SELECT sqlcipher_export('kesta_export');");
  } catch (...) {
    sqlite3_exec(db_, "DETACH DATABASE kesta_export", nullptr, nullptr, nullptr);
    platform::RemoveFile(destFile);
    throw;
  }
  runStatements(db_, "DETACH DATABASE kesta_export;");
}

}  // namespace kesta
