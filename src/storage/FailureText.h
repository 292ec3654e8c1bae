#pragma once
#include <exception>
#include <string>

namespace kesta {

// Turns a failure while working on a planning file into what the student reads: one German
// sentence naming the file and what went wrong, one saying what to do, and, where the engine or
// the system gave its own text, that text on a line of its own. Knows the engine's errors
// (DbError), the system's (std::system_error, std::filesystem::filesystem_error) and treats
// anything else as an unexpected error. An error thrown with std::throw_with_nested gives its own
// sentence first and the explanation of the error inside it after that.
std::string FailureText(const std::exception& error, const std::string& fileName);

// The error box of a file that could not be opened or loaded: "Fehler beim Öffnen der Datei
// \"<file>\": " followed by FailureText, which then names the file no more ("Die Datei gibt es nicht").
std::string OpenFailureText(const std::exception& error, const std::string& fileName);
// The same for a reason already in words.
std::string OpenFailureText(const std::string& why, const std::string& fileName);

}  // namespace kesta
