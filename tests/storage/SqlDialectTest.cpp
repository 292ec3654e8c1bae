/*
 * Checks the per-format SQL helpers: recognising a database format from a connection string,
 * mapping portable column types, building ALTER TABLE statements, writing date literals and
 * allocating keys. The last two tests build a planning file in a temporary folder and open it
 * through the test support, so AddColumn and NextKey act on real tables.
 */
#include <gtest/gtest.h>

#include "storage/ConnectionString.h"
#include "storage/Dataset.h"
#include "storage/SqlDialect.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

// Provider names match without regard to case, as the lowercase Jet string shows. A provider
// outside the three recognised ones expects MYSQL, and so does an empty string.
TEST(SqlDialect, DetectsTheFormatOfAConnectionString) {
  const struct {
    const char* cs;
    const char* format;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.kst;Persist Security Info=False;Jet OLEDB:Database Password=x",
       "MSACCESS"},
      {"provider=microsoft.jet.oledb.4.0;data source=b", "MSACCESS"},
      {"Provider=SQLOLEDB;Data Source=srv", "MSSQL"},
      {"Provider=SQLNCLI10;Server=x", "MSSQL"},
      {"Provider=IBOLEDB;Data Source=x", "FIREBIRD"},
      {"Provider=OraOLEDB.Oracle;Data Source=x", "MYSQL"},
      {"", "MYSQL"},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectDatabaseFormat(c.cs), c.format) << c.cs;
}

