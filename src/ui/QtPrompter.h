#pragma once
#include <QPointer>
#include <QWidget>

#include "workspace/Prompter.h"

namespace kesta {

// The program's boxes as Qt dialogs. Like a message-box wrapper that tests answer in advance:
// while a prepared prompter is installed, no dialog opens and every box goes to it instead.
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}

  // The window the dialogs are centred on.
  void setParentWidget(QWidget* parent) { parent_ = parent; }
  // Installs prepared answers (null removes them); the prompter is not owned.
  void answerWith(Prompter* prepared) { prepared_ = prepared; }

  void error(const std::string& text) override;
  void warning(const std::string& text) override;
  void information(const std::string& text) override;
  bool confirmYesNo(const std::string& text) override;
  Answer confirmYesNoCancel(const std::string& text) override;
  // The filter is written "description|pattern|…".
  std::optional<std::string> chooseFile(const std::string& title, const std::string& filter) override;
  std::optional<long long> chooseStudent(const std::vector<StudentChoice>& students) override;

 private:
  QPointer<QWidget> parent_;
  Prompter* prepared_ = nullptr;
};

// The file-dialog filter Qt expects for a "description|pattern|…" filter.
QString QtFileFilter(const std::string& filter);

}  // namespace kesta
