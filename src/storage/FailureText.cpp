/*
 * Turns an exception into a German message for the user that names the planning file. FailureText
 * first unwraps exceptions nested with std::throw_with_nested, then sorts the innermost one into a
 * Failure. A DbError goes through classifyEngine: the program's own codes and extended engine
 * codes first, then the primary code, then the engine's text. A std::system_error goes through
 * classifyErrno. Anything else is Unexpected. Both classifiers may ask the Env whether the file or
 * its folder can be written, so the result depends on the file system at the time of the call.
 * explain, OutputFailureText and OpenFailureText then phrase the Failure for reading, writing and
 * opening.
 */
#include "storage/FailureText.h"

#include <sqlite3.h>

#include <cerrno>
#include <exception>
#include <regex>
#include <system_error>

#include "storage/DbError.h"
#include "storage/Platform.h"

namespace kesta {

namespace {

// The kinds of failure that a message is chosen by; Unexpected is the answer for everything no
// rule below recognises.
enum class Failure {
  FileMissing,
  CannotOpen,
  ReadOnlyFile,
  ReadOnlyFolder,
  ReadOnlySomewhere,
  ReplacedMeanwhile,
  InUse,
  Busy,
  DiskFull,
  NotPlanningFile,
  Damaged,
  MissingPart,
  Disk,
  Aborted,
  NoFreeKey,
  Unexpected,
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The table or column a statement missed, as a German phrase; empty when the text names none.
std::string missingPart(const std::string& engineText) {
  // The patterns are compiled once, on the first call, and shared by every later call.
  static const std::regex column(R"(no such column: ([A-Za-z0-9_.]+))");
  static const std::regex table(R"(no such table: ([A-Za-z0-9_.]+))");
  static const std::regex named(R"(table ([A-Za-z0-9_]+) has no column named ([A-Za-z0-9_]+))");
  static const std::regex field(R"(Feld '([^']+)' nicht gefunden)");
  static const std::regex view(R"(cannot modify ([A-Za-z0-9_]+) because it is a view)");
  std::smatch m;
  // This form is checked first because it is the only one that gives both the table and the
  // column.
  if (std::regex_search(engineText, m, named))
    return "die Spalte „" + m[2].str() + "“ der Tabelle „" + m[1].str() + "“";
  if (std::regex_search(engineText, m, column)) {
    std::string name = m[1].str();
    // The statements name columns through a table alias ("F.NurMuendlich"); the column is what counts.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    return "die Spalte „" + name + "“";
  }
  if (std::regex_search(engineText, m, field)) return "die Spalte „" + m[1].str() + "“";
  if (std::regex_search(engineText, m, table)) return "die Tabelle „" + m[1].str() + "“";
  if (std::regex_search(engineText, m, view))
    return "die Tabelle „" + m[1].str() + "“ (an ihrer Stelle steht eine Sicht)";
  return {};
}

// Sorts the errno of a std::system_error; the permission cases ask the Env about the file and then
// its folder, so the most specific refusal wins.
Failure classifyErrno(int e, const std::string& fileName, platform::Env& env) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Failure::DiskFull;
    case ENOENT:
      // ENOENT for a file that exists means something else on the way could not be found, so it is
      // told as "cannot open" rather than "missing".
      return platform::FileExists(fileName) ? Failure::CannotOpen : Failure::FileMissing;
    case EROFS:
    case EACCES:
    case EPERM:
      if (platform::FileExists(fileName) && !env.IsWritable(fileName)) return Failure::ReadOnlyFile;
      if (!env.FolderWritable(fileName)) return Failure::ReadOnlyFolder;
      return Failure::ReadOnlySomewhere;
    // An operation that would block is read as the file being held elsewhere, the same Failure as
    // DbError::kInUse.
    case EWOULDBLOCK:
      return Failure::InUse;
    case EIO:
      return Failure::Disk;
    default:
      return Failure::Unexpected;
  }
}

// Exact codes must be matched before the low byte is taken. kTransactionLost is 0x10003, and its
// low byte 3 is SQLITE_PERM, so it would otherwise read as ReadOnlySomewhere.
// SQLITE_READONLY_DBMOVED also has SQLITE_READONLY as its low byte, so it would otherwise read as
// a read-only file.
Failure classifyEngine(const DbError& e, const std::string& fileName, platform::Env& env) {
  switch (e.code()) {
    case DbError::kInUse:
      return Failure::InUse;
    case DbError::kMissingField:
      return Failure::MissingPart;
    case DbError::kFileMissing:
      return Failure::FileMissing;
    case DbError::kTransactionLost:
      return Failure::Aborted;
    case DbError::kNoFreeKey:
      return Failure::NoFreeKey;
    case SQLITE_READONLY_DBMOVED:
      return Failure::ReplacedMeanwhile;
#ifdef SQLITE_READONLY_DIRECTORY
    // This case is compiled only where the engine's header defines the code; elsewhere the folder
    // case reaches the SQLITE_READONLY branch below through the primary code.
    case SQLITE_READONLY_DIRECTORY:
      return Failure::ReadOnlyFolder;
#endif
    default:
      break;
  }
  // The low byte of an extended result code is its primary code, so every variant of, for example,
  // SQLITE_IOERR lands on Disk.
  switch (e.code() & 0xff) {
    case SQLITE_READONLY:
      // When the folder can be written, the refusal is blamed on the file itself.
      return env.FolderWritable(fileName) ? Failure::ReadOnlyFile : Failure::ReadOnlyFolder;
    case SQLITE_CANTOPEN:
      if (!platform::FileExists(fileName)) return Failure::FileMissing;
      // The engine cannot create its journal beside the file.
      return env.FolderWritable(fileName) ? Failure::CannotOpen : Failure::ReadOnlyFolder;
    case SQLITE_PERM:
      return Failure::ReadOnlySomewhere;
    case SQLITE_FULL:
      return Failure::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure::Busy;
    case SQLITE_NOTADB:
      return Failure::NotPlanningFile;
    case SQLITE_CORRUPT:
      return Failure::Damaged;
    case SQLITE_IOERR:
      return Failure::Disk;
    default:
      break;
  }
  // Left only with a generic code: a statement that names a missing table or column makes the file
  // count as incomplete.
  if (!missingPart(e.what()).empty()) return Failure::MissingPart;
  // Errors of an attached database (the copy of a compaction) reach us with the generic code
  // and the engine's usual text.
  static const struct {
    const char* text;
    Failure failure;
  } kTexts[] = {
      {"database or disk is full", Failure::DiskFull},
      {"attempt to write a readonly database", Failure::ReadOnlySomewhere},
      {"database is locked", Failure::Busy},
      {"disk I/O error", Failure::Disk},
      {"file is not a database", Failure::NotPlanningFile},
      {"file is encrypted or is not a database", Failure::NotPlanningFile},
      {"database disk image is malformed", Failure::Damaged},
  };
  const std::string text = e.what();
  // A substring search over the table, in order, where the first match wins.
  for (const auto& t : kTexts)
    if (text.find(t.text) != std::string::npos) return t.failure;
  return Failure::Unexpected;
}

// Gives one message per Failure. engineText is used only to name the missing part, and Unexpected
// falls through to the general text after the switch.
std::string explain(Failure f, const std::string& file, const std::string& engineText) {
  const std::string q = quoted(file);
  switch (f) {
    case Failure::FileMissing:
      return "Die Datei " + q + " gibt es nicht (mehr). Bitte wählen Sie die Datei erneut aus.";
    case Failure::CannotOpen:
      return "Die Datei " + q + " lässt sich nicht öffnen. Bitte prüfen Sie, ob Sie die Datei lesen dürfen.";
    case Failure::ReadOnlyFile:
      return "Die Datei " + q +
             " ist schreibgeschützt; Kesta speichert jede Änderung sofort und kann sie daher "
             "nicht bearbeiten. Bitte heben Sie den Schreibschutz auf oder kopieren Sie die Datei in einen Ordner, "
             "in dem Sie schreiben dürfen.";
    case Failure::ReadOnlyFolder:
      return "Im Ordner der Datei " + q +
             " dürfen keine Dateien angelegt werden; Kesta braucht dort Platz für "
             "Hilfsdateien. Bitte kopieren Sie die Datei in einen Ordner, in dem Sie schreiben dürfen (zum Beispiel "
             "Ihren persönlichen Ordner).";
    case Failure::ReadOnlySomewhere:
      return "Die Datei " + q +
             " oder ihr Ordner ist schreibgeschützt. Bitte heben Sie den Schreibschutz auf oder "
             "kopieren Sie die Datei in einen Ordner, in dem Sie schreiben dürfen.";
    case Failure::ReplacedMeanwhile:
      return "Die Datei " + q +
             " wurde von einem anderen Programm ersetzt oder verschoben (zum Beispiel zum "
             "Versenden verpackt), während sie hier geöffnet war; die letzte Änderung wurde nicht gespeichert. Bitte "
             "öffnen Sie die Datei erneut.";
    case Failure::InUse:
      return "Die Datei " + q +
             " ist in Kesta geöffnet (in einem anderen Fenster oder Programm). Bitte schließen "
             "Sie sie dort und versuchen Sie es dann erneut.";
    case Failure::Busy:
      return "Die Datei " + q +
             " wird gerade von einem anderen Programm bearbeitet; die Änderung wurde nicht "
             "gespeichert. Bitte warten Sie einen Moment und versuchen Sie es dann erneut.";
    case Failure::DiskFull:
      return "Auf dem Datenträger der Datei " + q +
             " ist kein Platz mehr frei; die Änderung wurde nicht "
             "gespeichert und die Datei ist unverändert. Bitte schaffen Sie Platz (zum Beispiel durch Löschen nicht "
             "mehr benötigter Dateien) und versuchen Sie es dann erneut.";
    case Failure::NotPlanningFile:
      return "Die Datei " + q +
             " ist keine Kesta-Planungsdatei oder mit einem anderen Kennwort geschützt. Bitte "
             "lassen Sie sich von Ihrer Beratungslehrkraft die richtige Datei geben.";
    case Failure::Damaged:
      return "Die Planungsdatei " + q +
             " ist beschädigt und lässt sich nicht lesen. Bitte lassen Sie sich von "
             "Ihrer Beratungslehrkraft eine neue Datei geben.";
    case Failure::MissingPart: {
      const std::string part = missingPart(engineText);
      // When the engine's text names no table or column, the message says only that a part is
      // missing.
      return "Die Planungsdatei " + q + " ist beschädigt: es fehlt " + (part.empty() ? "ein Teil" : part) +
             ". Bitte lassen Sie sich von Ihrer Beratungslehrkraft eine neue Datei geben.";
    }
    case Failure::Disk:
      return "Beim Lesen oder Schreiben der Datei " + q +
             " hat der Datenträger einen Fehler gemeldet; die "
             "Änderung wurde nicht gespeichert. Bitte prüfen Sie den Datenträger (zum Beispiel den USB-Stick) und "
             "versuchen Sie es dann erneut.";
    case Failure::Aborted:
      return "Die Änderung an der Datei " + q +
             " wurde nach einem Fehler abgebrochen und nicht gespeichert. Bitte "
             "versuchen Sie es erneut.";
    case Failure::NoFreeKey:
      return "In der Planungsdatei " + q +
             " ist keine Nummer für einen neuen Eintrag mehr frei. Bitte lassen Sie "
             "sich von Ihrer Beratungslehrkraft eine neue Datei geben.";
    case Failure::Unexpected:
      break;
  }
  return "Bei der Arbeit mit der Datei " + q +
         " ist ein unerwarteter Fehler aufgetreten. Bitte versuchen Sie es "
         "erneut; hilft das nicht, wenden Sie sich an Ihre Beratungslehrkraft.";
}

}  // namespace

