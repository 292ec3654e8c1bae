#include "storage/Connection.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#include "storage/ConnectionString.h"
#include "storage/SqlText.h"
#include "storage/SqlTranslator.h"
#include "storage/Statement.h"
#include "storage/Value.h"

namespace kesta {

namespace {

// Runs every statement of a text; throws with the engine's message.
void runStatements(sqlite3* db, const std::string& sql) {
  const char* tail = sql.c_str();
  while (tail && *tail) {
    Statement stmt;
    const char* next = nullptr;
    stmt.prepare(db, tail, &next);
    if (stmt.prepared()) stmt.run();
    tail = next;
  }
}

// SQLCipher 3's key derivation: PBKDF2-HMAC-SHA1 over a salt the file starts with.
constexpr int kKdfIterations = 64000;
constexpr int kKeyBytes = 32;
constexpr size_t kSaltBytes = 16;

std::string hexOf(const std::string& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) hex += {kDigits[b >> 4], kDigits[b & 15]};
  return hex;
}

// The salt at the start of the file; empty when the file is new or too short to hold one.
std::string saltOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string salt(kSaltBytes, '\0');
  return in.read(salt.data(), kSaltBytes) ? salt : std::string();
}

// What PRAGMA key is given: the password, or where the host derives keys itself (see
// platform::HostDerivedKey) the raw key x'KEY' for the file's salt, for a new file x'KEYSALT'
// with a fresh salt.
std::string keyText(const std::string& file, const std::string& password) {
  if (password.empty()) return password;
  std::string salt = saltOf(file);
  const bool fresh = salt.empty();
  if (fresh) {
    std::random_device random;
    for (size_t i = 0; i < kSaltBytes; ++i) salt += static_cast<char>(random() & 0xff);
  }
  const std::optional<std::string> key = platform::HostDerivedKey(password, salt, kKdfIterations, kKeyBytes);
  if (!key) return password;
  return "x'" + hexOf(*key) + (fresh ? hexOf(salt) : std::string()) + "'";
}

}  // namespace

Connection::Connection(platform::Env& env) : env_(env) {}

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
  if (!create && !platform::FileExists(fileName_))
    throw DbError("Die Datei \"" + fileName_ + "\" existiert nicht.", DbError::kFileMissing);
  // An editor finds out now, not at the first change, that the file or its folder is read-only.
  if (soleEditor_ && !create) {
    if (!env_.IsWritable(fileName_)) throw DbError("Die Datei ist schreibgeschützt.", SQLITE_READONLY);
    if (!env_.FolderWritable(fileName_))
      throw DbError("Im Ordner der Datei können keine Dateien angelegt werden.", SQLITE_CANTOPEN);
  }
  // Existence was checked above; CREATE stays on because attached export targets inherit it.
  // A file without write permission is opened for reading only, also for root (who could write
  // it anyway): what only reads such a file works, anything that would change it fails.
  const bool writeProtected = !create && !env_.IsWritable(fileName_);
  int flags = writeProtected ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(fileName_.c_str(), &db, flags, env_.DatabaseFileLayer()) != SQLITE_OK) {
    const DbError error = EngineError(db);
    sqlite3_close(db);
    throw error;
  }
  // Before anything reads the file: a writer in another process then makes us wait, not fail.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  try {
    runStatements(db, "PRAGMA key = " + QuotedStr(keyText(fileName_, password_)).text() + ";");
    // Files are written in the SQLCipher 3 format; a newer library reads them only like this.
    // The version statement stays prepared while the compatibility pragma runs (and may throw).
    Statement version;
    if (version.tryPrepare(db, "PRAGMA cipher_version") && version.prepared() && version.step()) {
      const std::string v = version.column(0).asString();
      if (!v.empty() && v[0] >= '4') runStatements(db, "PRAGMA cipher_compatibility = 3;");
    }
    // Reading the schema proves the password; a wrong one reads as "file is not a database".
    runStatements(db, "select count(*) from sqlite_master;");
    // Every page read is decrypted; a cache that holds a whole class file (some megabytes) lets
    // the statements that run over all its rows at opening decrypt each page once.
    runStatements(db, "PRAGMA cache_size = -16384;");
    watchWrites(db);
    db_ = db;
    lockFile();
  } catch (...) {
    sqlite3_close(db);
    db_ = nullptr;
    throw;
  }
}

void Connection::watchWrites(sqlite3* db) {
  ++rollbacks_;  // rows kept from an earlier opening are no longer current
  sqlite3_update_hook(
      db,
      [](void* self, int, const char* database, const char* table, sqlite3_int64) {
        if (std::strcmp(database, "main") == 0) ++static_cast<Connection*>(self)->rowWrites_[table];
      },
      this);
  // Also the engine's own rollbacks after an error (a full disk) take back written rows.
  sqlite3_rollback_hook(
      db, [](void* self) { ++static_cast<Connection*>(self)->rollbacks_; }, this);
}

