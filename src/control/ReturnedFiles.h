#pragma once
#include <functional>
#include <string>
#include <vector>

#include "control/YearGroup.h"
#include "output/CollectReport.h"
#include "storage/Platform.h"

namespace kesta {

// The planning files named by the arguments: a file as given, a folder by its "*.kst" files
// (sorted by name, not descending into sub-folders). Throws std::runtime_error (German) for a
// folder that cannot be listed.
std::vector<std::string> ListReturnedFiles(const std::vector<std::string>& arguments);

// Reads one returned planning file without changing it: a copy in a temporary folder is
// unpacked when packed, opened as the program opens it (upgrade and normalisation happen to
// the copy), its student loaded and checked as `kesta-cli check` does, and then read. A file
// that cannot be read comes back with the reason; nothing is thrown.
ReturnedFile ReadReturnedFile(const std::string& path, bool withForm, platform::Env& env = platform::Env::Default());

// ReadReturnedFile for every file, several at a time in worker processes; the results come in
// the order of the files. progress(done, count) is called after each file. The copies and the
// workers' folder are written through env.
std::vector<ReturnedFile> CollectReturnedFiles(const std::vector<std::string>& files, bool withForms,
                                               const std::function<void(size_t, size_t)>& progress = {},
                                               platform::Env& env = platform::Env::Default());

// Reads the year group from a class file made by `class-file` (a copy of it, like the returned
// files). Throws std::runtime_error with the German reason when it cannot be read.
Roster ReadRoster(const std::string& classFile, platform::Env& env = platform::Env::Default());

}  // namespace kesta
