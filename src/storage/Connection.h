#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/DbError.h"
#include "storage/Platform.h"
#include "storage/Statement.h"

struct sqlite3;

namespace kesta {

class Value;

enum class ShareMode { Shared, Exclusive };

// The one connection to a planning file: a SQLCipher database keyed with the password of the
// connection string. Shared and exclusive mode are held by an advisory lock on the file, so an
// exclusive open fails while another process has the file open, and vice versa.
// All failures throw DbError with the engine's text; nothing here shows a box.
class Connection {
 public:
  // How long a statement waits for another process's lock, and an editor for another session.
  static constexpr int kBusyTimeoutMs = 2000;

  // Files are opened and locked through env, which must outlive the connection.
  explicit Connection(platform::Env& env = platform::Env::Default());
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Takes effect at the next open(); the connection must be closed.
  void setConnectionString(const std::string& connectionString);
  const std::string& connectionString() const { return connectionString_; }
  const std::string& fileName() const { return fileName_; }
  // What the connection writes through; the objects that write beside it (a compaction, a
  // backup) take the same.
  platform::Env& env() const { return env_; }

  void setMode(ShareMode mode) { mode_ = mode; }
  // A session that edits the file (the window, a replayed action) must be the only one: its
  // open waits up to the busy timeout until no other session holds the file and is refused with
  // DbError::kInUse after that; it then holds its shared lock, so readers may still come in but
  // no second editor. Readers (the default) only take the shared lock.
  void setSoleEditor(bool sole) { soleEditor_ = sole; }
  // Switches an open connection to another mode by changing only the lock on the file, so the
  // key is not derived again. Throws DbError (still holding the old mode) when another process
  // keeps the file from being held exclusively.
  void changeMode(ShareMode mode);
  ShareMode mode() const { return mode_; }

  // Opens an existing file (create = false) or creates a new one. Throws DbError when the file
  // is missing, is not a database of this password, or is locked against the wanted mode.
  void open(bool create = false);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // The file was opened for reading only (it has no write permission).
  bool readOnly() const;

  // Runs statements without result set. Desktop-database forms (date literals between '#',
  // an alias in DELETE, multi-table UPDATE, STRING/MEMO column types) are translated first.
  void execute(const std::string& sql);
  // Runs one statement in the engine's own SQL with the values bound to its "?" placeholders.
  // The prepared statement is kept (see statements_), so a statement that repeats (saving a grid
  // row, inserting many rows) is prepared once per opened file.
  void executeWith(const std::string& sql, const std::vector<Value>& values);
  // Rows changed by the last execute().
  int changes() const;
  // The row number the last insert gave its row.
  long long lastInsertRowId() const;
  // How often rows of a table of the main database were inserted, changed or deleted through
  // this connection, plus every rollback (which may take any of that back). Whoever keeps rows
  // in memory knows they still are what the file holds while the count has not moved.
  // Not seen: a DELETE without WHERE, which the engine carries out by emptying the table at
  // once; tables whose rows are kept are only ever deleted from with a condition.
  std::uint64_t writeCount(const std::string& table) const;

  // Explicit transactions. A begin() inside a transaction opens a savepoint: its rollback()
  // undoes only what followed it, and only the outermost commit() makes the work durable.
  void beginTransaction();
  void commit();
  void rollback();
  bool inTransaction() const { return transactionDepth_ > 0; }
  // Throws DbError::kTransactionLost when the engine ended the enclosing transaction after an
  // error (a full disk, say), so that no later statement of the failed action is written alone.
  void checkTransaction() const;

  // Empty strings are always storable here; kept so callers can ask as they would elsewhere.
  bool allowZeroLength(const std::string& table, const std::string& column);

  // Column names of a table, in order; empty when the table does not exist.
  std::vector<std::string> columnNames(const std::string& table);
  bool tableExists(const std::string& table);

  // Raw handle for the dataset and the export; valid while open.
  sqlite3* handle() const { return db_; }

  // Writes the whole database, keyed with destPassword, into a new file (the engine step of
  // compaction). The destination must not exist or be empty (created private beforehand).
  // It is not synced: the caller syncs it once before it replaces anything.
  void exportTo(const std::string& destFile, const std::string& destPassword);

 private:
  void lockFile();
  void watchWrites(sqlite3* db);
  // Runs one statement through the kept prepared statements (see executeWith).
  void runPrepared(const std::string& sql, const std::vector<Value>& values);
  // The kept statement for the text, prepared now when it is not kept.
  Statement& keptStatement(const std::string& sql);

  platform::Env& env_;
  std::string connectionString_;
  std::string fileName_;
  std::string password_;
  ShareMode mode_ = ShareMode::Shared;
  sqlite3* db_ = nullptr;
  bool soleEditor_ = false;
  platform::FileLock lock_{env_};
  int transactionDepth_ = 0;
  // executeWith's prepared statements, the most recently used first.
  // Keyed by: the statement's text. Bound: kMaxKeptStatements; a new text beyond it evicts the
  // least recently used one. Invalidated by: close(), which finalizes them all.
  static constexpr size_t kMaxKeptStatements = 64;
  std::list<std::pair<std::string, Statement>> statements_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Statement>>::iterator> statementIndex_;
  // Write counters (see writeCount), fed by the engine's update and rollback hooks.
  // Keyed by: table name (main database only).
  // Invalidated by: nothing; they only grow, and a rollback adds to every table's count.
  std::unordered_map<std::string, std::uint64_t> rowWrites_;
  std::uint64_t rollbacks_ = 0;
};

// Runs fn inside one transaction: commits when it returns, rolls back and rethrows on any
// exception. A failed commit rolls back too.
template <typename Fn>
void InTransaction(Connection& c, Fn&& fn) {
  c.beginTransaction();
  try {
    fn();
  } catch (...) {
    c.rollback();
    throw;
  }
  c.commit();
}

}  // namespace kesta
