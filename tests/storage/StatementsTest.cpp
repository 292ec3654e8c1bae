/*
 * Checks how SQL text is built and how desktop-database SQL is translated into the form the
 * planning file runs. SqlFormat fills %s only with quoted strings, identifiers or NULL, and %d
 * with integers. TranslateSql rewrites #date# literals, aliased deletes and column types, and
 * leaves quoted text alone. The last two tests build a planning file from kFile, which holds one
 * student with three subject rows and one language-sequence row, and check what translated
 * statements do to it.
 */
#include <gtest/gtest.h>

#include "storage/Dataset.h"
#include "storage/SqlText.h"
#include "storage/SqlTranslator.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// One student with ID 1: plan rows for D and M, a row for F holding Sprachenfolge 2 and
// FS_BeginnJg 1, and one sequence entry for E. The tests below count and query these rows.
const char* const kFile = R"({"base":"gy-g9","students":[
  {"ID":1,"Name":"Alt","Vorname":"Ann","plan":{"D":"S S S S S M 1","M":"S S LK LK LK LK 2"},
   "rows":{"F":{"Sprachenfolge":"2","FS_BeginnJg":"1"}},
   "sequence":[{"FachKrz":"E","StatistikKrz":"E5","Reihenfolge":"1","JahrgangVon":5,"AbschnittVon":1}]}]})";

}  // namespace

// A single quote inside the text is doubled, and the whole is wrapped in quotes. Passing an int to
// %s, a quoted string to %d, or fewer arguments than placeholders throws logic_error. An
// identifier with anything beyond a plain name throws invalid_argument.
TEST(SqlText, QuotesAndFormats) {
  EXPECT_EQ(QuotedStr("O'Brien").text(), "'O''Brien'");
  EXPECT_EQ(QuotedStr("").text(), "''");
  EXPECT_EQ(SqlFormat("update T set A=%s where ID=%d and B=%s", QuotedStr("x'y"), 42, SqlNull()),
            "update T set A='x''y' where ID=42 and B=NULL");
  EXPECT_EQ(SqlFormat("select Max(%s) as MaxID from %s;", SqlIdent("ID"), SqlIdent("ABP_Faecher")),
            "select Max(ID) as MaxID from ABP_Faecher;");
  EXPECT_THROW(SqlFormat("a=%s", 5), std::logic_error);
  EXPECT_THROW(SqlFormat("a=%d", QuotedStr("5")), std::logic_error);
  EXPECT_THROW(SqlFormat("a=%s and b=%s", QuotedStr("5")), std::logic_error);
  EXPECT_THROW(SqlIdent("ID; drop table x"), std::invalid_argument);
}

// A #...# literal becomes a quoted timestamp with colons, and a date alone gains 00:00:00. The
// alias of a delete target is dropped and its uses are replaced by the table name. STRING and MEMO
// columns become case-insensitive text. Text inside quotes, such as '#2013-02-20#' or 'SF.x', is
// left as it is.
TEST(SqlTranslator, RewritesDesktopDatabaseForms) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"update ABP_Schueler set Zeitstempel=#2013-02-20 14.05.33# where ID=1",
       "update ABP_Schueler set Zeitstempel='2013-02-20 14:05:33' where ID=1"},
      {"update X set D=#2013-02-20#, T='#2013-02-20#'", "update X set D='2013-02-20 00:00:00', T='#2013-02-20#'"},
      {"delete from ABP_SchuelerFaecher SF where not exists (select S.ID from ABP_Schueler S where S.ID=SF.Schueler_ID)",
       "delete from ABP_SchuelerFaecher where not exists (select S.ID from ABP_Schueler S where "
       "S.ID=ABP_SchuelerFaecher.Schueler_ID)"},
      {"delete from ABP_Lehrer", "delete from ABP_Lehrer"},
      {"delete from ABP_Lehrer where Name='SF.x'", "delete from ABP_Lehrer where Name='SF.x'"},
      {"ALTER TABLE ABP_SchuelerFaecherSicherung ADD COLUMN FachKrz STRING(20)",
       "ALTER TABLE ABP_SchuelerFaecherSicherung ADD COLUMN FachKrz VARCHAR(20) COLLATE NOCASE"},
      {"ALTER TABLE ABP_Schuldaten ADD COLUMN MailText MEMO",
       "ALTER TABLE ABP_Schuldaten ADD COLUMN MailText TEXT COLLATE NOCASE"},
      {"update ABP_Schueler set Name='a, b' where ID=1", "update ABP_Schueler set Name='a, b' where ID=1"},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateSql(c.in), c.out) << c.in;
}

