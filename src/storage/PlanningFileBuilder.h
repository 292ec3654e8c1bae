#pragma once
#include <stdexcept>
#include <string>

#include "storage/Platform.h"

namespace kesta {

// Bad input for a planning-file description: the message names the place in the input.
class BuildError : public std::runtime_error {
 public:
  explicit BuildError(const std::string& message) : std::runtime_error(message) {}
};

// Folder of the built-in sample schools: $KESTA_DATA_DIR/schools, else the installed data.
std::string SchoolDataDir();

// Builds a planning file from a JSON description (base school, version, legacy schema, table
// rows merged over the base, students with plan, rows and language sequence). The file is
// written under a temporary name and renamed to outFile only when everything succeeded;
// on any error no file is left behind. Throws BuildError for bad input and DbError for
// failures of the engine. The file is written through env.
void BuildPlanningFile(const std::string& descriptionJson, const std::string& outFile,
                       platform::Env& env = platform::Env::Default());

}  // namespace kesta
