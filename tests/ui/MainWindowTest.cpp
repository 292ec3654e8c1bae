/*
 * Tests the main window's start and layout on planning files built in a temporary folder. It
 * covers loading a student, picking a student from a class file, cancelling, the student list
 * dialog, empty files and school settings, the mail button, the smallest window size, the info
 * buttons and the scope box. Each test opens through WindowFixture::open, which answers boxes from
 * `answers`; shown(kind) returns the texts of the boxes shown, in order. Expected values are
 * partly literal strings and partly read from controller().Checks().View(), so the panels must
 * mirror the check's view.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "UiFixture.h"
#include "ui/FooterPanel.h"
#include "ui/ResultPanel.h"
#include "ui/StudentChoiceDialog.h"

namespace kesta::test {
namespace {

using Col = CoursePlanModel::Column;

// One student of a grammar school (G9) with a full plan: 11 courses and 33 hours in EF.1.
const std::string kStudent = StudentDescription::Lena().without("PH").plan(
    R"({"F":"S S S S S M","SW":"S S - - - -","BI":"S S S S S S 4","CH":"M M - - - -"})");

// Class file with two students of EF; the class tests pick a student by the numbers in
// answers.students.
const char* const kClass = R"({ "base": "gy-g9", "students": [
  { "Name": "Yilmaz", "Vorname": "Deniz", "Klasse": "EF", "plan": { "D": "S - - - - -" } },
  { "Name": "Berger", "Vorname": "Lena", "Klasse": "EF", "plan": { "D": "S S - - - -" } } ] })";

// Needs nothing beyond WindowFixture.
class MainWindowTest : public WindowFixture {};

std::string boxText(QLineEdit* e) { return e->text().toStdString(); }
// Reads the colour name the footer stores in the dynamic property "boxColour".
std::string boxColour(QLineEdit* e) { return e->property("boxColour").toString().toStdString(); }

// Collects column 0 of each row; every row must have an item there.
std::vector<std::string> listTexts(QTableWidget* list) {
  std::vector<std::string> texts;
  for (int r = 0; r < list->rowCount(); ++r) texts.push_back(list->item(r, 0)->text().toStdString());
  return texts;
}

// Passing a file path skips the file chooser, so no "choose-file" box is shown.
TEST_F(MainWindowTest, StartWithFileArgumentLoadsTheStudentAndShowsTheCheck) {
  ASSERT_TRUE(open(kStudent));
  EXPECT_TRUE(shown("choose-file").empty());
  EXPECT_EQ(window->windowTitle().toStdString(), "Lena Berger, Klasse: EF, Prüfungsordnung: APO-GOSt(C)10/G9");
  EXPECT_EQ(text("E", Col::Sprachenfolge), "1");
  EXPECT_EQ(text("E", Col::BeginnJg), "5");
  EXPECT_EQ(text("M", Col::KursartQ1), "LK");
  EXPECT_EQ(text("D", Col::AbiturFach), "3");

  ResultPanel& panel = *window->pnlMsg;
  EXPECT_EQ(panel.lblPruefungsErgebnis->text().toStdString(), "Ergebnisse der Prüfung für die Gesamtlaufbahn");
  EXPECT_EQ(panel.cbxPruefPhaseS->currentText().toStdString(), "Gesamtlaufbahn (wenn mögl.)");
  EXPECT_EQ(panel.btnSendMail->text().toStdString(), "An Beratungslehrer senden und beenden");
  const auto& view = window->controller().Checks().View();
  EXPECT_EQ(listTexts(panel.grdB_Fehler), view.lists.obligations);
  EXPECT_EQ(listTexts(panel.grdS_Fehler), view.lists.writtenObligations);
  EXPECT_EQ(listTexts(panel.grdI_Fehler), view.lists.information);
  EXPECT_FALSE(view.lists.obligations.empty());
  // The message line holds the first obligation followed by one space.
  EXPECT_EQ(window->pnlFooter->edMeldung->text().toStdString(), view.lists.obligations.front() + " ");

  // G9: 11 courses and 33 hours in EF.1 are light green; the sum of 34 creditable courses too.
  FooterPanel& footer = *window->pnlFooter;
  EXPECT_EQ(boxText(footer.edK[0]), "11");
  EXPECT_EQ(boxText(footer.edS[0]), "33");
  EXPECT_EQ(boxColour(footer.edK[0]), "light green");
  EXPECT_EQ(boxColour(footer.edS[0]), "light green");
  // "light green" is painted as pure green in the box's base colour.
  EXPECT_EQ(footer.edK[0]->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(boxText(footer.edKS), "34");
  EXPECT_EQ(boxColour(footer.edKS), "light green");
  EXPECT_EQ(boxText(footer.edDS_E), "E-Phase: 33");
  // All six half-year boxes show the texts of the check's view.
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(boxText(footer.edK[n]), view.courses[n].text);
    EXPECT_EQ(boxText(footer.edS[n]), view.hours[n].text);
  }
}

TEST_F(MainWindowTest, CountBoxesSitUnderTheirHalfYearColumns) {
  ASSERT_TRUE(open(kStudent));
  for (int n = 0; n < 6; ++n) {
    // Row 0 only supplies the column's horizontal position; both centres are mapped into window
    // coordinates before they are compared.
    const QRect column = grid().visualRect(model().index(0, Col::KursartE1 + n));
    const int columnCentre = grid().viewport()->mapTo(window.get(), column.center()).x();
    QLineEdit* box = window->pnlFooter->edK[n];
    const int boxCentre = box->mapTo(window.get(), box->rect().center()).x();
    EXPECT_NEAR(boxCentre, columnCentre, 2) << "half-year " << n + 1;
  }
}

// No to the first confirmation brings the list back; Yes to the second keeps Lena. The file is
// then written as Berger_Lena_EF.kst, the title names it, and D in EF.1 shows Lena's plan.
TEST_F(MainWindowTest, ClassFileAsksForTheNameUntilConfirmedAndReducesTheFile) {
  answers.students = {2, 2};
  answers.answers = {Prompter::Answer::No, Prompter::Answer::Yes};
  ASSERT_TRUE(open(kClass, "Klasse.kst"));
  EXPECT_EQ(shown("information").front(), "Bitte suchen Sie in der anschließend dargestellten Liste Ihren Namen aus");
  EXPECT_EQ(shown("choose-student").size(), 2u);
  EXPECT_EQ(shown("confirm").back(),
            "Sind Sie wirklich \"Lena Berger, Klasse EF\"? Alle anderen Daten werden gelöscht!");
  EXPECT_EQ(window->windowTitle().toStdString(), "Kesta (Berger_Lena_EF.kst)");
  EXPECT_TRUE(std::filesystem::exists(dir.file("Berger_Lena_EF.kst")));
  EXPECT_EQ(text("D", Col::KursartE2), "S");
}

// Cancel on the name confirmation makes open() fail.
TEST_F(MainWindowTest, CancelledNameChoiceOrFileDialogEndsTheProgram) {
  answers.students = {2};
  answers.answers = {Prompter::Answer::Cancel};
  EXPECT_FALSE(open(kClass, "Klasse.kst"));

  TFrm_AbiBeratung noFile;
  ScriptedPrompter cancelled;
  noFile.prompter().answerWith(&cancelled);
  // Without a path, start asks for a file; a prompter with nothing scripted cancels, and start
  // returns false after exactly one box.
  EXPECT_FALSE(noFile.start(std::nullopt));
  ASSERT_EQ(cancelled.shown.size(), 1u);
  EXPECT_EQ(cancelled.shown[0].text, "Bitte wählen Sie eine Beratungsdatei aus");
}

TEST_F(MainWindowTest, StudentListIsSortedByNameAndReturnsTheSelectedStudent) {
  // The numbers are ids, not positions; the list sorts by name and then first name: Berger Anna,
  // Berger Lena, Yilmaz.
  StudentChoiceDialog dialog({{7, "Yilmaz", "Deniz", "EF"}, {3, "Berger", "Lena", "EF"}, {5, "Berger", "Anna", "Q1"}});
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Schüler-Auswahl");
  QTreeWidget* list = dialog.list();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->headerItem()->text(0).toStdString(), "Name");
  EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "Anna");
  EXPECT_EQ(list->topLevelItem(2)->text(0).toStdString(), "Yilmaz");
  // The first row starts selected, so its id, 5, is returned; with no selection, selectedId gives
  // nullopt.
  EXPECT_EQ(dialog.selectedId(), 5);
  list->setCurrentItem(list->topLevelItem(2));
  EXPECT_EQ(dialog.selectedId(), 7);
  list->clearSelection();
  EXPECT_EQ(dialog.selectedId(), std::nullopt);
}

TEST_F(MainWindowTest, FileStateFollowsTheSchoolData) {
  // An empty file opens, says so and shows no work area.
  ASSERT_TRUE(open(R"({ "base": "gy-g9", "students": [] })", "leer.kst"));
  EXPECT_EQ(window->windowTitle().toStdString(), "Kesta (leer.kst, Datei ist leer)");
  EXPECT_FALSE(window->pnlGrid->isVisible());

  // Without a counsellor address the button ends the program; changes limited to Q lock "Löschen".
  ASSERT_TRUE(open(R"({ "base": "gy-g9", "tables": { "ABP_Schuldaten": [ { "BeratungslehrerEMail": "",
      "AenderungenErlauben": "3456" } ] }, "students": [ { "Name": "A", "Vorname": "B", "Klasse": "EF",
      "plan": { "D": "S - - - - -" } } ] })"));
  EXPECT_EQ(window->pnlMsg->btnSendMail->text().toStdString(), "Beenden");
  EXPECT_FALSE(window->pnlMsg->chbxCompressFile->isVisible());
  EXPECT_FALSE(window->pnlFooter->btnBelegungLoeschen->isEnabled());
  EXPECT_TRUE(window->pnlGrid->isVisible());
  // With no counsellor address, the button only hides the window and leaves the data open.
  window->pnlMsg->btnSendMail->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->data().IsOpen());
}

// Keeps each message and reports kMailSent without sending anything.
struct RecordedMail : MailHandOff {
  std::vector<MailMessage> sent;
  int Send(const MailMessage& message) override {
    sent.push_back(message);
    return kMailSent;
  }
};

TEST_F(MainWindowTest, SendBackButtonMailsTheFileAndEndsTheProgram) {
  ASSERT_TRUE(open(kStudent));
  RecordedMail mail;
  window->setMailHandOff(&mail);
  window->pnlMsg->btnSendMail->click();
  ASSERT_EQ(mail.sent.size(), 1u);
  EXPECT_EQ(mail.sent[0].subject, "Fächerbelegung von Lena Berger, EF");
  // The one attachment is the planning file itself; after sending, the data is closed as well.
  EXPECT_EQ(mail.sent[0].attachments, std::vector<std::string>{path});
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->data().IsOpen());
}

TEST_F(MainWindowTest, SmallestWindowStillReachesEverySubjectThroughTheScrollBar) {
  ASSERT_TRUE(open(kStudent));
  window->resize(window->minimumSize());
  // Gives the layout time to settle at the minimum size before the sizes are read.
  QTest::qWait(50);
  EXPECT_EQ(window->size(), QSize(960, 540));
  QScrollBar* bar = grid().verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(bar->maximum(), 0);
  // Scrolling to the end must bring the last subject's name cell fully into the viewport.
  bar->setValue(bar->maximum());
  const int last = model().rowCount() - 1;
  EXPECT_TRUE(grid().viewport()->rect().contains(grid().visualRect(model().index(last, Col::FachBez))));
  // The footer with its boxes and the detail line stays inside the window.
  for (QWidget* w :
       {static_cast<QWidget*>(window->pnlFooter->edDS_Q), static_cast<QWidget*>(window->pnlFooter->edMeldung)})
    EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size())))
        << w->objectName().toStdString();
}

TEST_F(MainWindowTest, InfoButtonsShowTheirTexts) {
  ASSERT_TRUE(open(kStudent));
  // The two footer buttons and the grid's button each show one information box, in click order.
  window->pnlFooter->btnInfoK->click();
  window->pnlFooter->btnInfoS->click();
  grid().infoButton()->click();
  const auto texts = shown("information");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Dies ist die Anzahl der anrechenbaren Kurse aus der Qualifikationsphase");
  EXPECT_EQ(texts[1], "Dies ist die Summe der durchschnittlichen Jahresstunden");
  EXPECT_EQ(texts[2],
            "Um eine Kursart einzutragen, führen Sie einen Einfachklick mit der rechten Maustaste durch. Bei jedem "
            "Klick werden nacheinander die jeweils verfügbaren Kursarten eingetragen.");
  EXPECT_EQ(grid().infoButton()->toolTip().toStdString(), "Hinweise zur Bedienung anzeigen");
}

TEST_F(MainWindowTest, ScopeBoxRunsTheCheckWithThePickedScope) {
  ASSERT_TRUE(open(kStudent));
  QComboBox* scope = window->pnlMsg->cbxPruefPhaseS;
  ASSERT_EQ(scope->count(), 2);
  EXPECT_EQ(scope->itemText(0).toStdString(), "nur EF.1");
  scope->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, so the test emits it to run the handler as a pick by
  // hand would.
  emit scope->activated(0);
  EXPECT_EQ(window->pnlMsg->lblPruefungsErgebnis->text().toStdString(), "Ergebnisse der Prüfung für EF.1");
  EXPECT_EQ(window->controller().Checks().Scope(), "E1");
}

}  // namespace
}  // namespace kesta::test
