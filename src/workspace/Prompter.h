#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kesta {

// Every box and question the program shows goes through this interface: the desktop program
// answers with real dialogs, the command line and the tests with a script.
class Prompter {
 public:
  enum class Answer { Yes, No, Cancel };

  struct StudentChoice {
    long long id;
    std::string name, firstName, className;
  };

  virtual ~Prompter() = default;
  virtual void error(const std::string& text) = 0;
  virtual void warning(const std::string& text) = 0;
  virtual void information(const std::string& text) = 0;
  virtual bool confirmYesNo(const std::string& text) = 0;
  virtual Answer confirmYesNoCancel(const std::string& text) = 0;
  // A file to open; nothing when cancelled.
  virtual std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) = 0;
  // One of the students ("Schüler-Auswahl"); nothing when cancelled or nothing was selected.
  virtual std::optional<long long> chooseStudent(const std::vector<StudentChoice>& students) = 0;
};

// Answers from a prepared script and records every box that was shown. Questions without a
// prepared answer get the cautious one (No / Cancel / nothing chosen).
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    std::string kind;  // "error", "warning", "information", "confirm"
    std::string text;
  };

  std::vector<Shown> shown;
  std::vector<Answer> answers;                     // consumed front to back by the confirm calls
  std::vector<std::optional<std::string>> files;   // consumed by chooseFile
  std::vector<std::optional<long long>> students;  // consumed by chooseStudent
  // Called for every box as it is shown (the command line prints them).
  void (*echo)(const Shown&) = nullptr;

  void error(const std::string& text) override { record("error", text); }
  void warning(const std::string& text) override { record("warning", text); }
  void information(const std::string& text) override { record("information", text); }
  bool confirmYesNo(const std::string& text) override { return next(text) == Answer::Yes; }
  Answer confirmYesNoCancel(const std::string& text) override { return next(text); }
  std::optional<std::string> chooseFile(const std::string& title, const std::string&) override;
  std::optional<long long> chooseStudent(const std::vector<StudentChoice>&) override;

 private:
  void record(const char* kind, const std::string& text);
  Answer next(const std::string& text);
};

}  // namespace kesta
