/*
 * Translates portable column types and date values into the SQL of several database formats, adds
 * columns behind a schema check, and allocates primary keys. DetectDatabaseFormat reads a
 * connection string. MapColumnType feeds AddColumnStatement, which AddColumn executes only after
 * columnNames shows that the column is absent. FormatDateLiteral and StoredDateTime render a
 * DateTime. KeyAllocator is one shared instance that records a format from its first connection
 * and computes maximum-plus-one keys.
 */
#include "storage/SqlDialect.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "storage/Connection.h"
#include "storage/Dataset.h"
#include "storage/SqlText.h"
#include "storage/Text.h"

namespace kesta {

namespace {}  // namespace

// The string is upper-cased, so matching ignores case. The checks run in order and the first hit
// wins; anything unrecognised falls through to MYSQL.
std::string DetectDatabaseFormat(const std::string& connectionString) {
  std::string cs = ToUpper(connectionString);
  if (cs.find("MICROSOFT.JET.OLEDB") != std::string::npos) return "MSACCESS";
  if (cs.find("SQLOLEDB") != std::string::npos || cs.find("SQLNCLI") != std::string::npos) return "MSSQL";
  if (cs.find("IBOLE") != std::string::npos) return "FIREBIRD";
  return "MYSQL";
}

// Format names are compared exactly, while the type is upper-cased first. Examples: ("MSSQL",
// "char(5)") gives "VARCHAR(5)", ("ORACLE", "CHAR(5)") gives "VARCHAR2(5)", and NUMERIC(5,2) gives
// FLOAT on Access and MSSQL but stays NUMERIC(5,2) elsewhere.
std::string MapColumnType(const std::string& format, const std::string& portableType) {
  const std::string t = ToUpper(portableType);
  const bool access = format == "MSACCESS", mssql = format == "MSSQL", oracle = format == "ORACLE",
             firebird = format == "FIREBIRD", mysql = format == "MYSQL";
  if ((access || mssql) && StartsWith(t, "NUMERIC")) return "FLOAT";
  if (StartsWith(t, "NUMERIC")) return t;
  if (StartsWith(t, "CHAR")) {
    if (oracle) return "VARCHAR2" + t.substr(4);
    if (access || mssql || firebird || mysql) return "VARCHAR" + t.substr(4);
    return t;
  }
  if (t == "BLOB") {
    if (access) return "OLEOBJECT";
    if (mssql) return "IMAGE";
    if (firebird) return "BLOB SUB_TYPE 0 SEGMENT SIZE 80";
    if (mysql) return "MEDIUMBLOB";
    return t;
  }
  if (t == "AUTOINC") {
    if (access) return "AUTOINCREMENT";
    if (mssql) return "BIGINT NOT NULL IDENTITY";
    if (oracle) return "NUMERIC(10,0)";
    if (firebird) return "INTEGER";
    if (mysql) return "BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY";
    return t;
  }
  if (t == "BIGINT") {
    if (access) return "INTEGER";
    if (oracle) return "NUMERIC(20,0)";
    return t;
  }
  if (t == "DATE") {
    if (mssql) return "SMALLDATETIME";
    if (mysql) return "DATETIME";
    return t;
  }
  if (t == "MEMO") {
    if (mssql || mysql) return "TEXT";
    if (oracle) return "CLOB";
    if (firebird) return "BLOB SUB_TYPE 1 SEGMENT SIZE 80";
    return t;
  }
  if (t == "INTEGER" && oracle) return "NUMERIC(10,0)";
  return t;
}

// Access says ADD COLUMN, Oracle wraps the column in parentheses, and the other three known
// formats use plain ADD.
std::string AddColumnStatement(const std::string& format, const std::string& table, const std::string& column,
                               const std::string& portableType) {
  const std::string type = MapColumnType(format, portableType);
  const std::string t = SqlIdent(table).text(), c = SqlIdent(column).text();
  if (format == "MSACCESS") return "ALTER TABLE " + t + " ADD COLUMN " + c + " " + type;
  if (format == "MSSQL" || format == "FIREBIRD" || format == "MYSQL")
    return "ALTER TABLE " + t + " ADD " + c + " " + type;
  if (format == "ORACLE") return "ALTER TABLE " + t + " ADD (" + c + " " + type + ")";
  return {};
}

bool AddColumn(Connection& connection, const std::string& format, const std::string& table, const std::string& column,
               const std::string& portableType) {
  const std::string sql = AddColumnStatement(format, table, column, portableType);
  // For a format with no statement, nothing is executed and the call reports true.
  if (sql.empty()) return true;
  // The schema says whether the column is there; every other failure (a full disk, a missing
  // table) is real and reaches the caller, whose transaction then rolls back as a whole.
  for (const std::string& existing : connection.columnNames(table))
    if (strcasecmp(existing.c_str(), column.c_str()) == 0) return false;
  // Firebird runs the statement directly; every other format runs it inside InTransaction.
  if (format == "FIREBIRD") {
    connection.execute(sql);
  } else {
    InTransaction(connection, [&] { connection.execute(sql); });
  }
  const std::string type = MapColumnType(format, portableType);
  // The find also matches VARCHAR. For example, CHAR(6) maps to VARCHAR(6), the length is 6, and
  // the result of allowZeroLength is returned. CHAR(1) gives length 1 and returns true without
  // that call.
  if (format == "MSACCESS" && type.find("CHAR") != std::string::npos) {
    size_t open = type.find('('), close = type.find(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      int length = std::atoi(type.substr(open + 1, close - open - 1).c_str());
      if (length >= 2) return connection.allowZeroLength(table, column);
    }
  }
  return true;
}

// A time part is written only when hasTime(), so midnight prints the date alone. The layouts are
// #YYYY-MM-DD HH.MM.SS# for Access, 'YYYYMMDD HH:MM:SS' for MSSQL, and ISO with quotes for every
// other format.
std::string FormatDateLiteral(const std::string& format, const DateTime& v) {
  char buf[64];
  const bool time = v.hasTime();
  if (format == "MSACCESS") {
    if (time)
      std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d %02d.%02d.%02d#", v.year, v.month, v.day, v.hour, v.minute,
                    v.second);
    else
      std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d#", v.year, v.month, v.day);
    return buf;
  }
  if (format == "MSSQL") {
    if (time)
      std::snprintf(buf, sizeof buf, "'%04d%02d%02d %02d:%02d:%02d'", v.year, v.month, v.day, v.hour, v.minute,
                    v.second);
    else
      std::snprintf(buf, sizeof buf, "'%04d%02d%02d'", v.year, v.month, v.day);
    return buf;
  }
  if (time)
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d:%02d:%02d'", v.year, v.month, v.day, v.hour, v.minute,
                  v.second);
  else
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", v.year, v.month, v.day);
  return buf;
}

