/*
 * Hands every argument after the program name to RunCommandLine; its result is the exit code.
 */
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"

int main(int argc, char** argv) { return kesta::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc)); }
