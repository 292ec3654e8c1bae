#pragma once
#include <string>
#include <vector>

namespace kesta::cli {

// Exit codes of kesta-cli.
constexpr int kOk = 0;
constexpr int kFileRefused = 1;  // the file could not be opened or was refused
constexpr int kBadInput = 2;     // wrong arguments or bad input

// Runs the command line's arguments (without the program's name): the command and its
// arguments; returns the exit code.
int RunCommandLine(const std::vector<std::string>& args);

// Each command gets the arguments after its name and returns the exit code.
int MakeFile(const std::vector<std::string>& args);
int Check(const std::vector<std::string>& args);
int Act(const std::vector<std::string>& args);
int Print(const std::vector<std::string>& args);
int Pack(const std::vector<std::string>& args);
int Unpack(const std::vector<std::string>& args);
int Abitur(const std::vector<std::string>& args);
int Suggest(const std::vector<std::string>& args);
int ClassFile(const std::vector<std::string>& args);
int Collect(const std::vector<std::string>& args);

}  // namespace kesta::cli
