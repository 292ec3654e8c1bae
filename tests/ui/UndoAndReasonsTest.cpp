#include <gtest/gtest.h>
#include <QSettings>
#include <QTranslator>

#include "UiFixture.h"
#include "ui/AbiturPage.h"
#include "ui/FooterPanel.h"
#include "ui/QtTranslations.h"
#include "ui/ResultPanel.h"
#include "ui/WindowScale.h"

namespace kesta::test {
namespace {

using Col = CoursePlanModel::Column;

const std::string kStudent =
    StudentDescription::Lena()
        .onlyPlan(
            R"({"D":"S S - - - -","E":"S S - - - -","M":"S S - - - -","BI":"S S - - - -","KU":"M M - - - -","GE":"M M - - - -","SW":"S S - - - -","KR":"M M - - - -","SP":"M M - - - -","L":"- - - - - -","S0":"- - - - - -","IV":"- - - - - -","ER":"- - - - - -"})")
        .without("F");

class UndoAndReasonsTest : public WindowFixture {
 protected:
  FooterPanel& footer() { return *window->pnlFooter; }
  std::string undoTip() { return footer().btnUndo->toolTip().toStdString(); }
  std::string message() { return footer().edMeldung->text().trimmed().toStdString(); }
  void keys(QKeySequence sequence) {
    grid().setFocus();
    QTest::keySequence(window.get(), sequence);
  }
  std::string tip(const std::string& fach, int column) {
    return cell(fach, column).data(Qt::ToolTipRole).toString().toStdString();
  }
};

// Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the footer buttons take actions back and do them again; the
// buttons' tooltips name the action.
TEST_F(UndoAndReasonsTest, KeysAndButtonsUndoAndRedo) {
  ASSERT_TRUE(open(kStudent));
  EXPECT_FALSE(footer().btnUndo->isEnabled());
  click("BI", Col::KursartQ1);
  ASSERT_EQ(text("BI", Col::KursartQ1), "M");
  EXPECT_EQ(undoTip(), "Rückgängig: Rechtsklick Biologie Q1.1 (Strg+Z)");
  keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(text("BI", Col::KursartQ1), "");
  EXPECT_EQ(footer().btnRedo->toolTip().toStdString(), "Wiederholen: Rechtsklick Biologie Q1.1 (Strg+Y)");
  keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
  EXPECT_EQ(text("BI", Col::KursartQ1), "M");
  keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
  keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  EXPECT_EQ(text("BI", Col::KursartQ1), "M");

  window->pnlFooter->cbxH_Bereich->setCurrentIndex(0);
  QTest::mouseClick(footer().btnKurseHochschreiben, Qt::LeftButton);
  ASSERT_EQ(text("D", Col::KursartQ4), "M");
  EXPECT_EQ(undoTip(), "Rückgängig: Hochschreiben EF.1 bis Q2.2 (Strg+Z)");
  QTest::mouseClick(footer().btnUndo, Qt::LeftButton);
  EXPECT_EQ(text("D", Col::KursartQ4), "");
  EXPECT_EQ(text("BI", Col::KursartQ1), "M");
  EXPECT_EQ(window->pnlMsg->cbxPruefPhaseS->currentData().toString().toStdString(), "G");
  QTest::mouseClick(footer().btnUndo, Qt::LeftButton);
  EXPECT_EQ(text("BI", Col::KursartQ1), "");
  EXPECT_FALSE(footer().btnUndo->isEnabled());
  keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(message(), "Es gibt nichts rückgängig zu machen.");
}

// Grey and locked cells explain themselves in their tooltips; a refused click or key says why in
// the message line; the subject column shows the full name.
TEST_F(UndoAndReasonsTest, LockedCellsAndRefusedClicksSayWhy) {
  ASSERT_TRUE(open(kStudent));
  const std::string latin = "Latein: Bitte zuerst die Sprachenfolge in der Spalte \"Spr.-Folge\" wählen.";
  EXPECT_EQ(tip("L", Col::KursartE1), latin);
  EXPECT_EQ(tip("BI", Col::AbiturFach), "Abiturfächer erst, wenn alle sechs Halbjahre (EF.1 bis Q2.2) belegt sind.");
  EXPECT_EQ(tip("BI", Col::KursartQ1), "");
  EXPECT_EQ(tip("S0", Col::FachBez), "Spanisch (neu einsetzend)");
  click("L", Col::KursartE1);
  EXPECT_EQ(message(), latin);
  key("BI", Col::KursartQ1, Qt::Key_X);
  EXPECT_EQ(message(), "Kursarten werden mit der rechten Maustaste eingetragen, nicht über die Tastatur.");
}

// The page control's keyboard switch reaches the Abitur page once "Hochschreiben EF.1 bis Q2.2"
// marked it visible, also while the grid has the focus.
TEST_F(UndoAndReasonsTest, AbiturPageIsReachedByThePageKeys) {
  ASSERT_TRUE(open(kStudent));
  keys(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  EXPECT_EQ(window->pages->currentWidget(), window->tsMain);
  window->pnlFooter->cbxH_Bereich->setCurrentIndex(0);
  QTest::mouseClick(footer().btnKurseHochschreiben, Qt::LeftButton);
  for (QKeySequence forward : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}) {
    keys(forward);
    EXPECT_EQ(window->pages->currentWidget(), static_cast<QWidget*>(window->tsAbitur))
        << forward.toString().toStdString();
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    EXPECT_EQ(window->pages->currentWidget(), window->tsMain);
  }
}

// A class file asks for the name only after the file step is over (the splash goes there).
TEST_F(UndoAndReasonsTest, FileStepEndsBeforeTheFirstQuestion) {
  const char* const kClass = R"({ "base": "gy-g9", "students": [
    { "Name": "Yilmaz", "Vorname": "Deniz", "Klasse": "EF", "plan": { "D": "S - - - - -" } },
    { "Name": "Berger", "Vorname": "Lena", "Klasse": "EF", "plan": { "D": "S S - - - -" } } ] })";
  path = MakePlanningFile(dir.path(), "Klasse.kst", kClass);
  window = std::make_unique<TFrm_AbiBeratung>();
  window->prompter().answerWith(&answers);
  answers.students = {2};
  answers.answers = {Prompter::Answer::Yes};
  size_t boxesAtFileStep = 99;
  window->fileStepDone = [&] { boxesAtFileStep = answers.shown.size(); };
  ASSERT_TRUE(window->start(path));
  EXPECT_EQ(boxesAtFileStep, 0u);
  EXPECT_FALSE(answers.shown.empty());
}