// Unlike FormatDateLiteral, this always writes the time, including 00:00:00.
std::string StoredDateTime(const DateTime& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute, v.second);
  return buf;
}

KeyAllocator& KeyAllocator::instance() {
  static KeyAllocator shared;
  return shared;
}

namespace {

// The key after the largest one; a table whose keys reached the top has none left.
int64_t keyAfter(long long max, const std::string& table) {
  // Only the exact maximum of long long is refused, because adding one to it would overflow. The
  // distinct code lets NextKey rethrow instead of retrying.
  if (max == std::numeric_limits<long long>::max())
    throw DbError("Die Tabelle " + table + " hat keine freie Nummer mehr.", DbError::kNoFreeKey);
  return max + 1;
}

}  // namespace

// format_ is filled from the first connection seen and never replaced. A NULL maximum (an empty
// table) gives 1; otherwise the result is the maximum plus one, so 41 gives 42.
int64_t KeyAllocator::NextKey(Connection& connection, const std::string& table, const std::string& keyColumn) {
  if (format_.empty()) format_ = DetectDatabaseFormat(connection.connectionString());
  const std::string sql = SqlFormat("select Max(%s) as MaxID from %s;", SqlIdent(keyColumn), SqlIdent(table));
  try {
    Dataset q(connection);
    q.setSql(sql);
    q.open();
    const Value& max = q.value("MaxID");
    return max.isNull() ? 1 : keyAfter(max.asInt(), table);
  } catch (const DbError& e) {
    // Rethrown so that the retry cannot hide a table with no key left. The retry drops the final
    // character, the semicolon, and still goes through keyAfter.
    if (e.code() == DbError::kNoFreeKey) throw;
    // Some engines refuse the trailing semicolon on a plain cursor; ask once more without it.
    Dataset q(connection);
    q.setSql(sql.substr(0, sql.size() - 1));
    q.open();
    return keyAfter(q.value("MaxID").asInt(0), table);
  }
}

}  // namespace kesta
