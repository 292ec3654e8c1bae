/*
 * Parses the options shared by the commands that work on one student of a planning file, and opens
 * such a file through the same main controller the window uses. ParseFileArgs fills a FileArgs.
 * CliSession::Open then reads that file, or a private copy of it, and lets an optional refusal
 * inspect the data module. Only after that does it pick the student and load it. The constructor
 * builds the data module over the prompter, clock and env, then builds the main controller on top
 * of it. The destructor closes the data module before any member is destroyed.
 */
#include "app/cli/CliSession.h"

#include <iostream>

#include "app/cli/CliCommands.h"
#include "output/SendBackPackage.h"

namespace kesta::cli {

namespace {

// Each box the scripted prompter shows is printed to stderr as its text alone, which keeps prompts
// apart from what the commands write to stdout.
void printBox(const ScriptedPrompter::Shown& s) { std::cerr << s.text << "\n"; }

}  // namespace

// Walks the arguments once. The first argument that is empty or does not start with '-' becomes
// the file. Every later unmatched argument lands in rest, in order, and that includes a second
// file name. With allowScope false, '--scope' goes to rest, and its value becomes the file if none
// is set yet, else it also goes to rest.
bool ParseFileArgs(const std::vector<std::string>& args, FileArgs& out, bool allowScope, std::string& usage) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it; false when the option is
    // the last argument.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--student") {
      // Only digits are accepted, so "--student 42" gives 42 while "--student -3" or an empty
      // value is refused.
      if (!value(v) || v.find_first_not_of("0123456789") != std::string::npos || v.empty()) {
        usage = "--student erwartet eine Schüler-ID";
        return false;
      }
      out.student = std::stoll(v);
    } else if (a == "--scope" && allowScope) {
      // Exactly these three spellings pass; "e1" is refused.
      if (!value(v) || (v != "E1" && v != "E2" && v != "G")) {
        usage = "--scope erwartet E1, E2 oder G";
        return false;
      }
      out.scope = v;
    } else if (a == "--json") {
      out.json = true;
    } else if (out.file.empty() && (a.empty() || a[0] != '-')) {
      out.file = a;
    } else {
      out.rest.push_back(a);
    }
  }
  // A file is required even when every option parsed.
  if (out.file.empty()) {
    usage = "keine Datei angegeben";
    return false;
  }
  return true;
}

// main is declared after dm, so it is destroyed first and never outlives the data module it was
// built on.
CliSession::CliSession(platform::Env& env, bool editor) : env(env), editor_(editor) {
  prompter.echo = printBox;
  dm = std::make_unique<TDM>(prompter, clock, env);
  dm->conABP.setSoleEditor(editor);
  main = std::make_unique<MainController>(*dm, katalog);
  // The footer uses the user's decimal separator; every other number keeps the C form.
  main->Checks().decimalSeparator = platform::UserDecimalSeparator();
}

CliSession::~CliSession() {
  // The connection lets go of the copy before it is removed.
  if (dm) dm->Close();
}

// Returns an exit code at the first failing step, in this order: opening the file, the caller's
// refusal, no student, an unknown or unchosen student, no subject offer. Only when all pass is the
// student loaded and nullopt returned.
std::optional<int> CliSession::Open(const FileArgs& args, const std::optional<std::string>& scope,
                                    const Refusal& refuse) {
  std::string file = args.file;
  // A package is a returned file: reading it must not unpack it in place.
  const bool exists = platform::FileExists(file) && !platform::IsFolder(file);
  // readOnly counts both the file's own write permission and its folder's. A missing file or a
  // folder is neither read-only nor packed, and goes to OpenFile as named.
  const bool readOnly = exists && (!env.IsWritable(file) || !env.FolderWritable(file));
  const bool packed = exists && LooksLikePackage(file);
  // An editor never reads through a copy: it opens the file itself even when it is read-only or
  // packed.
  if (!editor_ && (readOnly || packed)) {
    readCopy = std::make_unique<platform::TempFile>(env, platform::TempFolder() + "/kesta-read");
    env.CopyFile(file, readCopy->path());
    env.MakePrivate(readCopy->path());
    std::cerr << "Hinweis: Die Datei \"" << file << "\" "
              << (packed ? "ist ein Rücksendepaket; gelesen wird eine entpackte Kopie, die Datei bleibt unverändert.\n"
                         : "ist schreibgeschützt; gelesen wird eine Kopie, in der Datei wird nichts gespeichert.\n");
    // From here on the session opens the copy; args.file still names the user's file.
    file = readCopy->path();
  }
  if (!main->OpenFile(file)) return kFileRefused;
  TDM& d = *dm;
  // The refusal sees the opened file before any student is located, so it can stop on conditions
  // of the whole file.
  if (refuse)
    if (auto code = refuse(d)) return code;
  if (d.qrySchueler.recordCount() == 0) {
    std::cerr << "kesta-cli: Die Datei enthält keinen Schüler.\n";
    return kFileRefused;
  }
  // A file with a single student needs no --student. With two or more students and no ID, every
  // student's ID, name, first name and class is listed on stderr and the call fails with
  // kBadInput.
  if (args.student) {
    if (!d.LocateStudent(*args.student)) {
      std::cerr << "kesta-cli: Schüler-ID " << *args.student << " gibt es in dieser Datei nicht.\n";
      return kBadInput;
    }
  } else if (d.qrySchueler.recordCount() > 1) {
    std::cerr << "kesta-cli: Die Datei enthält mehrere Schüler; bitte mit --student ID einen wählen:\n";
    std::cerr << "ID\tName\tVorname\tKlasse\n";
    for (d.qrySchueler.first(); !d.qrySchueler.eof(); d.qrySchueler.next())
      std::cerr << d.qrySchueler.asInt("ID") << "\t" << d.Student("Name") << "\t" << d.Student("Vorname") << "\t"
                << d.Student("Klasse") << "\n";
    return kBadInput;
  }
  // Checked after the student is chosen, so a wrong or missing student is reported first.
  if (d.qryFaecher.recordCount() == 0) {
    std::cerr << "kesta-cli: Die Datei enthält kein Fächerangebot.\n";
    return kFileRefused;
  }
  main->LoadStudent(scope);
  return std::nullopt;
}

}  // namespace kesta::cli
