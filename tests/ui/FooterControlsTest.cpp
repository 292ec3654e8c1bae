/*
 * Tests the footer's two range controls: the copy-forward button with its range box, and the reset
 * button with its own range box. Both are driven through WindowFixture on one plan. The helpers
 * `copy` and `reset` set the box's index and then click the button, so each action runs through
 * the window's own handlers. Because a reset asks for confirmation, an answer must be queued in
 * `answers` before each call. Results are read back as grid cell texts, the check scope, the
 * result panel's scope box and the visibility of tab 1.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "UiFixture.h"
#include "ui/CopyRangeDialog.h"
#include "ui/FooterPanel.h"
#include "ui/ResultPanel.h"

namespace kesta::test {
namespace {

using Col = CoursePlanModel::Column;

// Starting plan: D, E and M are S in all six half-years, BI is M throughout, KU is only in EF.1,
// and F is removed.
const std::string kPlan =
    StudentDescription::Lena()
        .onlyPlan(R"({"D":"S S S S S S","E":"S S S S S S","M":"S S S S S S","BI":"M M M M M M","KU":"M - - - - -"})")
        .without("F");

class FooterControlsTest : public WindowFixture {
 protected:
  void copy(int range) {
    // Item 0 is "EF.1 bis Q2.2", the text shown after opening; item 2, "von... bis...", opens the
    // range dialog.
    window->pnlFooter->cbxH_Bereich->setCurrentIndex(range);
    window->pnlFooter->btnKurseHochschreiben->click();
  }
  void reset(int range) {
    // Item 0 resets EF.1 to Q2.2 and item 1 resets Q1.1 to Q2.2, as the confirmation texts show.
    window->pnlFooter->cbxL_Bereich->setCurrentIndex(range);
    window->pnlFooter->btnBelegungLoeschen->click();
  }
  // Scope of the last check run, such as "E1" for EF.1 only or "G" for the whole course.
  std::string scope() { return window->controller().Checks().Scope(); }
};

TEST_F(FooterControlsTest, RangeBoxesOfferTheirItems) {
  ASSERT_TRUE(open(kPlan));
  FooterPanel& f = *window->pnlFooter;
  EXPECT_EQ(f.btnKurseHochschreiben->text().toStdString(), "Hochschreiben");
  EXPECT_EQ(f.cbxH_Bereich->currentText().toStdString(), "EF.1 bis Q2.2");
  EXPECT_EQ(f.cbxH_Bereich->itemText(2).toStdString(), "von... bis...");
  EXPECT_EQ(f.btnBelegungLoeschen->text().toStdString(), "Löschen");
  EXPECT_EQ(f.cbxL_Bereich->itemText(1).toStdString(), "Q1.1 bis Q2.2");
}

TEST_F(FooterControlsTest, ResetAsksAndKeepsGermanAndMathematicsInEfOne) {
  ASSERT_TRUE(open(kPlan));
  answers.answers = {Prompter::Answer::No};
  // Answered No, so BI stays in EF.1.
  reset(0);
  EXPECT_EQ(shown("confirm").back(), "Wirklich alle Belegungen von EF.1 bis Q2.2 zurücksetzen?");
  EXPECT_EQ(text("BI", Col::KursartE1), "M");

  answers.answers = {Prompter::Answer::Yes};
  reset(1);
  EXPECT_EQ(shown("confirm").back(), "Wirklich alle Belegungen von Q1.1 bis Q2.2 zurücksetzen?");
  EXPECT_EQ(text("BI", Col::KursartE2), "M");
  EXPECT_EQ(text("BI", Col::KursartQ1), "");
  EXPECT_EQ(text("D", Col::KursartQ4), "");

  // A full reset keeps only the S courses of D and M in EF.1, so the EF.1 course box shows 2 and
  // the check narrows to EF.1.
  answers.answers = {Prompter::Answer::Yes};
  reset(0);
  for (const char* fach : {"D", "M"}) {
    EXPECT_EQ(text(fach, Col::KursartE1), "S") << fach;
    EXPECT_EQ(text(fach, Col::KursartE2), "") << fach;
  }
  EXPECT_EQ(text("BI", Col::KursartE1), "");
  EXPECT_EQ(scope(), "E1");
  EXPECT_EQ(window->pnlFooter->edK[0]->text().toStdString(), "2");
}

TEST_F(FooterControlsTest, CopyForwardFillsTheLaterHalfYearsAndChecksTheWholeCourse) {
  ASSERT_TRUE(open(kPlan));
  answers.answers = {Prompter::Answer::Yes};
  reset(1);
  // Copying forward from the trimmed plan refills Q1.1 to Q2.2, checks scope "G", and makes tab 1
  // visible.
  copy(0);
  EXPECT_EQ(text("M", Col::KursartQ3), "S");
  EXPECT_EQ(text("M", Col::KursartQ4), "M");
  EXPECT_EQ(text("BI", Col::KursartQ2), "M");
  EXPECT_EQ(scope(), "G");
  EXPECT_EQ(window->pnlMsg->cbxPruefPhaseS->currentData().toString().toStdString(), "G");
  EXPECT_TRUE(window->pages->isTabVisible(1));
  // The copy box's second item hides tab 1 again.
  copy(1);
  EXPECT_FALSE(window->pages->isTabVisible(1));
}

TEST_F(FooterControlsTest, RangeDialogRefusesAnEndBeforeTheStartAndRemembersTheRange) {
  ASSERT_TRUE(open(kPlan));
  std::vector<std::pair<std::string, std::string>> opened;
  bool refused = false;
  // The dialog is modal: the test answers it from the event loop.
  auto answerDialog = [&](const char* von, const char* bis, const char* retryBis) {
    // The zero timer runs once copy(2) has opened the modal dialog and entered its event loop. The
    // three texts are captured by value because answerDialog returns before the timer fires;
    // `opened` and `refused` are captured by reference from the test body.
    QTimer::singleShot(0, [&, von, bis, retryBis] {
      auto* d = qobject_cast<TFrm_HochschreibenAbschnitt*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle().toStdString(), "Wahlen hochschreiben von...bis");
      EXPECT_FALSE(d->chbxPunkte->isVisible());
      opened.emplace_back(d->start(), d->end());
      d->setStart(von);
      d->setEnd(bis);
      d->accept();
      // An accept the dialog refuses leaves it open, so visibility right after accept records the
      // refusal.
      refused = d->isVisible();
      if (retryBis) {
        d->setEnd(retryBis);
        d->accept();
      }
      // Closes a dialog that no accept closed, so copy(2) can return.
      if (d->isVisible()) d->reject();
    });
  };
  // Q1 to Q1 is refused with "Falsche Angaben"; the retry, Q1 to Q2, is taken, and the scope stays
  // "G".
  answerDialog("Q1", "Q1", "Q2");
  copy(2);
  EXPECT_TRUE(refused);
  EXPECT_EQ(shown("error"), std::vector<std::string>{"Falsche Angaben"});
  EXPECT_EQ(scope(), "G");

  answerDialog("E1", "E2", nullptr);
  copy(2);
  EXPECT_EQ(scope(), "E1");
  ASSERT_EQ(opened.size(), 2u);
  // First opening shows the default range E1 to Q4; the second shows the last accepted range, Q1
  // to Q2.
  EXPECT_EQ(opened[0], std::make_pair(std::string("E1"), std::string("Q4")));
  EXPECT_EQ(opened[1], std::make_pair(std::string("Q1"), std::string("Q2")));
}

}  // namespace
}  // namespace kesta::test
