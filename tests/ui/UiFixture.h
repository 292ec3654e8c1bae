#pragma once
#include <QTest>
#include <QtWidgets>
#include <memory>
#include <string>

#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"
#include "ui/CoursePlanGrid.h"
#include "ui/CoursePlanModel.h"
#include "ui/MainWindow.h"
#include "workspace/Prompter.h"

namespace kesta::test {

// A main window on a planning file built from a make-file description, with its boxes answered
// by a script and shown offscreen at a fixed size, in the verifying mode.
class WindowFixture : public ::testing::Test {
 protected:
  // Builds the file and runs the window's show handler on it; the window is shown when a file
  // is open. The window writes through env, which must outlive it.
  bool open(const std::string& description, const std::string& fileName = "plan.kst",
            platform::Env& env = platform::Env::Default()) {
    path = MakePlanningFile(dir.path(), fileName, description);
    window = std::make_unique<TFrm_AbiBeratung>(env);
    window->prompter().answerWith(&answers);
    // Every cache of the click path is compared with the file after each action.
    window->controller().verifyCaches = true;
    window->resize(1400, 900);
    const bool opened = window->start(path);
    if (opened) {
      window->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    return opened;
  }

  CoursePlanModel& model() { return *window->model; }
  CoursePlanGrid& grid() { return *window->grdSF; }

  int rowOf(const std::string& fach) {
    for (int r = 0; r < model().rowCount(); ++r)
      if (model().fachKrz(r) == fach) return r;
    ADD_FAILURE() << "no row for " << fach;
    return -1;
  }
  QModelIndex cell(const std::string& fach, int column) { return model().index(rowOf(fach), column); }
  std::string text(const std::string& fach, int column) { return cell(fach, column).data().toString().toStdString(); }

  void click(const std::string& fach, int column, Qt::MouseButton button = Qt::RightButton) {
    const QModelIndex index = cell(fach, column);
    grid().scrollTo(index);
    QTest::mouseClick(grid().viewport(), button, Qt::NoModifier, grid().visualRect(index).center());
  }
  void key(const std::string& fach, int column, Qt::Key k) {
    grid().setCurrentIndex(cell(fach, column));
    QTest::keyClick(&grid(), k);
  }
  // Texts of the boxes the script was shown, of one kind.
  std::vector<std::string> shown(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const auto& s : answers.shown)
      if (s.kind == kind) texts.push_back(s.text);
    return texts;
  }

  TempDir dir;
  std::string path;
  ScriptedPrompter answers;
  std::unique_ptr<TFrm_AbiBeratung> window;
};

}  // namespace kesta::test
