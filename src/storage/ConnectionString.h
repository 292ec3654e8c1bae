#pragma once
#include <string>

namespace kesta {

// The settings of a planning-file connection, read from and written as the connection string
// "Provider=…;Data Source=…;Persist Security Info=False;Jet OLEDB:Database Password=…".
struct ConnectionSettings {
  std::string provider;
  std::string dataSource;
  std::string password;
};

// Key names are matched case-insensitively; unknown keys are ignored. The file name runs up to
// the next known key and the password to the end, so both may contain ';'.
ConnectionSettings ParseConnectionString(const std::string& connectionString);

// The planning file's connection string for a file and password.
std::string PlanningConnectionString(const std::string& fileName, const std::string& password);

// The shorter form used for compaction: no Persist Security Info, password only when given.
std::string CompactionConnectionString(const std::string& fileName, const std::string& password);

// The fixed database password of every planning file.
inline const char* const kPlanningPassword = "KWTrmE+D";

}  // namespace kesta
