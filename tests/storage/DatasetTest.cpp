/*
 * Tests the Dataset cursor against a planning file holding two students, built in a temporary
 * folder before each test. The fixture's studentRows opens a parameterised join of a student's
 * subject rows with the subject catalogue, and marks ABP_SchuelerFaecher with key ID as the only
 * table edits may write. scalar reads a value straight from the file through a separate Dataset,
 * so each test can compare what the cursor shows with what was stored. The tests walk through
 * navigation and locate, edit and post, re-reading rows and their stamps, taking rows over between
 * datasets, events and refused posts, inserts, calculated fields and filters.
 */
#include <gtest/gtest.h>

#include "storage/Dataset.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Two students with rows for D and M; student 1 has D in EF.1 only.
const char* const kTwoStudents = R"({"base":"gy-g9","students":[
  {"Name":"Alt","Vorname":"Ann","plan":{"D":"S - - - - -","M":"S S S S S S"}},
  {"Name":"Berg","Vorname":"Bo","plan":{"D":"M M M M M M"}}]})";

class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override { conn = OpenPlanningFile(MakePlanningFile(dir.path(), "t.kst", kTwoStudents)); }

  // The student's rows joined with the subject name, editable on ABP_SchuelerFaecher.
  std::unique_ptr<Dataset> studentRows(int sid) {
    // The ordering by Aufgabenfeld and then Sortierung is what puts student 1's D row before M,
    // and the tests below rely on that order.
    auto q = std::make_unique<Dataset>(*conn);
    q->setSql(
        "select SF.*, F.Bezeichnung from ABP_SchuelerFaecher SF, ABP_Faecher F "
        "where SF.Schueler_ID=:SID and F.ID=SF.Fach_ID order by SF.Aufgabenfeld, SF.Sortierung");
    q->setParam(":SID", sid);
    // Only columns of this table count as base fields. setValue on a joined column such as
    // Bezeichnung throws, and post writes rows by their ID.
    q->setBaseTable("ABP_SchuelerFaecher", "ID");
    q->open();
    return q;
  }

  // The query must return at least one column, because front() on an empty name list is undefined.
  // The result is the first column of the row the Dataset stands on after open.
  std::string scalar(const std::string& sql) {
    Dataset q(*conn);
    q.setSql(sql);
    q.open();
    return q.value(q.fieldNames().front()).asString();
  }

  // dir is declared before conn, so it is destroyed after it and the connection is closed before
  // TempDir goes away.
  TempDir dir;
  std::unique_ptr<Connection> conn;
};

}  // namespace

TEST_F(DatasetTest, CursorParametersAndLocate) {
  auto q = studentRows(1);
  // Student 1 has a D row and an M row, so the count is 2.
  ASSERT_EQ(q->recordCount(), 2);
  EXPECT_EQ(q->asString("FachKrz"), "D");
  q->next();
  EXPECT_EQ(q->asString("Bezeichnung"), "Mathematik");
  // Stepping past the last row sets eof rather than wrapping around.
  q->next();
  EXPECT_TRUE(q->eof());

  // With the flag set, a lower-case "m" matches "M". Without it, "d" does not match "D".
  EXPECT_TRUE(q->locate("FachKrz", Value("m"), true));
  EXPECT_EQ(q->asString("FachKrz"), "M");
  EXPECT_FALSE(q->locate("FachKrz", Value("d"), false));
  EXPECT_TRUE(q->isNull("Kursart_E2") || q->asString("Kursart_E2") == "S");
  // Bezeichnung comes from the joined ABP_Faecher, so it is not a base field.
  EXPECT_FALSE(q->isBaseField("Bezeichnung"));
  EXPECT_TRUE(q->isBaseField("Kursart_Q1"));

  // A new parameter only takes effect after requery. Student 2 has only a D row, so the count
  // drops to 1.
  q->setParam(":SID", 2);
  q->requery();
  EXPECT_EQ(q->recordCount(), 1);
}

TEST_F(DatasetTest, PostWritesOnlyChangedBaseColumnsByKey) {
  auto q = studentRows(1);
  ASSERT_TRUE(q->locate("FachKrz", Value("D")));
  q->edit();
  q->setValue("Kursart_E2", Value("S"));
  // A joined column is refused even while the row is in edit state.
  EXPECT_THROW(q->setValue("Bezeichnung", Value("X")), std::logic_error);
  // Another writer changes a column this edit does not touch; the post must not undo it.
  conn->execute("update ABP_SchuelerFaecher set Bemerkungen='fremd' where FachKrz='D' and Schueler_ID=1");
  q->post();
  EXPECT_EQ(q->state(), Dataset::State::Browse);
  EXPECT_EQ(q->asString("FachKrz"), "D") << "returns to the posted row";
  // Bemerkungen keeps 'fremd', so the post wrote only Kursart_E2 and did not rewrite the whole row
  // from its old values.
  EXPECT_EQ(
      scalar("select Kursart_E2 || '/' || Bemerkungen from ABP_SchuelerFaecher where FachKrz='D' and Schueler_ID=1"),
      "S/fremd");
  // The update went by ID, so student 2's D row, with the same FachKrz, still reads "M".
  EXPECT_EQ(scalar("select Kursart_E2 from ABP_SchuelerFaecher where FachKrz='D' and Schueler_ID=2"), "M");
  EXPECT_EQ(scalar("select Bezeichnung from ABP_Faecher where FachKrz='D'"), "Deutsch");
}

