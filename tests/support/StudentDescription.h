#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace kesta::test {

// The make-file description of a planning file with one student (or a class), built from
// defaults so that a test names only what it is about. Every setter takes JSON text and merges
// it into what is there: a key given replaces the same key, the other keys stay. Malformed JSON
// throws.
// Rows for tables(): a deepening course in mathematics (VM), offered in every half-year.
inline constexpr const char* kDeepeningCourse =
    R"({"ABP_Faecher":[{"FachKrz":"VM","Bezeichnung":"Vertiefung Mathematik","StatistikKrz":"VX",
  "Sortierung":120,"IstSprache":"N","Unterichtssprache":"D","LK_Moegl":"N","Abi_Moegl":"N","E1":"J","E2":"J","Q1":"J","Q2":"J",
  "Q3":"J","Q4":"J"}]})";

class StudentDescription {
 public:
  // The smallest student of the grammar-school base (G9): ID 1, "A B", with the plan given (see
  // plan()).
  explicit StudentDescription(const std::string& planJson = "{}");
  // The same under the G9 examination order.
  static StudentDescription G9(const std::string& planJson = "{}");

  // Lena Berger in EF under the G9 order, English from grade 5 and French from grade 7, with a
  // full plan of eleven subjects and four Abitur subjects (D 3, E 1, M 2, SW 4).
  static StudentDescription Lena();
  // Lena with a plan free of errors: French carried on, philosophy and chemistry added, social
  // sciences oral in Q2.2.
  static StudentDescription LenaErrorFree();

  // The school the file starts from, a name of data/schools (the default is "gy-g9").
  StudentDescription& base(const std::string& name);
  StudentDescription& id(int id);
  // Columns of the student row (null removes one), or "plan", "rows" and "sequence";
  // plan and rows are merged as below.
  StudentDescription& student(const std::string& fieldsJson);
  // Subjects with their plan notation, e.g. {"D":"S S S S S S 3"}; a subject given is replaced.
  StudentDescription& plan(const std::string& subjectsJson);
  // The plan is the subjects given and no others.
  StudentDescription& onlyPlan(const std::string& subjectsJson);
  // Columns of subject rows by subject, e.g. {"F":{"FS_BeginnJg":"7"}}; merged column by column.
  StudentDescription& rows(const std::string& rowsJson);
  // Rows of tables by table name, added to those of the base.
  StudentDescription& tables(const std::string& tablesJson);
  // The subject leaves the plan and the rows.
  StudentDescription& without(const std::string& fachKrz);
  // A class file: a copy of the last student with the fields given (see student()) joins the
  // file, and the setters change it from then on.
  StudentDescription& anotherStudent(const std::string& fieldsJson);

  std::string text() const;
  operator std::string() const { return text(); }

 private:
  nlohmann::json description_;
  nlohmann::json& theStudent();
};

}  // namespace kesta::test
