/*
 * Tests the splash screen, the window scale, the settings dialog and the password dialog. Each
 * test starts and ends with the user settings under "Kesta" cleared, and `TearDown` reads the
 * scale again, so a scale stored by one test does not change the window sizes of the next.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "ui/CoursePlanGrid.h"
#include "ui/IntroWindow.h"
#include "ui/MainWindow.h"
#include "ui/PasswordDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowScale.h"
#include "workspace/Prompter.h"

namespace kesta::test {
namespace {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings(QSettings::UserScope, "Kesta").clear(); }
  void TearDown() override {
    QSettings(QSettings::UserScope, "Kesta").clear();
    // Without rereading, the scale set by a test would stay in `WindowScale` after its setting is
    // gone.
    WindowScale::ReadAtStart();
  }
};

TEST_F(DialogsTest, SplashShowsEditionAndFourPartVersion) {
  TFrm_Intro intro;
  EXPECT_EQ(intro.size(), QSize(778, 660));
  EXPECT_EQ(TFrm_Intro::EditionText().toStdString(), "Version für Schüler und Schülerinnen");
  EXPECT_EQ(TFrm_Intro::VersionText().toStdString(), "Versionsnummer 1.0.0.0");
  // A two-part version is padded with zeros to four parts.
  EXPECT_EQ(FourPartVersion("2.3").toStdString(), "2.3.0.0");
}

TEST_F(DialogsTest, StoredScaleScalesTheWindowAndABadValueCountsAsHundred) {
  QtSettingsStore store;
  // The unscaled font is taken before any scale is stored.
  const QFont plain = TFrm_AbiBeratung().grdSF->font();
  store.Write("FormScaleFactor", "120");
  WindowScale::ReadAtStart();  // the offscreen screen is 800 pixels wide
  EXPECT_EQ(WindowScale::Current(), 120);
  TFrm_AbiBeratung scaled;
  // The minimum size does not grow with the scale.
  EXPECT_EQ(scaled.minimumSize(), QSize(960, 540)) << "it fits a small screen at any scale";
  // A stored 120 gives the factor 1.2.
  EXPECT_NEAR(scaled.grdSF->font().pointSizeF(), plain.pointSizeF() * 1.2, 0.01);
  for (const char* bad : {"40", "", "gross"}) {
    store.Write("FormScaleFactor", bad);
    WindowScale::ReadAtStart();
    // Each of these values, too low, empty or not a number, reads as 100 with factor 1.0.
    EXPECT_EQ(WindowScale::Current(), 100) << bad;
    EXPECT_EQ(WindowScale::Factor(), 1.0) << bad;
  }
}

TEST_F(DialogsTest, SettingsWritesTheScaleOnlyOnOk) {
  QtSettingsStore store;
  {
    TFrm_Kesta_Einstellungen dialog(store);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Einstellungen");
    EXPECT_EQ(dialog.edScale->value(), 100);
    EXPECT_EQ(dialog.edScale->minimum(), 80);
    EXPECT_EQ(dialog.edScale->maximum(), 150);
    EXPECT_EQ(dialog.edScale->singleStep(), 5);
    dialog.edScale->setValue(120);
    dialog.reject();
  }
  EXPECT_EQ(store.Read("FormScaleFactor"), std::nullopt);
  TFrm_Kesta_Einstellungen dialog(store);
  dialog.edScale->setValue(120);
  dialog.accept();
  EXPECT_EQ(store.Read("FormScaleFactor"), std::optional<std::string>("120"));
  // Accepting also updates the scale in use, without a restart.
  EXPECT_EQ(WindowScale::Current(), 120);
  TFrm_Kesta_Einstellungen again(store);
  // A new dialog starts from the stored value.
  EXPECT_EQ(again.edScale->value(), 120);
}

TEST_F(DialogsTest, PasswordDialogComparesTheNewEntriesByCaseAsAsked) {
  struct Case {
    bool caseInsensitive;
    const char* a;
    const char* b;
    bool accepted;
  };
  // Unequal case fails unless case is ignored. Entries that differ only in surrounding spaces are
  // accepted.
  const Case cases[] = {
      {false, "Geheim", "geheim", false}, {true, "Geheim", "geheim", true}, {false, " x ", "x", true}};
  for (const Case& c : cases) {
    ScriptedPrompter boxes;
    PasswordRequest request;
    request.caseInsensitive = c.caseInsensitive;
    TFrmPasswordChange dialog(request, boxes);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Kennwort eingeben");
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.edOld->isEnabled());
    EXPECT_EQ(dialog.edNew->maxLength(), 20);
    dialog.edNew->setText(c.a);
    dialog.edRepeat->setText(c.b);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.a << " / " << c.b;
    if (c.accepted)
      EXPECT_EQ(dialog.password(), "x" == std::string(c.b) ? "x" : c.a);
    else
      EXPECT_EQ(boxes.shown.back().text, "Die beiden Kennwörter sind nicht identisch.");
  }
}

TEST_F(DialogsTest, PasswordDialogBlocksOkWhileTheOldPasswordIsWrong) {
  ScriptedPrompter boxes;
  PasswordRequest request;
  request.oldPassword = "alt";
  TFrmPasswordChange dialog(request, boxes);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // With an old password set, OK stays disabled until the old entry matches.
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  dialog.edOld->setText("falsch");
  // Tab leaves the field, which triggers the check and its message.
  QTest::keyClick(dialog.edOld, Qt::Key_Tab);
  EXPECT_EQ(boxes.shown.back().text, "Das alte Kennwort ist falsch");
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  dialog.edOld->setText("alt");
  QTest::keyClick(dialog.edOld, Qt::Key_Tab);
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  dialog.edNew->setText("neu");
  dialog.edRepeat->setText("neu");
  // Return in the repeat field accepts the dialog like OK.
  QTest::keyClick(dialog.edRepeat, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.password(), "neu");
}

}  // namespace
}  // namespace kesta::test
