/*
 * Tests the storage Connection and its connection strings. This covers parsing and building the
 * strings, refusing wrong files or passwords, share modes across processes, nested transactions,
 * the cache of prepared statements, per-table write counts, exports, and fault injection through a
 * platform Env. The helper emptyFile makes a planning file holding only a version, and count reads
 * the first column of a one-row query as an integer.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/Dataset.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"
#include "support/FileHeldInChild.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

std::string emptyFile(const TempDir& dir) {
  return MakePlanningFile(dir.path(), "empty.kst", R"({"version":"20130220"})");
}

long long count(Connection& c, const std::string& sql) {
  Dataset q(c);
  q.setSql(sql);
  q.open();
  // Only the first row is read, so callers pass queries such as count(*) that return exactly one
  // value.
  return q.value(q.fieldNames().front()).asInt();
}

}  // namespace

// Key names match regardless of case, and a missing password parses as empty. As the second case
// shows, a value may contain semicolons: the data source runs to the next known key and the
// password takes the rest of the string.
TEST(ConnectionString, ParsesFileAndPassword) {
  const struct {
    const char* text;
    const char* file;
    const char* password;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b.kst;Persist Security Info=False;Jet OLEDB:Database Password=KWTrmE+D",
       "/a/b.kst", "KWTrmE+D"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x;y.kst;Jet OLEDB:Database Password=p;w=1", "/x;y.kst", "p;w=1"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/c.kst", "/c.kst", ""},
      {"provider=x;data source=/d.kst;jet oledb:database password=q", "/d.kst", "q"},
  };
  for (const auto& c : cases) {
    ConnectionSettings s = ParseConnectionString(c.text);
    EXPECT_EQ(s.dataSource, c.file) << c.text;
    EXPECT_EQ(s.password, c.password) << c.text;
  }
  EXPECT_EQ(
      PlanningConnectionString("/f.kst", "pw"),
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/f.kst;Persist Security Info=False;Jet OLEDB:Database Password=pw");
  // Without a password, the compaction string carries only the provider and the data source.
  EXPECT_EQ(CompactionConnectionString("/f.kst", ""), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/f.kst");
}

TEST(Connection, RefusesWhatIsNotAPlanningFileOfThisPassword) {
  TempDir dir;
  std::string good = emptyFile(dir);
  std::ofstream(dir.file("text.kst")) << "hello, this is no database at all";
  std::ofstream(dir.file("empty-bytes.kst")).close();

  struct Case {
    std::string file, password;
  };
  // Three refusals: a valid file with the wrong password, a file that is no database, and a file
  // that does not exist.
  for (const Case& c : {Case{good, "wrong"}, Case{dir.file("text.kst"), kPlanningPassword},
                        Case{dir.file("missing.kst"), kPlanningPassword}}) {
    Connection conn;
    conn.setConnectionString(PlanningConnectionString(c.file, c.password));
    EXPECT_THROW(conn.open(), DbError) << c.file << " / " << c.password;
    // A failed open must leave the connection closed.
    EXPECT_FALSE(conn.isOpen());
  }
  // The encrypted file is unreadable without the key.
  Connection plain;
  plain.setConnectionString(PlanningConnectionString(good, ""));
  EXPECT_THROW(plain.open(), DbError);
}

TEST(Connection, ExclusiveOpenFailsWhileAnotherProcessHoldsTheFile) {
  TempDir dir;
  std::string file = emptyFile(dir);
  // Another process holds the file open in shared mode, so this process is only one of two
  // openers.
  FileHeldInChild other(file, ShareMode::Shared);
  ASSERT_TRUE(other.held());

  EXPECT_NO_THROW(OpenPlanningFile(file, ShareMode::Shared));
  EXPECT_THROW(OpenPlanningFile(file, ShareMode::Exclusive), DbError);

  other.release();
  EXPECT_NO_THROW(OpenPlanningFile(file, ShareMode::Exclusive));

  // And the other way round: an exclusive holder keeps shared openers out.
  auto exclusive = OpenPlanningFile(file, ShareMode::Exclusive);
  // The forked child reports the result through its exit code: 0 means its shared open was
  // refused. _exit ends the child without running the test framework's cleanup a second time.
  pid_t second = fork();
  if (second == 0) {
    try {
      OpenPlanningFile(file, ShareMode::Shared);
      _exit(1);
    } catch (const DbError&) {
      _exit(0);
    }
  }
  int status = 0;
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Connection, NestedTransactionRollsBackOnlyItsOwnPart) {
  TempDir dir;
  auto c = OpenPlanningFile(emptyFile(dir));
  c->beginTransaction();
  c->execute("insert into ABP_Lehrer (Name) values ('A')");
  // InTransaction inside the open outer transaction undoes only the insert of 'B' when the bad
  // statement throws. After the commit, only 'A' is left.
  EXPECT_THROW(InTransaction(*c,
                             [&] {
                               c->execute("insert into ABP_Lehrer (Name) values ('B')");
                               c->execute("insert into NoSuchTable values (1)");
                             }),
               DbError);
  c->commit();
  EXPECT_EQ(count(*c, "select count(*) from ABP_Lehrer"), 1);

  c->beginTransaction();
  c->execute("insert into ABP_Lehrer (Name) values ('C')");
  // Rolling back the outermost transaction discards 'C', so the count stays at 1.
  c->rollback();
  EXPECT_EQ(count(*c, "select count(*) from ABP_Lehrer"), 1);
}

// More statement texts than the connection keeps prepared: the evicted ones are prepared again
// and every statement still binds its own values; a refused text is not kept.
TEST(Connection, KeptStatementsStayCorrectPastTheirBound) {
  TempDir dir;
  auto c = OpenPlanningFile(emptyFile(dir));
  // The literal number makes each of the 100 texts distinct, and the second round reuses or
  // re-prepares them, giving 200 rows.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 100; ++i)
      c->executeWith("insert into ABP_Lehrer (Name, Kennwort) values (?, " + std::to_string(i) + ")",
                     {Value("L" + std::to_string(i))});
  EXPECT_EQ(count(*c, "select count(*) from ABP_Lehrer"), 200);
  // Every row's Name matches its own Kennwort, so no statement was bound with another statement's
  // values.
  EXPECT_EQ(count(*c, "select count(*) from ABP_Lehrer where Name = 'L' || Kennwort"), 200);
  EXPECT_THROW(c->executeWith("insert into NoSuchTable values (?)", {Value(1)}), DbError);
  // The same failing text throws again, because a refused statement is not kept for reuse.
  EXPECT_THROW(c->executeWith("insert into NoSuchTable values (?)", {Value(1)}), DbError);
}

// Kept rows trust this count: it must move with every write to the table and every rollback,
// and stay put for reads and for other tables.
TEST(Connection, CountsWritesToATableAndRollbacks) {
  TempDir dir;
  auto c = OpenPlanningFile(emptyFile(dir));
  std::uint64_t seen = c->writeCount("ABP_Lehrer");
  // Reports whether the count for ABP_Lehrer changed since the last call, and remembers the new
  // value.
  auto moved = [&] {
    const std::uint64_t now = c->writeCount("ABP_Lehrer");
    const bool changed = now != seen;
    seen = now;
    return changed;
  };
  const struct {
    const char* what;
    std::function<void()> step;
    bool moves;
  } steps[] = {
      {"insert", [&] { c->execute("insert into ABP_Lehrer (Name) values ('A')"); }, true},
      {"update", [&] { c->executeWith("update ABP_Lehrer set Name=?", {Value("B")}); }, true},
      {"read", [&] { count(*c, "select count(*) from ABP_Lehrer"); }, false},
      {"other table", [&] { c->execute("insert into ABP_Schuldaten (Schulnr) values ('1')"); }, false},
      {"no row matched", [&] { c->execute("update ABP_Lehrer set Name='C' where Name='none'"); }, false},
      {"savepoint rolled back",
       [&] {
         c->beginTransaction();
         c->beginTransaction();
         // The count is re-read after both begins, so only the savepoint rollback itself can make
         // it move.
         seen = c->writeCount("ABP_Lehrer");
         c->rollback();
         c->commit();
       },
       true},
      {"transaction rolled back",
       [&] {
         c->beginTransaction();
         seen = c->writeCount("ABP_Lehrer");
         c->rollback();
       },
       true},
      {"delete", [&] { c->execute("delete from ABP_Lehrer where Name='B'"); }, true},
  };
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(moved(), s.moves) << s.what;
  }
}

TEST(Connection, ExportWritesAKeyedCopy) {
  TempDir dir;
  auto c = OpenPlanningFile(emptyFile(dir));
  // The doubled quote stores O'Neil. The leading zero of '05' must survive as text in the copy.
  c->execute("insert into ABP_Lehrer (Name, Kennwort) values ('O''Neil', '05')");
  c->exportTo(dir.file("copy.kst"), kPlanningPassword);
  // Exporting onto a file that already exists is refused.
  EXPECT_THROW(c->exportTo(dir.file("copy.kst"), kPlanningPassword), DbError);
  c->close();
  auto copy = OpenPlanningFile(dir.file("copy.kst"));
  Dataset q(*copy);
  q.setSql("select * from ABP_Lehrer");
  q.open();
  EXPECT_EQ(q.asString("Name"), "O'Neil");
  EXPECT_EQ(q.value("Kennwort"), Value("05"));
}

// Faults reach only the connections opened with the env that plans them: a full disk of one env
// refuses its connection's write, while a connection of another faulty env and one of the real
// system in the same process write as usual, each counted against its own disk.
TEST(Connection, FaultsReachOnlyTheConnectionsOpenedWithTheirEnv) {
  TempDir dir;
  // The first field is the room the disk may still grow by; this env has none.
  platform::FaultyEnv fullDisk({0, nullptr});
  // 4 MiB of room, large enough for the 100,000-byte blob plus the engine's own pages.
  constexpr long long kRoom = 1 << 22;
  platform::FaultyEnv roomy({kRoom, nullptr});
  struct Opened {
    const char* name;
    platform::Env& env;
    bool refused;
  } cases[] = {
      {"full.kst", fullDisk, true}, {"roomy.kst", roomy, false}, {"real.kst", platform::Env::Default(), false}};
  for (const Opened& o : cases) {
    Connection c(o.env);
    c.setConnectionString(
        PlanningConnectionString(MakePlanningFile(dir.path(), o.name, R"({"version":"20130220"})"), kPlanningPassword));
    c.open();
    try {
      c.execute("create table Grow (Bytes blob); insert into Grow values (zeroblob(100000))");
      EXPECT_FALSE(o.refused) << o.name;
      EXPECT_EQ(count(c, "select count(*) from Grow"), 1) << o.name;
    } catch (const DbError& e) {
      EXPECT_TRUE(o.refused) << o.name << ": " << e.what();
      // The refusal must be recognisable as a full disk, not just as some database error.
      EXPECT_TRUE(IsDiskFull(e)) << o.name << ": " << e.what();
    }
  }
  EXPECT_EQ(fullDisk.plan().growthLeft, 0);
  // The roomy env lost more than the blob's bytes, which shows its own connection's writes were
  // charged against its disk.
  EXPECT_LT(roomy.plan().growthLeft, kRoom - 100000) << "the engine's pages of its connection came off its own disk";
}
