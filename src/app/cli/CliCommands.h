#pragma once
#include <string>
#include <vector>

#include "storage/Platform.h"

namespace kesta::cli {

// Exit codes of kesta-cli.
constexpr int kOk = 0;
constexpr int kFileRefused = 1;  // the file could not be opened or was refused
constexpr int kBadInput = 2;     // wrong arguments or bad input

// Runs the command line's arguments (without the program's name): the command and its
// arguments; returns the exit code. Every file is written through env.
int RunCommandLine(const std::vector<std::string>& args, platform::Env& env = platform::Env::Default());

// Each command gets the arguments after its name and the env to write through, and returns the
// exit code.
int MakeFile(const std::vector<std::string>& args, platform::Env& env);
int Check(const std::vector<std::string>& args, platform::Env& env);
int Act(const std::vector<std::string>& args, platform::Env& env);
int Print(const std::vector<std::string>& args, platform::Env& env);
int Pack(const std::vector<std::string>& args, platform::Env& env);
int Unpack(const std::vector<std::string>& args, platform::Env& env);
int Abitur(const std::vector<std::string>& args, platform::Env& env);
int Suggest(const std::vector<std::string>& args, platform::Env& env);
int ClassFile(const std::vector<std::string>& args, platform::Env& env);
int Collect(const std::vector<std::string>& args, platform::Env& env);

}  // namespace kesta::cli