// Every statement text the program runs as it stands, against a real planning file.
TEST(SqlTranslator, ProgramStatementsRunOnARealFile) {
  TempDir dir;
  auto c = OpenPlanningFile(MakePlanningFile(dir.path(), "s.kst", kFile));
  const char* const statements[] = {
      "update ABP_SchuelerFaecher set AbiturFach=Null where AbiturFach=0",
      "update ABP_SchuelerFaecher set FS_BeginnJg='10' where FS_BeginnJg='1'",
      "select * from ABP_Version",
      "create table ABP_SchuelerFaecherSicherung2 (ID integer )",
      "delete from ABP_SchuelerFaecher SF where not exists (select S.ID from ABP_Schueler S where S.ID=SF.Schueler_ID)",
      "delete from ABP_SchuelerSprachenfolge SF where not exists (select S.ID from ABP_Schueler S where S.ID=SF.Schueler_ID)",
      "update ABP_Schuldaten set FS_NurMitSF='N'",
      "update ABP_SchuelerFaecher set Kursart_E1=null where Kursart_E1=' '",
      "update ABP_Schuldaten set Schulnr='Kesta1'",
      "update ABP_Schuldaten set AenderungenErlauben='123456'",
      "delete from ABP_SchuelerFaecher where Schueler_ID<>1",
      "delete from ABP_SchuelerFaecherSicherung",
      "update ABP_SchuelerFaecher set Punkte_E1=null, Punkte_E2=null, Punkte_Q1=null, Punkte_Q2=null, Punkte_Q3=null, Punkte_Q4=null",
      "select Max(ID) as MaxID from ABP_Faecher;",
      "delete from ABP_SchuelerFehlerMeldungen where Schueler_ID=1",
      "insert into ABP_SchuelerFehlerMeldungen (Schueler_ID, Fehlercode, Fehlertext, Fehlergruppe, Sortierung) values "
      "(1,'D_1','Deutsch muss in EF.1 schriftlich belegt werden','B',100)",
      "insert into ABP_SchuelerFehlerMeldungen (Schueler_ID, Fehlercode, Fehlertext) values (1,'MEHRFACH','x')",
      "select count(ID) as Anzahl from ABP_SchuelerFaecher where Schueler_ID=1 and Sprachenfolge in ('N','P')",
      "update ABP_SchuelerFaecher set AbiPruefErgebnis=null, MdlPflichtPruefung='?', MdlPruefErgebnis=null, "
      "Markiert_Q1=null, Markiert_Q2=null, Markiert_Q3=null, Markiert_Q4=null where Schueler_ID=1",
      "update ABP_Schueler set Zeitstempel=#2013-02-20 14.05.33# where ID=1",
      "update ABP_Schueler set AnzK_E1=10, PruefPhase='G' where ID=1",
      "update ABP_Schueler set AnzK_Summe='34', AnzS_Summe='102,5' where ID=1",
      "select distinct StatistikKrz from ABP_Faecher",
      "update ABP_SchuelerFaecher set FachKrz='D',Sortierung=11 where Fach_ID=1",
      "update ABP_SchuelerFaecherSicherung set FachKrz='D',Sortierung=11 where Fach_ID=1",
      "update ABP_SchuelerFaecher SF, ABP_Fachgruppen FG, ABP_Faecher F set SF.Aufgabenfeld=FG.Aufgabenfeld, "
      "SF.Fachgruppe=FG.FachgruppeKrz where FG.Fach=F.StatistikKrz and F.ID=SF.Fach_ID and SF.Fach_ID=1",
      "update ABP_NichtMoeglAbiFachKombi set Fach1_Krz='D' where Fach1_ID=1",
      "update ABP_NichtMoeglAbiFachKombi set Fach2_Krz='D' where Fach2_ID=1",
      "select * from ABP_NichtMoeglAbiFachKombi\r\nwhere Typ='-'\r\norder by Fach1_Krz",
      "update ABP_SchuelerFaecher set FS_BeginnJg='6', Sprachenfolge='2' where Schueler_ID=1 and FachKrz='F'",
      "delete from ABP_SchuelerSprachenfolge where Schueler_ID=1 and FachKrz='E'",
      "delete from ABP_Lehrer",
  };
  for (const char* s : statements) {
    // rfind at position 0 tests for a leading lowercase select. Such text is opened as a Dataset,
    // and every other statement is executed.
    if (std::string(s).rfind("select", 0) == 0) {
      Dataset q(*c);
      q.setSql(s);
      EXPECT_NO_THROW(q.open()) << s;
    } else {
      EXPECT_NO_THROW(c->execute(s)) << s;
    }
  }
  // The #...# timestamp written above is stored with colons. FS_BeginnJg of F went from 1 to 10
  // and then to 6, and Sprachenfolge to 2, so the concatenation gives 62. The only sequence row,
  // for E, was deleted.
  EXPECT_EQ(Scalar(*c, "select Zeitstempel from ABP_Schueler where ID=1"), "2013-02-20 14:05:33");
  EXPECT_EQ(Scalar(*c, "select FS_BeginnJg || Sprachenfolge from ABP_SchuelerFaecher where FachKrz='F'"), "62");
  EXPECT_EQ(Scalar(*c, "select count(*) from ABP_SchuelerSprachenfolge"), "0");
}

