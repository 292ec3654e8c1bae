#pragma once
#include <cstdint>
#include <string>

namespace kesta {

class Connection;

// A calendar date and time of day, as the program writes it into statements and files.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool hasTime() const { return hour != 0 || minute != 0 || second != 0; }
};

// Names the database format behind a connection string: "MSACCESS", "MSSQL", "FIREBIRD" or,
// for anything else, "MYSQL". "ORACLE" is never detected.
std::string DetectDatabaseFormat(const std::string& connectionString);

// Maps a portable column type ("CHAR(5)", "MEMO", "NUMERIC(5,2)" …) to the format's SQL type;
// unknown types come back upper-cased and otherwise unchanged.
std::string MapColumnType(const std::string& format, const std::string& portableType);

// The statement that adds a column in a format; empty for an unknown format.
std::string AddColumnStatement(const std::string& format, const std::string& table, const std::string& column,
                               const std::string& portableType);

// Adds a column; true when it was added now, false when the table has it already (asked of the
// schema). Any other failure throws DbError and leaves the file as it was. Only the desktop
// format runs against our engine.
bool AddColumn(Connection& connection, const std::string& format, const std::string& table, const std::string& column,
               const std::string& portableType);

// A date literal ready to be placed into a statement, e.g. #2013-02-20 14.05.33# or '20130220'.
std::string FormatDateLiteral(const std::string& format, const DateTime& value);
// The text a planning file stores for a date and time, as a translated desktop literal gives it:
// "2013-02-20 14:05:33", midnight included.
std::string StoredDateTime(const DateTime& value);

// Primary keys as the current maximum plus one. One shared instance serves the whole program;
// the first call remembers the database format of the connection it is given.
class KeyAllocator {
 public:
  static KeyAllocator& instance();
  int64_t NextKey(Connection& connection, const std::string& table, const std::string& keyColumn);
  const std::string& format() const { return format_; }

 private:
  KeyAllocator() = default;
  std::string format_;
};

inline int64_t NextKey(Connection& connection, const std::string& table, const std::string& keyColumn) {
  return KeyAllocator::instance().NextKey(connection, table, keyColumn);
}

}  // namespace kesta
