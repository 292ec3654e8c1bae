/*
 * Test helpers that build planning files, open and query them, read and write whole files and
 * folders, and run the command-line program in a child shell. Each query helper opens its own
 * Dataset on a given Connection and reads only the first row. runProgram captures output in a
 * temporary folder and turns the shell status into an exit code, or into minus a signal number.
 */
#include "support/PlanningFiles.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/ConnectionString.h"
#include "storage/Dataset.h"
#include "storage/PlanningFileBuilder.h"
#include "storage/Vocabulary.h"
#include "support/TempDir.h"

namespace kesta::test {

std::string MakePlanningFile(const std::string& dir, const std::string& name, const std::string& descriptionJson) {
  std::string path = dir + "/" + name;
  BuildPlanningFile(descriptionJson, path);
  return path;
}

std::string SchoolFile(const std::string& base) {
  return std::string(KESTA_TEST_DATA_DIR) + "/../../data/schools/" + base + ".json";
}

// The mode is set before open, so the share mode applies to this opening.
std::unique_ptr<Connection> OpenPlanningFile(const std::string& path, ShareMode mode) {
  auto c = std::make_unique<Connection>();
  c->setConnectionString(PlanningConnectionString(path, kPlanningPassword));
  c->setMode(mode);
  c->open();
  return c;
}

std::string Scalar(Connection& c, const std::string& sql) {
  Dataset q(c);
  q.setSql(sql);
  q.open();
  return q.eof() ? "<none>" : q.value(q.fieldNames().front()).asString();
}

// Reads the first row for the subject. The six half-year Kursart columns become a blank-separated
// list with - for an empty value, and a non-null AbiturFach is appended.
std::string PlanNotation(Connection& c, const std::string& fachKrz) {
  Dataset q(c);
  q.setSql("select * from ABP_SchuelerFaecher where FachKrz=:F");
  q.setParam(":F", Value(fachKrz));
  q.open();
  std::string out;
  for (int n = 1; n <= 6; ++n) {
    const std::string k = q.asString(vocab::HalfYearColumn("Kursart_", n));
    out += (n > 1 ? " " : "") + (k.empty() ? std::string("-") : k);
  }
  return q.isNull("AbiturFach") ? out : out + " " + q.asString("AbiturFach");
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> bytes;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    bytes[e.path().string()] = FileBytes(e.path().string());
  return bytes;
}

std::set<std::string> FileNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Each single quote closes the quoted text, adds an escaped quote and reopens it: a'b becomes
// 'a'\''b'.
std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

namespace {
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

namespace {

int runProgram(const std::string& program, const std::string& arguments, std::string* out, std::string* err) {
  TempDir capture;
  // exec, so that a signal ends the program itself and its status reaches us unchanged.
  std::string command =
      "exec " + program + " " + arguments + " >" + capture.file("out") + " 2>" + capture.file("err") + " </dev/null";
  int status = std::system(command.c_str());
  if (out) *out = slurp(capture.file("out"));
  if (err) *err = slurp(capture.file("err"));
  // A shell reports a signal as 128 plus its number, so 137 gives -9.
  if (WIFEXITED(status) && WEXITSTATUS(status) > 128) return -(WEXITSTATUS(status) - 128);
  // Otherwise this gives the exit status, minus the signal number when the program was killed
  // directly, and -1 for any other end.
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

}  // namespace

int RunCli(const std::string& arguments, std::string* out, std::string* err) {
  return runProgram(KESTA_CLI_PATH, arguments, out, err);
}

int RunFaultyCli(const std::string& faults, const std::string& arguments, std::string* out, std::string* err) {
  // The fault plan reaches the program through the KESTA_FAULTS environment variable, quoted so
  // that it stays one word.
  return runProgram("env KESTA_FAULTS=" + ShellQuote(faults) + " " + std::string(KESTA_FAULTY_CLI_PATH), arguments, out,
                    err);
}

}  // namespace kesta::test
