#pragma once
#include <string>

namespace kesta {

// Rewrites the desktop-database forms that SQLite 3.15 lacks into equivalent SQLite text:
// - date literals #yyyy-mm-dd hh.nn.ss# and #yyyy-mm-dd# become 'yyyy-mm-dd hh:nn:ss' text;
// - "delete from T A where …" drops the alias and names the table instead;
// - "update T A, U B set A.x=B.y … where …" becomes correlated sub-selects;
// - in create/alter statements, text types get TEXT affinity and case-insensitive comparison
//   (STRING(n) and MEMO would otherwise be NUMERIC and turn "05" into 5).
// Text inside string literals is never touched. Other statements pass unchanged.
std::string TranslateSql(const std::string& sql);

}  // namespace kesta
