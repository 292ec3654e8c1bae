/*
 * Checks that FailureText turns each kind of storage or system failure into a German message for a
 * given planning file. Each case is thrown again from an exception_ptr and caught as
 * std::exception, so FailureText sees only the base reference while the dynamic type and any error
 * code still decide the sentence. Every message must contain the expected German phrase, the file
 * path in double quotes, and the exception's own what() text in parentheses on a line of its own.
 * A second test covers SQLITE_CANTOPEN, where a read-only folder and a missing file both show up
 * as the same engine error. The platform::Env passed in is what tells the two apart.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <system_error>

#include "storage/DbError.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"
#include "support/TempDir.h"

using namespace kesta;

// Every failure a student can meet reads as German, names the file, says what to do, and keeps
// the engine's own text on a line of its own.
TEST(FailureText, EachFailureGetsItsGermanSentence) {
  kesta::test::TempDir dir;
  const std::string file = dir.file("Plan.kst");
  // Each case pairs a label for failure output, the error to throw, and a phrase the German text
  // must contain.
  const struct {
    const char* name;
    std::exception_ptr error;
    const char* german;
  } cases[] = {
      {"disk full", std::make_exception_ptr(DbError("database or disk is full", SQLITE_FULL)), "kein Platz mehr frei"},
      {"no space (system)", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "write")),
       "kein Platz mehr frei"},
      {"read-only file", std::make_exception_ptr(DbError("attempt to write a readonly database", SQLITE_READONLY)),
       "ist schreibgeschützt"},
      {"replaced while open",
       std::make_exception_ptr(DbError("attempt to write a readonly database", SQLITE_READONLY_DBMOVED)),
       "ersetzt oder verschoben"},
      {"wrong key", std::make_exception_ptr(DbError("file is not a database", SQLITE_NOTADB)),
       "keine Kesta-Planungsdatei oder mit einem anderen Kennwort"},
      {"missing file", std::make_exception_ptr(DbError("unable to open database file", SQLITE_CANTOPEN)),
       "gibt es nicht (mehr)"},
      {"in use by Kesta", std::make_exception_ptr(DbError("held", DbError::kInUse)), "ist in Kesta geöffnet"},
      {"busy", std::make_exception_ptr(DbError("database is locked", SQLITE_BUSY)), "anderen Programm bearbeitet"},
      {"missing aliased column", std::make_exception_ptr(DbError("no such column: F.NurMuendlich", SQLITE_ERROR)),
       "beschädigt: es fehlt die Spalte „NurMuendlich“"},
      {"missing field", std::make_exception_ptr(DbError("Feld 'Zulassung' nicht gefunden", DbError::kMissingField)),
       "es fehlt die Spalte „Zulassung“"},
      {"missing table", std::make_exception_ptr(DbError("no such table: ABP_SchuelerFehlermeldungen", SQLITE_ERROR)),
       "es fehlt die Tabelle „ABP_SchuelerFehlermeldungen“"},
      {"view instead of table",
       std::make_exception_ptr(DbError("cannot modify ABP_Faecher because it is a view", SQLITE_ERROR)),
       "die Tabelle „ABP_Faecher“ (an ihrer Stelle steht eine Sicht)"},
      {"corrupt", std::make_exception_ptr(DbError("database disk image is malformed", SQLITE_CORRUPT)),
       "ist beschädigt und lässt sich nicht lesen"},
      {"disk error", std::make_exception_ptr(DbError("disk I/O error", SQLITE_IOERR_FSYNC)),
       "hat der Datenträger einen Fehler gemeldet"},
      {"anything else", std::make_exception_ptr(std::runtime_error("boom")), "unerwarteter Fehler"},
  };
  // The "missing aliased column" case expects "NurMuendlich" without the "F." prefix found in the
  // engine message.
  for (const auto& c : cases) {
    try {
      // Throwing again restores the exception's dynamic type, which FailureText needs.
      std::rethrow_exception(c.error);
    } catch (const std::exception& e) {
      const std::string text = FailureText(e, file);
      EXPECT_NE(text.find(c.german), std::string::npos) << c.name << ": " << text;
      EXPECT_NE(text.find("\"" + file + "\""), std::string::npos) << c.name << ": " << text;
      // The engine text must follow a newline, inside parentheses.
      EXPECT_NE(text.find("\n(" + std::string(e.what()) + ")"), std::string::npos) << c.name << ": " << text;
    }
  }
}

// The engine cannot create its journal: a read-only folder, told apart from a missing file.
TEST(FailureText, CannotOpenTellsAReadOnlyFolderFromAMissingFile) {
  kesta::test::TempDir dir;
  const std::string file = dir.file("Plan.kst");
  const DbError cannotOpen("unable to open database file", SQLITE_CANTOPEN);
  // With the default environment, a CANTOPEN error reads as a missing file.
  EXPECT_NE(FailureText(cannotOpen, file).find("gibt es nicht"), std::string::npos);
  // rfind(..., 0) == 0 is a starts-with check on the opening prefix.
  EXPECT_EQ(OpenFailureText(cannotOpen, file).rfind("Fehler beim Öffnen der Datei \"" + file + "\": ", 0), 0u);

  // The file now exists, so "missing" no longer fits the CANTOPEN error.
  platform::Env::Default().CreatePrivateFile(file);
  // This env reports EACCES only for creating something in the temporary folder itself, and 0 for
  // every other operation.
  platform::FaultyEnv readOnlyFolder({-1, [&](platform::Op op, const std::string& path) {
                                        return op == platform::Op::Create && path == dir.path() ? EACCES : 0;
                                      }});
  EXPECT_NE(FailureText(cannotOpen, file, readOnlyFolder).find("Im Ordner der Datei"), std::string::npos);
  // The default env reports no such fault, so the folder sentence appears only when the env passed
  // in reports one.
  EXPECT_EQ(FailureText(cannotOpen, file).find("Im Ordner der Datei"), std::string::npos)
      << "only the env that says so";
}