// Type names match in any case, and the size carries over, so CHAR(20) becomes VARCHAR2(20).
// NUMERIC loses its precision except on ORACLE. A type with no mapping, such as STRING(2) on
// MSACCESS, comes back unchanged.
TEST(SqlDialect, MapsPortableColumnTypes) {
  const struct {
    const char* format;
    const char* type;
    const char* mapped;
  } cases[] = {
      {"MSACCESS", "char(1)", "VARCHAR(1)"},
      {"ORACLE", "CHAR(20)", "VARCHAR2(20)"},
      {"MSSQL", "NUMERIC(5,2)", "FLOAT"},
      {"MSACCESS", "NUMERIC", "FLOAT"},
      {"ORACLE", "NUMERIC(5,2)", "NUMERIC(5,2)"},
      {"MSACCESS", "STRING(2)", "STRING(2)"},
      {"MSACCESS", "BLOB", "OLEOBJECT"},
      {"FIREBIRD", "BLOB", "BLOB SUB_TYPE 0 SEGMENT SIZE 80"},
      {"MYSQL", "autoinc", "BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY"},
      {"MSSQL", "AUTOINC", "BIGINT NOT NULL IDENTITY"},
      {"ORACLE", "BIGINT", "NUMERIC(20,0)"},
      {"MSACCESS", "BIGINT", "INTEGER"},
      {"MSSQL", "DATE", "SMALLDATETIME"},
      {"MYSQL", "DATE", "DATETIME"},
      {"MSACCESS", "DATE", "DATE"},
      {"FIREBIRD", "MEMO", "BLOB SUB_TYPE 1 SEGMENT SIZE 80"},
      {"ORACLE", "MEMO", "CLOB"},
      {"MSACCESS", "MEMO", "MEMO"},
      {"ORACLE", "INTEGER", "NUMERIC(10,0)"},
      {"MSACCESS", "INTEGER", "INTEGER"},
      {"MSACCESS", "VARCHAR(8)", "VARCHAR(8)"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapColumnType(c.format, c.type), c.mapped) << c.format << " " << c.type;
}

// Only MSACCESS writes ADD COLUMN, and only ORACLE wraps the column in parentheses. The type is
// mapped as in the test above, so CHAR(6) gives VARCHAR(6). A format with no statement gives an
// empty string.
TEST(SqlDialect, BuildsAddColumnStatementsForEveryFormat) {
  EXPECT_EQ(AddColumnStatement("MSACCESS", "T", "C", "CHAR(6)"), "ALTER TABLE T ADD COLUMN C VARCHAR(6)");
  EXPECT_EQ(AddColumnStatement("MSSQL", "T", "C", "MEMO"), "ALTER TABLE T ADD C TEXT");
  EXPECT_EQ(AddColumnStatement("FIREBIRD", "T", "C", "INTEGER"), "ALTER TABLE T ADD C INTEGER");
  EXPECT_EQ(AddColumnStatement("MYSQL", "T", "C", "DATE"), "ALTER TABLE T ADD C DATETIME");
  EXPECT_EQ(AddColumnStatement("ORACLE", "T", "C", "CHAR(2)"), "ALTER TABLE T ADD (C VARCHAR2(2))");
  EXPECT_EQ(AddColumnStatement("DBASE", "T", "C", "CHAR(2)"), "");
}

TEST(SqlDialect, AddColumnReportsWhetherTheColumnWasAddedNow) {
  TempDir dir;
  auto c = OpenPlanningFile(MakePlanningFile(dir.path(), "a.kst", R"({"students":[{"Name":"A","Vorname":"B"}]})"));
  c->beginTransaction();  // an enclosing action survives the failing add
  // Name already exists in ABP_Schueler, so this call reports false. The open transaction must
  // stay usable for the adds that follow.
  EXPECT_FALSE(AddColumn(*c, "MSACCESS", "ABP_Schueler", "Name", "CHAR(50)"));
  EXPECT_TRUE(AddColumn(*c, "MSACCESS", "ABP_Schueler", "Extra6", "CHAR(6)"));
  EXPECT_TRUE(AddColumn(*c, "MSACCESS", "ABP_Schueler", "Extra1", "CHAR(1)"));
  EXPECT_TRUE(AddColumn(*c, "DBASE", "ABP_Schueler", "Extra2", "CHAR(1)"));
  c->commit();
  // Extra1 was declared CHAR(1) but is given two characters, which the checks below expect to be
  // kept whole.
  c->execute("update ABP_Schueler set Extra6='', Extra1='05'");
  Dataset q(*c);
  q.setSql("select Name, Extra6, Extra1 from ABP_Schueler");
  q.open();
  EXPECT_EQ(q.asString("Name"), "A");
  EXPECT_TRUE(q.value("Extra6").isText()) << "empty strings are stored as such";
  EXPECT_EQ(q.value("Extra1"), Value("05")) << "text affinity keeps leading zeros";
}

// MSACCESS and MSSQL leave out the time at midnight. MSACCESS separates the time with dots inside
// #...#, and MSSQL writes the date without dashes.
TEST(SqlDialect, FormatsDateLiterals) {
  const DateTime midnight{2013, 2, 20, 0, 0, 0};
  const DateTime afternoon{2013, 2, 20, 14, 5, 33};
  EXPECT_EQ(FormatDateLiteral("MSACCESS", midnight), "#2013-02-20#");
  EXPECT_EQ(FormatDateLiteral("MSACCESS", afternoon), "#2013-02-20 14.05.33#");
  EXPECT_EQ(FormatDateLiteral("MSSQL", midnight), "'20130220'");
  EXPECT_EQ(FormatDateLiteral("MSSQL", afternoon), "'20130220 14:05:33'");
  EXPECT_EQ(FormatDateLiteral("ORACLE", afternoon), "'2013-02-20 14:05:33'");
  EXPECT_EQ(FormatDateLiteral("MYSQL", midnight), "'2013-02-20'");
}

// The file holds one student with ID 41. The empty ABP_SchuelerFaecher gives 1, and ABP_Schueler
// gives 41 + 1 = 42.
TEST(SqlDialect, NextKeyIsMaximumPlusOne) {
  TempDir dir;
  auto c =
      OpenPlanningFile(MakePlanningFile(dir.path(), "k.kst", R"({"students":[{"ID":41,"Name":"A","Vorname":"B"}]})"));
  EXPECT_EQ(NextKey(*c, "ABP_SchuelerFaecher", "ID"), 1);
  EXPECT_EQ(NextKey(*c, "ABP_Schueler", "ID"), 42);
  EXPECT_EQ(KeyAllocator::instance().format(), "MSACCESS");
}
