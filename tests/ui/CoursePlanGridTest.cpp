/*
 * Checks the course plan grid of the main window through `WindowFixture`. `open()` loads a file
 * description, and the helpers click, press keys, read cells and find rows. Most tests start from
 * `kEfOnly`, Lena's EF choices with empty qualification cells. They cover titles and colours,
 * stepping course types with the mouse, removing a subject's courses after a confirmation, locked
 * and refused cells, Enter navigation, the begin-grade picker, the row filter and font size
 * limits.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

#include "UiFixture.h"
#include "ui/FooterPanel.h"

namespace kesta::test {
namespace {

using Col = CoursePlanModel::Column;

// EF choices only, so that the Q cells start empty.
const std::string kEfOnly =
    StudentDescription::Lena()
        .onlyPlan(
            R"({"D":"S S - - - -","E":"S S - - - -","M":"S S - - - -","BI":"S S - - - -","GE":"M M - - - -","KU":"M M - - - -","SP":"M M - - - -"})")
        .without("F");

// Adds nothing to `WindowFixture`; the name only groups these tests.
class CoursePlanGridTest : public WindowFixture {};

TEST_F(CoursePlanGridTest, GridShowsTheColumnsOfTheCoursePlan) {
  ASSERT_TRUE(open(kEfOnly));
  const char* const titles[] = {"Fach",           "Kürzel",         "Spr.-\nFolge",   "ab Jg.",
                                "EF.1\n(M,S)",    "EF.2\n(M,S)",    "Q1.1\n(M,S,LK)", "Q1.2\n(M,S,LK)",
                                "Q2.1\n(M,S,LK)", "Q2.2\n(M,S,LK)", "Abitur-\nfach",  " "};
  // `ColumnCount` matches the twelve titles listed above.
  for (int c = 0; c < Col::ColumnCount; ++c)
    EXPECT_EQ(model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), titles[c]);
  EXPECT_EQ(CoursePlanModel::GroupTitle(Col::KursartQ3).toStdString(), "Qualifikationsphase");
  EXPECT_EQ(text("D", Col::FachBez), "Deutsch");
  EXPECT_EQ(cell("D", Col::Reset).data(Qt::ToolTipRole).toString().toStdString(), "Kursbelegungen entfernen");
  EXPECT_EQ(cell("D", Col::FachBez).data(Qt::ToolTipRole).toString().toStdString(), "Deutsch");
  // A title wide enough for its lines, row colour by Aufgabenfeld 1 ($D9E9FD), grey for the
  // sequence cell of a subject that is no language.
  EXPECT_GE(grid().columnWidth(Col::KursartQ1), grid().fontMetrics().horizontalAdvance("(M,S,LK)"));
  EXPECT_EQ(cell("D", Col::KursartE1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFD, 0xE9, 0xD9));
  EXPECT_EQ(cell("D", Col::Sprachenfolge).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
  EXPECT_EQ(cell("D", Col::AbiturFach).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
}

TEST_F(CoursePlanGridTest, RightClickStepsTheCourseTypeAndRunsTheCheck) {
  ASSERT_TRUE(open(kEfOnly));
  struct Case {
    const char* fach;
    int column;
    std::vector<std::string> steps;
  };
  // Each list is the text seen after each successive click. BI Q1.1 goes empty, M, S, LK, empty,
  // M. KU Q1.2 skips LK, D's Q1.1 alternates between S and LK, and D's EF.1 stays S.
  const Case cases[] = {
      {"BI", Col::KursartQ1, {"M", "S", "LK", "", "M"}},
      {"KU", Col::KursartQ2, {"M", "S", "", "M"}},
      {"D", Col::KursartQ1, {"S", "LK", "S"}},
      {"D", Col::KursartE1, {"S", "S"}},
  };
  for (const Case& c : cases) {
    for (const std::string& expected : c.steps) {
      click(c.fach, c.column);
      EXPECT_EQ(text(c.fach, c.column), expected) << c.fach << " column " << c.column;
    }
  }
  // The footer follows at once: Q1.1 now counts German and biology ("M").
  EXPECT_EQ(window->pnlFooter->edK[2]->text().toStdString(), "2");
}

TEST_F(CoursePlanGridTest, DoubleClickStepsLikeARightClick) {
  ASSERT_TRUE(open(kEfOnly));
  const QModelIndex index = cell("BI", Col::KursartQ1);
  // The double click lands on the centre of the cell in viewport coordinates.
  QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, grid().visualRect(index).center());
  EXPECT_FALSE(text("BI", Col::KursartQ1).empty());
}

TEST_F(CoursePlanGridTest, RemoveColumnAsksAndKeepsEfOneOfMathematics) {
  ASSERT_TRUE(open(kEfOnly));
  // The answers are used in order: the first reset is declined, so M's EF.2 stays "S", and the
  // second is confirmed.
  answers.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
  click("M", Col::Reset, Qt::LeftButton);
  EXPECT_EQ(shown("confirm").back(), "Kursbelegungen für \"Mathematik\" entfernen?");
  EXPECT_EQ(text("M", Col::KursartE2), "S");
  click("M", Col::Reset, Qt::LeftButton);
  // The confirmed reset clears EF.2 but leaves EF.1 at "S".
  EXPECT_EQ(text("M", Col::KursartE1), "S");
  EXPECT_EQ(text("M", Col::KursartE2), "");
}

TEST_F(CoursePlanGridTest, DeleteKeyClearsAnOpenCellAndNothingInALockedOne) {
  // EF.1 and EF.2 may not be changed: their cells are locked.
  ASSERT_TRUE(open(R"({ "base": "gy-g9", "tables": { "ABP_Schuldaten": [ { "AenderungenErlauben": "3456" } ] },
      "students": [ { "Name": "A", "Vorname": "B", "Klasse": "EF",
      "plan": { "D": "S S S - - -", "BI": "S S M - - -" } } ] })"));
  // A locked cell shows white text on grey.
  EXPECT_EQ(cell("BI", Col::KursartE1).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
  EXPECT_EQ(cell("BI", Col::KursartE1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
  key("BI", Col::KursartE1, Qt::Key_Delete);
  EXPECT_EQ(text("BI", Col::KursartE1), "S");
  // Clicking a locked cell does not step it either.
  click("BI", Col::KursartE2);
  EXPECT_EQ(text("BI", Col::KursartE2), "S");
  // Backspace clears an open cell just as Delete does.
  key("BI", Col::KursartQ1, Qt::Key_Backspace);
  EXPECT_EQ(text("BI", Col::KursartQ1), "");
}

TEST_F(CoursePlanGridTest, FileModeOneRefusesKeysButArrowsStillMove) {
  ASSERT_TRUE(open(R"({ "base": "gy-g9", "tables": { "ABP_Schuldaten": [ { "Schulnr": "Kesta1" } ] },
      "students": [ { "Name": "A", "Vorname": "B", "Klasse": "EF", "plan": { "D": "S S S - - -", "BI": "S S M - - -" } } ] })"));
  // Under this school data even an open Q1.1 cell keeps its "M" on Delete.
  key("BI", Col::KursartQ1, Qt::Key_Delete);
  EXPECT_EQ(text("BI", Col::KursartQ1), "M");
  const int row = rowOf("BI");
  QTest::keyClick(&grid(), Qt::Key_Down);
  // Arrow keys still move the current cell.
  EXPECT_EQ(grid().currentIndex().row(), row + 1);
  grid().setCurrentIndex(model().index(row + 1, Col::Sprachenfolge));
  QTest::keyClick(&grid(), Qt::Key_Return);
  // Enter after the refused Delete does not move on.
  EXPECT_EQ(grid().currentIndex().row(), row + 1);
}

// In the sequence and begin-grade columns Enter moves on; in a course-type cell it steps (below).
TEST_F(CoursePlanGridTest, EnterMovesToTheNextRowOnlyWhileNoKeyWasRefused) {
  ASSERT_TRUE(open(kEfOnly));
  const int row = rowOf("E");
  grid().setCurrentIndex(cell("E", Col::Sprachenfolge));
  QTest::keyClick(&grid(), Qt::Key_Return);
  // Before any refusal, Enter in the sequence column moves one row down.
  EXPECT_EQ(grid().currentIndex().row(), row + 1);
  // Latin has no begin grade: its cells are locked, and a key there is refused.
  key("L", Col::KursartQ1, Qt::Key_A);
  grid().setCurrentIndex(cell("E", Col::Sprachenfolge));
  QTest::keyClick(&grid(), Qt::Key_Return);
  // After the refused key at L, Enter stays in the row.
  EXPECT_EQ(grid().currentIndex().row(), row);
  QTest::keyClick(&grid(), Qt::Key_Down);
  QTest::keyClick(&grid(), Qt::Key_Up);
  QTest::keyClick(&grid(), Qt::Key_Return);
  // Moving with the arrows clears the refusal, so Enter moves on again.
  EXPECT_EQ(grid().currentIndex().row(), row + 1);
}

TEST_F(CoursePlanGridTest, PickedBeginGradeIsStoredAndShownByItsText) {
  ASSERT_TRUE(open(kEfOnly));
  const QModelIndex index = cell("F", Col::BeginnJg);
  // F still gets an editable begin grade after `without("F")` removed its rows, while D's stays
  // read-only.
  ASSERT_TRUE(model().flags(index) & Qt::ItemIsEditable);
  EXPECT_FALSE(model().flags(cell("D", Col::BeginnJg)) & Qt::ItemIsEditable);
  click("F", Col::BeginnJg, Qt::LeftButton);
  auto* box = grid().findChild<QComboBox*>(QStringLiteral("lcbxBeginnJg"));
  ASSERT_NE(box, nullptr);
  const int ef = box->findData(QStringLiteral("10"));
  ASSERT_GE(ef, 0);
  EXPECT_EQ(box->itemText(ef).toStdString(), "EF");
  EXPECT_GE(box->findData(QStringLiteral("11")), 0);
  box->setCurrentIndex(ef);
  // `setCurrentIndex` does not emit `activated`, so the test emits it as a user's pick would.
  emit box->activated(ef);
  EXPECT_EQ(text("F", Col::BeginnJg), "EF");
  // The cell shows "EF" but keeps the code "10" under `CodeRole`.
  EXPECT_EQ(cell("F", Col::BeginnJg).data(CoursePlanModel::CodeRole).toString().toStdString(), "10");
}

TEST_F(CoursePlanGridTest, FilterShowsOnlyChosenSubjectsAndFontButtonsKeepTheirLimits) {
  ASSERT_TRUE(open(kEfOnly));
  const int all = model().rowCount();
  window->pnlFooter->chbxNurBelegteFaecher->click();
  // Seven rows, one for each subject in the `kEfOnly` plan.
  EXPECT_EQ(model().rowCount(), 7);
  window->pnlFooter->chbxNurBelegteFaecher->click();
  EXPECT_EQ(model().rowCount(), all);

  const int start = QFontInfo(grid().font()).pixelSize();
  window->pnlFooter->btnFontIncr->click();
  // The grid starts at its largest size, so enlarging changes nothing.
  EXPECT_EQ(QFontInfo(grid().font()).pixelSize(), start);
  window->pnlFooter->btnFontDecr->click();
  EXPECT_EQ(QFontInfo(grid().font()).pixelSize(), start - 1);
  // The footer's font follows the grid's.
  EXPECT_EQ(QFontInfo(window->pnlFooter->chbxNurBelegteFaecher->font()).pixelSize(), start - 1);
  for (int i = 0; i < 40; ++i) window->pnlFooter->btnFontDecr->click();
  // Forty steps down still leave the font above 5 points.
  EXPECT_GT(QFontInfo(grid().font()).pointSizeF(), 5.0);
  // The footer boxes follow the narrower columns.
  QLineEdit* box = window->pnlFooter->edK[3];
  const QRect column = grid().visualRect(model().index(0, Col::KursartQ2));
  // The footer box for Q1.2 stays within two pixels of its column centre.
  EXPECT_NEAR(box->mapTo(window.get(), box->rect().center()).x(),
              grid().viewport()->mapTo(window.get(), column.center()).x(), 2);
}

}  // namespace
}  // namespace kesta::test
