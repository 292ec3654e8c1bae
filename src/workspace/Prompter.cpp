/*
 * Plays back a script for the scripted prompter. Every call is first recorded in shown and passed
 * to echo, then the front entry of the matching queue is taken off. An empty queue gives Cancel or
 * nothing.
 */
#include "workspace/Prompter.h"

namespace kesta {

void ScriptedPrompter::record(const char* kind, const std::string& text) {
  shown.push_back({kind, text});
  if (echo) echo(shown.back());
}

Prompter::Answer ScriptedPrompter::next(const std::string& text) {
  record("confirm", text);
  // An empty answers queue gives Cancel, which confirmYesNo reads as No.
  if (answers.empty()) return Answer::Cancel;
  Answer a = answers.front();
  answers.erase(answers.begin());
  return a;
}

std::optional<std::string> ScriptedPrompter::chooseFile(const std::string& title, const std::string&) {
  record("choose-file", title);
  if (files.empty()) return std::nullopt;
  auto f = files.front();
  files.erase(files.begin());
  return f;
}

std::optional<long long> ScriptedPrompter::chooseStudent(const std::vector<StudentChoice>&) {
  record("choose-student", "Schüler-Auswahl");
  if (students.empty()) return std::nullopt;
  auto s = students.front();
  students.erase(students.begin());
  return s;
}

}  // namespace kesta