// Each nested layer adds its own what() on a line of its own, followed by the full explanation of
// its cause. For example, an error about saving over a DbError reads as the saving text, then the
// engine explanation, then the engine text in parentheses.
std::string FailureText(const std::exception& error, const std::string& fileName, platform::Env& env) {
  // An error thrown with std::throw_with_nested says what was being done; its cause explains why.
  try {
    // This rethrows only when error also derives from std::nested_exception and holds a cause;
    // otherwise it returns and the error is classified itself.
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    return std::string(error.what()) + "\n" + FailureText(cause, fileName, env);
  }
  Failure f = Failure::Unexpected;
  if (const auto* db = dynamic_cast<const DbError*>(&error)) {
    f = classifyEngine(*db, fileName, env);
  } else if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
    f = classifyErrno(sys->code().value(), fileName, env);
  }
  const std::string engineText = error.what();
  std::string text = explain(f, fileName, engineText);
  // The engine's raw text follows in parentheses so that it can be passed on; an exception with an
  // empty what() adds nothing.
  if (!engineText.empty()) text += "\n(" + engineText + ")";
  return text;
}

// Passes an empty file name, since the branches that yield DiskFull do not look at the name.
bool IsDiskFull(const std::exception& error) {
  // A full disk is told by the error alone; the file system is not asked.
  platform::Env& env = platform::Env::Default();
  if (const auto* db = dynamic_cast<const DbError*>(&error)) return classifyEngine(*db, "", env) == Failure::DiskFull;
  if (const auto* sys = dynamic_cast<const std::system_error*>(&error))
    return classifyErrno(sys->code().value(), "", env) == Failure::DiskFull;
  return false;
}

