/*
 * Builds the JSON text of a planning file for tests: a base school name, a student array and
 * optional extra table rows. Every setter parses its argument and merges it into the last student
 * in the array, so `anotherStudent()` switches all later calls to the new copy. The presets build
 * on each other: `G9()` adds the examination order, `Lena()` adds names, rows and a plan, and
 * `LenaErrorFree()` overrides four subjects. `text()` dumps the whole object.
 */
#include "support/StudentDescription.h"

namespace kesta::test {

using json = nlohmann::json;

// The student array always starts with one entry, so `theStudent()` has a last element to return
// from the first call on.
StudentDescription::StudentDescription(const std::string& planJson) {
  description_["base"] = "gy-g9";
  description_["students"] = json::array();
  description_["students"].push_back({{"ID", 1}, {"Name", "A"}, {"Vorname", "B"}});
  // Merging the given plan after the defaults lets the default "{}" leave the student without a
  // plan key.
  plan(planJson);
}

StudentDescription StudentDescription::G9(const std::string& planJson) {
  StudentDescription d(planJson);
  d.student(R"({"PruefOrdnung":"APO-GOSt(C)10/G9"})");
  return d;
}

StudentDescription StudentDescription::Lena() {
  StudentDescription d = G9();
  // Because "rows" is routed to `rows()`, the E and F rows are merged column by column into
  // whatever the student already has.
  d.student(R"({"Name":"Berger","Vorname":"Lena","Klasse":"EF",
    "rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}})");
  d.plan(R"({"D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","BI":"S S S S S M",
    "F":"S S - - - -","KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S 4","PH":"M M M M - -",
    "KR":"M M M M M M","SP":"M M M M M M"})");
  return d;
}

StudentDescription StudentDescription::LenaErrorFree() {
  StudentDescription d = Lena();
  // Subjects named here replace Lena's notation whole, e.g. SW goes from "S S S S S S 4" to "S S S
  // S S M 4". D, E, M and the others keep their earlier values.
  d.plan(R"({"F":"S S S S S M","SW":"S S S S S M 4","PL":"M M M M - -","CH":"S S - - - -"})");
  return d;
}

// `back()` needs a non-empty array. The constructor guarantees this, and `anotherStudent()` only
// ever appends.
json& StudentDescription::theStudent() { return description_["students"].back(); }

StudentDescription& StudentDescription::base(const std::string& name) {
  description_["base"] = name;
  return *this;
}

StudentDescription& StudentDescription::id(int id) {
  theStudent()["ID"] = id;
  return *this;
}

StudentDescription& StudentDescription::student(const std::string& fieldsJson) {
  const json given = json::parse(fieldsJson);  // a named object: items() only refers to it
  for (const auto& [key, value] : given.items()) {
    // "plan" and "rows" are merged through their own setters rather than replaced, and a null
    // value deletes the column instead of storing null.
    if (key == "plan")
      plan(value.dump());
    else if (key == "rows")
      rows(value.dump());
    else if (value.is_null())
      theStudent().erase(key);
    else
      theStudent()[key] = value;
  }
  return *this;
}

StudentDescription& StudentDescription::plan(const std::string& subjectsJson) {
  const json given = json::parse(subjectsJson);
  // `operator[]` creates the "plan" object on first use, so a student without a plan still takes
  // new subjects.
  for (const auto& [fach, notation] : given.items()) theStudent()["plan"][fach] = notation;
  return *this;
}

StudentDescription& StudentDescription::onlyPlan(const std::string& subjectsJson) {
  // Erasing first means subjects left over from a preset such as `Lena()` do not survive into the
  // new plan.
  theStudent().erase("plan");
  return plan(subjectsJson);
}

StudentDescription& StudentDescription::rows(const std::string& rowsJson) {
  const json given = json::parse(rowsJson);
  for (const auto& [fach, columns] : given.items()) {
    json& row = theStudent()["rows"][fach];
    // For a subject given with no columns, e.g. {"F":{}}, this leaves an empty object instead of a
    // JSON null.
    if (row.is_null()) row = json::object();
    for (const auto& [column, value] : columns.items()) row[column] = value;
  }
  return *this;
}

StudentDescription& StudentDescription::tables(const std::string& tablesJson) {
  const json given = json::parse(tablesJson);
  for (const auto& [table, tableRows] : given.items())
    for (const auto& row : tableRows) description_["tables"][table].push_back(row);
  return *this;
}

StudentDescription& StudentDescription::without(const std::string& fachKrz) {
  for (const char* part : {"plan", "rows"})
    if (theStudent().contains(part)) theStudent()[part].erase(fachKrz);
  return *this;
}

StudentDescription& StudentDescription::anotherStudent(const std::string& fieldsJson) {
  // The copy is taken before `push_back`, because growing the array could move the element that a
  // reference would point to.
  json copy = theStudent();
  description_["students"].push_back(std::move(copy));
  return student(fieldsJson);
}

std::string StudentDescription::text() const { return description_.dump(); }

}  // namespace kesta::test