// A posted row is read back as the file stores it, and alone only while its place in the query
// stays: an edit of an ordering column re-runs the query.
TEST_F(DatasetTest, PostedAndRefreshedRowsReadBackWhatIsStored) {
  auto q = studentRows(1);
  ASSERT_TRUE(q->locate("FachKrz", Value("D")));
  q->edit();
  q->setValue("AbiturFach", Value("3"));
  conn->execute("update ABP_SchuelerFaecher set Bemerkungen='fremd' where FachKrz='D' and Schueler_ID=1");
  q->post();
  // The string "3" is read back as an integer, which shows the row is re-read from the file after
  // the post.
  EXPECT_TRUE(q->value("AbiturFach").isInt()) << "stored as a number in a number column";
  // The concurrent write is visible after the post because of that re-read.
  EXPECT_EQ(q->asString("Bemerkungen"), "fremd");
  EXPECT_EQ(q->asString("Bezeichnung"), "Deutsch") << "looked-up columns stay";

  q->edit();
  // Aufgabenfeld is an ordering column. Setting it to 9 moves D behind M, so the post re-runs the
  // query instead of re-reading one row.
  q->setValue("Aufgabenfeld", Value(9));
  q->post();
  EXPECT_EQ(q->asString("FachKrz"), "D") << "returns to the posted row";
  q->first();
  EXPECT_EQ(q->asString("FachKrz"), "M") << "the query ran again in its new order";

  const Value mathId = q->value("ID");
  const std::uint64_t mathStamp = q->rowStamp();
  conn->execute("update ABP_SchuelerFaecher set Bemerkungen='neu' where FachKrz='M' and Schueler_ID=1");
  // The cursor moves to the last row, D, before the M row is refreshed by key.
  q->last();
  const std::uint64_t germanStamp = q->rowStamp();
  // The row is named by its key, not by the cursor position, so the cursor stays on D.
  q->refreshRow(mathId);
  EXPECT_EQ(q->asString("FachKrz"), "D") << "the cursor stays where it was";
  EXPECT_EQ(q->rowStamp(), germanStamp) << "a row not read again keeps its stamp";
  q->first();
  EXPECT_EQ(q->asString("Bemerkungen"), "neu");
  EXPECT_NE(q->rowStamp(), mathStamp) << "the row read again has a new stamp";
  const std::uint64_t refreshed = q->rowStamp();
  // A requery gives even an unchanged row a new stamp.
  q->requery();
  EXPECT_NE(q->rowStamp(), refreshed);
}

// A second dataset of the same query takes a posted row over instead of reading it again; one of
// another student's rows cannot.
TEST_F(DatasetTest, APostedRowIsTakenOverByADatasetOfTheSameQuery) {
  // grid and check run the same query for student 1. other runs it for student 2.
  auto grid = studentRows(1), check = studentRows(1), other = studentRows(2);
  ASSERT_TRUE(check->locate("FachKrz", Value("M")));
  const std::uint64_t before = check->rowStamp();
  ASSERT_TRUE(grid->locate("FachKrz", Value("D")));
  grid->edit();
  grid->setValue("Kursart_Q1", Value("LK"));
  const Value key = grid->value("ID");
  // A filter that hides the posted row makes another row current in the grid; the key still
  // names the posted row, and no other row is taken over in its place.
  grid->onFilterRecord = [](const Dataset& r) { return r.asString("FachKrz") != "D"; };
  grid->post();
  ASSERT_NE(grid->asString("FachKrz"), "D");
  // Student 2's dataset does not contain that row, so it refuses the take-over.
  EXPECT_FALSE(other->takeRow(*grid, key));
  // A key that no row has is refused.
  EXPECT_FALSE(check->takeRow(*grid, Value(999999)));
  ASSERT_TRUE(check->takeRow(*grid, key));
  EXPECT_EQ(check->asString("FachKrz"), "M") << "the cursor stays where it was";
  // check's cursor and the stamp of its current row M are untouched by taking over the D row.
  EXPECT_EQ(check->rowStamp(), before);
  ASSERT_TRUE(check->locate("FachKrz", Value("D")));
  EXPECT_EQ(check->asString("Kursart_Q1"), "LK");
  // The joined Bezeichnung comes along with the taken row.
  EXPECT_EQ(check->asString("Bezeichnung"), "Deutsch");
  EXPECT_NE(check->rowStamp(), grid->rowStamp()) << "a reading of its own";
}