// Qt's own dialogs speak German.
TEST(QtTranslations, StandardButtonsAreGerman) {
  QTranslator* translator = InstallQtTranslations(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is missing";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString(), "Datei&name:");
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

class ScaledWindowTest : public UndoAndReasonsTest {
 protected:
  void SetUp() override {
    QSettings(QSettings::UserScope, "Kesta").clear();
    QtSettingsStore().Write("FormScaleFactor", "150");
    WindowScale::ReadAtStart();  // the offscreen screen is 800 pixels wide
  }
  void TearDown() override {
    window.reset();
    QSettings(QSettings::UserScope, "Kesta").clear();
    WindowScale::ReadAtStart();
  }
};

// At 150 % the columns and rows follow the scaled font from the first paint: every title line,
// group title and subject name fits its column, and columns can be widened by hand.
TEST_F(ScaledWindowTest, ColumnsFitTheScaledFontFromTheStart) {
  ASSERT_EQ(WindowScale::Factor(), 1.5);
  ASSERT_TRUE(open(kStudent));
  const QFontMetrics fm(grid().font());
  EXPECT_GE(grid().verticalHeader()->defaultSectionSize(), fm.height() * 12 / 10);
  std::map<QString, int> groups;
  for (int c = 0; c < CoursePlanModel::ColumnCount; ++c) {
    for (const QString& line : CoursePlanModel::Title(c).split('\n'))
      EXPECT_GT(grid().columnWidth(c), fm.horizontalAdvance(line)) << line.toStdString();
    groups[CoursePlanModel::GroupTitle(c)] += grid().columnWidth(c);
  }
  for (const auto& [group, width] : groups) EXPECT_GT(width, fm.horizontalAdvance(group)) << group.toStdString();
  for (int r = 0; r < model().rowCount(); ++r) {
    const QString name = model().index(r, Col::FachBez).data().toString();
    EXPECT_GT(grid().columnWidth(Col::FachBez), fm.horizontalAdvance(name)) << name.toStdString();
    EXPECT_EQ(model().index(r, Col::FachBez).data(Qt::ToolTipRole).toString(), name);
  }
  EXPECT_EQ(grid().horizontalHeader()->sectionResizeMode(Col::FachBez), QHeaderView::Interactive);
  // On a screen 1600 pixels wide the grid is not cut off by the result panel beside it.
  window->resize(1600, 900);
  QApplication::processEvents();
  EXPECT_GE(window->pnlGrid->width(), grid().fullWidth());
}

}  // namespace
}  // namespace kesta::test
