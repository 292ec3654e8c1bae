#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kesta {

class Connection;

enum class ColumnType { Int, Byte, Text, Memo, DateTime };

struct ColumnDef {
  std::string name;
  ColumnType type;
  int width = 0;  // characters, for Text
  bool required = false;
  bool key = false;                         // allocated by the program as maximum plus one
  bool added = false;                       // missing in older files; the upgrade adds it
  std::optional<std::string> upgradeValue;  // value the upgrade gives existing rows
};

struct TableDef {
  std::string name;
  std::vector<ColumnDef> columns;
  bool createdByUpgrade = false;  // older files may lack the whole table

  const ColumnDef* column(const std::string& name) const;  // case-insensitive; nullptr if none
};

// Every table and column of a planning file of schema version "20130220".
const std::vector<TableDef>& PlanningSchema();
const TableDef* FindTable(const std::string& name);  // case-insensitive; nullptr if none

// SQLite column declaration for a column: text types get TEXT affinity, so "05" stays "05".
std::string ColumnDeclaration(const ColumnDef& column);

// Creates every table on an open, empty database. A legacy file lacks every added column and
// the tables the upgrade creates; withVersion decides whether ABP_Version exists (it is
// created empty; the caller writes the version row).
void CreatePlanningTables(Connection& connection, bool legacy, bool withVersion = true);

// Current schema version of this program.
inline const char* const kSchemaVersion = "20130220";

}  // namespace kesta
