#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/KestaMessenger.h"
#include "control/MainController.h"
#include "storage/Platform.h"
#include "workspace/DataModule.h"
#include "workspace/Prompter.h"

namespace kesta::cli {

// Arguments shared by the commands that work on one student of a planning file.
struct FileArgs {
  std::string file;
  std::optional<long long> student;
  std::optional<std::string> scope;
  bool json = false;
  std::vector<std::string> rest;  // arguments no common option took, in order
};

// Parses FILE [--student ID] [--scope E1|E2|G] [--json]; false with a message on stderr.
bool ParseFileArgs(const std::vector<std::string>& args, FileArgs& out, bool allowScope, std::string& usage);

// A planning file opened as the window opens it, with every box printed to stderr. A class
// file is never reduced: the student is named with --student.
class CliSession {
 public:
  // An editing session (act) must have the file alone: it waits for and is refused by another
  // session that holds it; a reading one (check, print, abitur) shares it.
  // Files are written through env, which must outlive the session.
  explicit CliSession(platform::Env& env, bool editor = false);
  ~CliSession();
  // Opens the file and loads the student; returns the exit code when that failed, else nothing.
  // The check runs with the given scope, else with the scope the student's rows suggest.
  // refuse, when given, looks at the opened file before a student is chosen or loaded and
  // returns an exit code to stop with.
  using Refusal = std::function<std::optional<int>(TDM&)>;
  std::optional<int> Open(const FileArgs& args, const std::optional<std::string>& scope = std::nullopt,
                          const Refusal& refuse = nullptr);

  platform::Env& env;
  ScriptedPrompter prompter;
  // A reading session works on a private copy of a file it may not write (the checks store
  // their results); the copy goes when the session ends.
  std::unique_ptr<platform::TempFile> readCopy;
  Clock clock;
  TKestaMessenger katalog;
  std::unique_ptr<TDM> dm;
  std::unique_ptr<MainController> main;

 private:
  bool editor_;
};

}  // namespace kesta::cli
