#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "storage/Connection.h"

namespace kesta::test {

// Builds a planning file from a JSON description (the make-file format) and returns its path.
std::string MakePlanningFile(const std::string& dir, const std::string& name, const std::string& descriptionJson);

// The school description of a make-file base, e.g. "gy-g9", as the class-file command reads it.
std::string SchoolFile(const std::string& base);

// Opens a planning file with the fixed password in the given mode.
std::unique_ptr<Connection> OpenPlanningFile(const std::string& path, ShareMode mode = ShareMode::Shared);

// Runs kesta-cli with the arguments (shell-quoted here) and returns its exit code; stdout and
// stderr are captured into the given strings when not null.
int RunCli(const std::string& arguments, std::string* out = nullptr, std::string* err = nullptr);

// Runs kesta-cli under the fault plan `faults` (see tests/tools/FaultyCli.cpp) like RunCli;
// a program ended by a signal gives minus the signal's number (-9 for a kill).
int RunFaultyCli(const std::string& faults, const std::string& arguments, std::string* out = nullptr,
                 std::string* err = nullptr);

// The first column of the first row of a query, "<none>" when it has no row.
std::string Scalar(Connection& c, const std::string& sql);

// A subject's row in plan notation: six course types ("-" = none) and the Abitur number, if any,
// e.g. "S S LK LK LK LK 1". The file holds one student.
std::string PlanNotation(Connection& c, const std::string& fachKrz);

// The whole content of a file ("" when it cannot be read).
std::string FileBytes(const std::string& path);

// Writes the bytes as the whole file and returns its path.
std::string WriteFile(const std::string& path, const std::string& bytes);

// Every file of a folder, by its path, with its content.
std::map<std::string, std::string> FolderBytes(const std::string& folder);

// The names of the entries of a folder.
std::set<std::string> FileNames(const std::string& folder);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& s);

}  // namespace kesta::test
