#include <gtest/gtest.h>

#include <set>

#include "UiFixture.h"
#include "ui/AbiturPage.h"
#include "ui/FooterPanel.h"
#include "ui/ResultPanel.h"

namespace kesta::test {
namespace {

using Col = CoursePlanModel::Column;

// An error-free plan but for sport, which has no course in the qualification phase yet.
const std::string kSportMissing = StudentDescription::LenaErrorFree().plan(R"({"SP":"M M - - - -"})");

class KeyboardTest : public WindowFixture {
 protected:
  QWidget* focus() { return QApplication::focusWidget(); }
  void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    ASSERT_NE(focus(), nullptr);
    QTest::keyClick(focus(), k, m);
  }
  // Walks the grid's current cell to the subject's cell with the arrow keys alone.
  void walkTo(const std::string& fach, int column) {
    const int row = rowOf(fach);
    if (!grid().currentIndex().isValid()) press(Qt::Key_Down);
    for (int guard = 0; guard < 100 && grid().currentIndex().row() != row; ++guard)
      press(grid().currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int guard = 0; guard < 20 && grid().currentIndex().column() != column; ++guard)
      press(grid().currentIndex().column() < column ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(grid().currentIndex(), cell(fach, column));
  }
  int errors() { return window->pnlMsg->grdB_Fehler->rowCount() + window->pnlMsg->grdS_Fehler->rowCount(); }
};

// Arrow keys and Space (or Enter) plan the missing sport courses; the plan is then free of errors.
TEST_F(KeyboardTest, AValidCourseIsPlannedWithTheKeyboardAlone) {
  ASSERT_TRUE(open(kSportMissing));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_EQ(focus(), &grid());
  ASSERT_GT(errors(), 0);
  walkTo("SP", Col::KursartQ1);
  press(Qt::Key_Space);
  EXPECT_EQ(text("SP", Col::KursartQ1), "M");
  for (int column : {Col::KursartQ2, Col::KursartQ3, Col::KursartQ4}) {
    press(Qt::Key_Right);
    // A cascade of the first click may have filled the cell already.
    if (text("SP", column).empty()) press(column == Col::KursartQ4 ? Qt::Key_Return : Qt::Key_Space);
    EXPECT_EQ(text("SP", column), "M") << column;
  }
  EXPECT_EQ(errors(), 0);
  EXPECT_EQ(window->pnlFooter->edK[5]->text().toStdString(), window->controller().Checks().View().courses[5].text);
}

// Tab visits the controls in turn and comes back round; no list keeps it, so the footer, undo
// and the lists are all reached. Ctrl+Shift+Tab goes back from the Abitur page.
TEST_F(KeyboardTest, TabWalksTheControlsAndCtrlShiftTabGoesBack) {
  ASSERT_TRUE(open(kSportMissing));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_EQ(focus(), &grid());
  walkTo("SP", Col::KursartQ1);
  press(Qt::Key_Space);  // a step to undo, so that the undo button takes the focus too
  ASSERT_TRUE(window->pnlFooter->btnUndo->isEnabled());
  std::set<QWidget*> seen;
  QWidget* previous = focus();
  for (int i = 0; i < 60 && (i == 0 || focus() != &grid()); ++i) {
    press(Qt::Key_Tab);
    EXPECT_NE(focus(), previous) << "Tab stayed in " << previous->objectName().toStdString();
    previous = focus();
    seen.insert(focus());
  }
  EXPECT_EQ(focus(), &grid()) << "Tab comes back round to the grid";
  for (QWidget* w : std::initializer_list<QWidget*>{window->pnlMsg->grdB_Fehler, window->pnlMsg->grdS_Fehler,
                                                    window->pnlMsg->grdI_Fehler, window->pnlFooter->btnUndo,
                                                    window->pnlFooter->btnKurseHochschreiben,
                                                    window->pnlFooter->chbxNurBelegteFaecher})
    EXPECT_TRUE(seen.count(w)) << w->objectName().toStdString();

  window->pnlFooter->cbxH_Bereich->setCurrentIndex(0);
  QTest::mouseClick(window->pnlFooter->btnKurseHochschreiben, Qt::LeftButton);
  press(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(window->pages->currentWidget(), static_cast<QWidget*>(window->tsAbitur));
  press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->pages->currentWidget(), window->tsMain);
}

}  // namespace
}  // namespace kesta::test