// Phrases a failure to write an output file as a cause and a request to retry. It folds the
// Failures into four groups, and existedBefore tells the user whether an earlier file of that name
// is still there.
std::string OutputFailureText(const std::exception& error, const std::string& fileName, bool existedBefore) {
  // Every kind of refused write reads the same here, so which of them it was is not asked of an env.
  platform::Env& env = platform::Env::Default();
  Failure f = Failure::Unexpected;
  if (const auto* db = dynamic_cast<const DbError*>(&error)) {
    f = classifyEngine(*db, fileName, env);
  } else if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
    f = classifyErrno(sys->code().value(), fileName, env);
  }
  const bool verified = dynamic_cast<const platform::VerifyError*>(&error) != nullptr;
  std::string cause, todo = "Bitte rufen Sie den Befehl dann erneut auf.";
  switch (f) {
    case Failure::DiskFull:
      cause = "auf dem Datenträger ist kein Platz mehr frei";
      todo =
          "Bitte schaffen Sie Platz (oder wählen Sie einen anderen Ordner) und rufen Sie den Befehl dann erneut auf.";
      break;
    case Failure::ReadOnlyFile:
    case Failure::ReadOnlyFolder:
    case Failure::ReadOnlySomewhere:
    // For a file being written, not finding or not opening it is told the same way as a refused
    // write.
    case Failure::CannotOpen:
    case Failure::FileMissing:
      cause = "in diesen Ordner darf nicht geschrieben werden, oder die Datei ist schreibgeschützt";
      todo = "Bitte wählen Sie einen Ordner, in dem Sie schreiben dürfen, und rufen Sie den Befehl dann erneut auf.";
      break;
    case Failure::InUse:
    // Busy is told like InUse, so the user is asked to close the file in the other window.
    case Failure::Busy:
      cause = "sie ist in Kesta geöffnet (in einem Fenster oder einem anderen Programm)";
      todo = "Bitte schließen Sie sie dort und rufen Sie den Befehl dann erneut auf.";
      break;
    case Failure::Disk:
      cause = "der Datenträger hat einen Fehler gemeldet";
      todo = "Bitte prüfen Sie den Datenträger und rufen Sie den Befehl dann erneut auf.";
      break;
    default:
      cause = verified ? "die geschriebene Datei war beim Nachlesen fehlerhaft (" + std::string(error.what()) + ")"
                       : "ein unerwarteter Fehler ist aufgetreten";
      break;
  }
  std::string text = "Die Datei " + quoted(fileName) + " konnte nicht geschrieben werden: " + cause + ". " +
                     (existedBefore ? "Die bisherige Datei dieses Namens ist unverändert. "
                                    : "Es wurde keine Datei dieses Namens angelegt. ") +
                     todo;
  if (!verified && *error.what()) text += "\n(" + std::string(error.what()) + ")";
  return text;
}

// Builds the full explanation first, then recasts it in the opening form.
std::string OpenFailureText(const std::exception& error, const std::string& fileName, platform::Env& env) {
  return OpenFailureText(FailureText(error, fileName, env), fileName);
}

std::string OpenFailureText(const std::string& why, const std::string& fileName) {
  // The file is named once, at the start: "Die Datei "…" gibt es nicht" becomes "Die Datei gibt es nicht".
  std::string text = why;
  const std::string named = " " + quoted(fileName);
  // Each " \"name\"" is erased, and the search goes on from the same place, since the text after
  // it has moved up. For example, with fileName a.kes, "Die Datei \"a.kes\" gibt es nicht" becomes
  // "Fehler beim Öffnen der Datei \"a.kes\": Die Datei gibt es nicht".
  for (size_t at = text.find(named); at != std::string::npos; at = text.find(named, at)) text.erase(at, named.size());
  return "Fehler beim Öffnen der Datei " + quoted(fileName) + ": " + text;
}

}  // namespace kesta