TEST(SqlTranslator, MultiTableUpdateAndAliasDeleteHaveTheirEffect) {
  TempDir dir;
  auto c = OpenPlanningFile(MakePlanningFile(dir.path(), "s.kst", kFile));
  // Marks every subject row with XX and 99, so that a row the joined update misses stays
  // recognisable.
  c->execute("update ABP_SchuelerFaecher set Fachgruppe='XX', Aufgabenfeld=99");
  c->execute("update ABP_Fachgruppen set Aufgabenfeld=42 where Fach='D'");
  c->execute(
      "update ABP_SchuelerFaecher SF, ABP_Fachgruppen FG, ABP_Faecher F set SF.Aufgabenfeld=FG.Aufgabenfeld, "
      "SF.Fachgruppe=FG.FachgruppeKrz where FG.Fach=F.StatistikKrz and F.ID=SF.Fach_ID and SF.Fach_ID=1");
  // Only the row with Fach_ID=1 took the group's code and the 42 set above. The M row keeps the
  // marker.
  EXPECT_EQ(Scalar(*c, "select Fachgruppe || '/' || Aufgabenfeld from ABP_SchuelerFaecher where Fach_ID=1"), "D/42");
  EXPECT_EQ(Scalar(*c, "select Fachgruppe || '/' || Aufgabenfeld from ABP_SchuelerFaecher where FachKrz='M'"), "XX/99");

  // Schueler_ID 77 has no student, so the aliased delete must remove this row while the three rows
  // of student 1 remain.
  c->execute("insert into ABP_SchuelerFaecher (ID, Schueler_ID, Fach_ID) values (500, 77, 1)");
  c->execute(
      "delete from ABP_SchuelerFaecher SF where not exists (select S.ID from ABP_Schueler S where S.ID=SF.Schueler_ID)");
  EXPECT_EQ(Scalar(*c, "select count(*) from ABP_SchuelerFaecher where ID=500"), "0");
  EXPECT_EQ(Scalar(*c, "select count(*) from ABP_SchuelerFaecher"), "3");
}