TEST_F(DatasetTest, EventsAndRefusedPost) {
  auto q = studentRows(1);
  std::vector<std::string> seen;
  q->afterEdit = [&](Dataset&) { seen.push_back("afterEdit"); };
  // The handler itself sets Kursart_Q2. No handler is registered for that column, so the cascade
  // adds no entry to seen.
  q->setFieldChangeHandler("Kursart_Q1", [&](Dataset& d) {
    seen.push_back("change " + d.asString("Kursart_Q1"));
    d.setValue("Kursart_Q2", d.value("Kursart_Q1"));  // a cascade inside the handler
  });
  bool refuse = true;
  q->beforePost = [&](Dataset&) {
    seen.push_back("beforePost");
    // Throwing PostAborted from beforePost is the way to refuse a save.
    if (refuse) throw PostAborted();
  };
  q->afterPost = [&](Dataset&) { seen.push_back("afterPost"); };

  ASSERT_TRUE(q->locate("FachKrz", Value("D")));
  q->edit();
  q->setValue("Kursart_Q1", Value("LK"));
  EXPECT_THROW(q->post(), PostAborted);
  EXPECT_EQ(q->state(), Dataset::State::Edit) << "a refused save keeps the row in edit state";
  // ID 1 is the D row edited here. Nothing was written, so its Kursart_Q1 reads empty.
  EXPECT_TRUE(scalar("select Kursart_Q1 from ABP_SchuelerFaecher where ID=1").empty());
  refuse = false;
  q->post();
  EXPECT_EQ(scalar("select Kursart_Q1 || Kursart_Q2 from ABP_SchuelerFaecher where ID=1"), "LKLK");
  // beforePost appears twice, once for each post. The change handler ran only once, for the single
  // setValue.
  EXPECT_EQ(seen, (std::vector<std::string>{"afterEdit", "change LK", "beforePost", "beforePost", "afterPost"}));

  // A column made read-only refuses setValue even in edit state.
  q->setReadOnly("Kursart_E1", true);
  q->edit();
  EXPECT_THROW(q->setValue("Kursart_E1", Value("M")), std::logic_error);
  // cancel drops the edit, so E1 keeps the stored "S".
  q->cancel();
  EXPECT_EQ(q->asString("Kursart_E1"), "S");
}

TEST_F(DatasetTest, InsertWithNewRecordHandlerCalcFieldsAndFilter) {
  auto q = studentRows(1);
  // onNewRecord runs inside insert and supplies the key and the student, which the new row needs
  // before it can be posted.
  q->onNewRecord = [](Dataset& d) {
    d.setValue("ID", Value(100));
    d.setValue("Schueler_ID", Value(1));
  };
  q->insert();
  q->setValue("Fach_ID", Value(2));
  q->setValue("FachKrz", Value("E"));
  q->post();
  EXPECT_EQ(scalar("select FachKrz from ABP_SchuelerFaecher where ID=100"), "E");
  // After the post the new E row joins the query, giving 3 rows, and the cursor stands on it.
  EXPECT_EQ(q->recordCount(), 3);
  EXPECT_EQ(q->asInt("ID"), 100);

  Dataset calc(*conn);
  calc.setSql("select * from ABP_SchuelerFaecher where Schueler_ID=:SID");
  // The parameter name is given without the colon here and still binds, as the count of 3 below
  // shows.
  calc.setParam("SID", 1);
  // The calculated field is declared before open, so that every row gets it.
  calc.addCalculatedField("Belegt");
  // The filter reads Belegt, so the calculation must run before each row is filtered.
  calc.onCalcFields = [](Dataset& d) { d.setValue("Belegt", Value(d.isNull("Kursart_E1") ? "nein" : "ja")); };
  bool onlyTaken = false;
  calc.onFilterRecord = [&](const Dataset& d) { return !onlyTaken || d.asString("Belegt") == "ja"; };
  calc.open();
  // onlyTaken is still false, so all 3 rows pass.
  EXPECT_EQ(calc.recordCount(), 3);
  onlyTaken = true;
  calc.refilter();
  // The inserted E row has no Kursart_E1, so it gets "nein" and is dropped, leaving D and M.
  EXPECT_EQ(calc.recordCount(), 2);
  for (calc.first(); !calc.eof(); calc.next()) EXPECT_EQ(calc.asString("Belegt"), "ja");
}