std::uint64_t Connection::writeCount(const std::string& table) const {
  const auto it = rowWrites_.find(table);
  return (it == rowWrites_.end() ? 0 : it->second) + rollbacks_;
}

void Connection::close() {
  if (!db_) return;
  statementIndex_.clear();
  statements_.clear();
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

void Connection::executeWith(const std::string& sql, const std::vector<Value>& values) {
  if (!db_) throw DbError("Die Datenbank ist nicht geöffnet.");
  checkTransaction();
  runPrepared(sql, values);
}

void Connection::runPrepared(const std::string& sql, const std::vector<Value>& values) {
  Statement& stmt = keptStatement(sql);
  Statement::ResetOnExit reset(stmt);
  for (size_t i = 0; i < values.size(); ++i) stmt.bind(static_cast<int>(i) + 1, values[i]);
  stmt.run();
}

Statement& Connection::keptStatement(const std::string& sql) {
  const auto kept = statementIndex_.find(sql);
  if (kept != statementIndex_.end()) {
    statements_.splice(statements_.begin(), statements_, kept->second);
    return kept->second->second;
  }
  Statement stmt;
  stmt.prepare(db_, sql);
  if (!stmt.prepared()) throw DbError("Leere SQL-Anweisung.");
  if (statements_.size() >= kMaxKeptStatements) {
    statementIndex_.erase(statements_.back().first);
    statements_.pop_back();
  }
  statements_.emplace_front(sql, std::move(stmt));
  statementIndex_.emplace(sql, statements_.begin());
  return statements_.front().second;
}

bool Connection::readOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

long long Connection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

void Connection::beginTransaction() {
  if (!db_) throw DbError("Die Datenbank ist nicht geöffnet.");
  // Inner levels are savepoints, so a failing step (an existing column, say) can be undone
  // without losing the enclosing user action.
  // A read-only file takes no write lock; a transaction there only reads (or fails on writing).
  if (transactionDepth_ == 0)
    runPrepared(readOnly() ? "BEGIN" : "BEGIN IMMEDIATE", {});
  else
    runPrepared("SAVEPOINT kesta_" + std::to_string(transactionDepth_), {});
  ++transactionDepth_;
}

void Connection::commit() {
  if (transactionDepth_ == 0) return;
  const int level = transactionDepth_ - 1;
  try {
    checkTransaction();
    if (level == 0)
      runPrepared("COMMIT", {});
    else
      runPrepared("RELEASE kesta_" + std::to_string(level), {});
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
    ++rollbacks_;  // the engine's hook does not see a savepoint rolled back
    sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name + ";").c_str(), nullptr, nullptr, nullptr);
  }
}

bool Connection::allowZeroLength(const std::string&, const std::string&) { return true; }

std::vector<std::string> Connection::columnNames(const std::string& table) {
  std::vector<std::string> names;
  if (!db_) return names;
  Statement stmt;
  stmt.prepare(db_, "PRAGMA table_info(" + SqlIdent(table).text() + ")");
  while (stmt.step()) names.push_back(stmt.column(1).asString());
  return names;
}

bool Connection::tableExists(const std::string& table) { return !columnNames(table).empty(); }

void Connection::exportTo(const std::string& destFile, const std::string& destPassword) {
  if (!db_) throw DbError("Die Datenbank ist nicht geöffnet.");
  std::error_code ec;
  if (platform::FileExists(destFile) && std::filesystem::file_size(destFile, ec) != 0)
    throw DbError("Die Zieldatei existiert bereits: " + destFile);
  runStatements(db_, "ATTACH DATABASE " + QuotedStr(destFile).text() + " AS kesta_export KEY " +
                         QuotedStr(keyText(destFile, destPassword)).text() + ";");
  try {
    // The copy is written without a journal and without a sync per table: until the caller has
    // synced it and moved it into place it is only a scratch file, removed on failure.
    runStatements(db_, "PRAGMA kesta_export.journal_mode = OFF; PRAGMA kesta_export.synchronous = OFF;");
    runStatements(db_, "SELECT sqlcipher_export('kesta_export');");
  } catch (...) {
    sqlite3_exec(db_, "DETACH DATABASE kesta_export", nullptr, nullptr, nullptr);
    env_.RemoveFile(destFile);
    throw;
  }
  runStatements(db_, "DETACH DATABASE kesta_export;");
}

}  // namespace kesta
