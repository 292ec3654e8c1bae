#pragma once
#include <exception>
#include <string>

#include "storage/Platform.h"

namespace kesta {

// Turns a failure while working on a planning file into what the student reads: one German
// sentence naming the file and what went wrong, one saying what to do, and, where the engine or
// the system gave its own text, that text on a line of its own. Knows the engine's errors
// (DbError), the system's (std::system_error, std::filesystem::filesystem_error) and treats
// anything else as an unexpected error. An error thrown with std::throw_with_nested gives its own
// sentence first and the explanation of the error inside it after that. Whether the file or its
// folder is read-only is asked of env, the one the failed work was done with.
std::string FailureText(const std::exception& error, const std::string& fileName,
                        platform::Env& env = platform::Env::Default());

// The error box of a file that could not be opened or loaded: "Fehler beim Öffnen der Datei
// \"<file>\": " followed by FailureText, which then names the file no more ("Die Datei gibt es nicht").
std::string OpenFailureText(const std::exception& error, const std::string& fileName,
                            platform::Env& env = platform::Env::Default());
// The same for a reason already in words.
std::string OpenFailureText(const std::string& why, const std::string& fileName);

// The failure is a full disk (the system's ENOSPC or the engine's "disk full").
bool IsDiskFull(const std::exception& error);

// The message of an output file (a class file, a report, a PDF) that could not be written: one
// German sentence naming the file and the cause, one saying truthfully what is on the disk
// now (the earlier file of that name unchanged, or no file), one saying what to do, and the
// system's own text on a line of its own. existedBefore tells whether a file of that name was
// there before the command started.
std::string OutputFailureText(const std::exception& error, const std::string& fileName, bool existedBefore);

}  // namespace kesta
