#include <gtest/gtest.h>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "UiFixture.h"
#include "control/Settings.h"
#include "ui/ResultPanel.h"
#include "ui/SuggestionDialog.h"
#include "ui/WindowScale.h"

namespace kesta::test {
namespace {

using Col = CoursePlanModel::Column;

// A valid G9 plan whose fourth Abitur subject is written in Q2.2: one click of the proposal.
const std::string kBroken = StudentDescription::LenaErrorFree().plan(R"({"SW":"S S S S S S 4"})");

// The same with a project course in EF.1, where the school does not offer it.
const std::string kProjectInEF =
    StudentDescription::LenaErrorFree().plan(R"({"SW":"S S S S S S 4","PXBI":"M - - - - -"})");

class SuggestionWindowTest : public WindowFixture {
 protected:
  // A budget these searches do not reach even in a sanitizer build on a loaded machine: each
  // ends on its own (or on Escape), so the wall clock never decides what the dialog shows.
  void SetUp() override {
    WindowFixture::SetUp();
    QtSettingsStore().Write(kSuggestSecondsKey, "60");
  }
  void TearDown() override {
    QSettings(QSettings::UserScope, QString::fromUtf8(kSettingsOrganisation)).remove(kSuggestSecondsKey);
    WindowFixture::TearDown();
  }
  // Clicks "Vorschlag"; `whileShown` runs once the proposal is in the dialog and the grid.
  void propose(const std::function<void(SuggestionDialog&)>& whileShown) {
    window->onSuggestionShown = [&](SuggestionDialog& dialog) {
      QObject::connect(&dialog, &SuggestionDialog::proposalReady, &dialog,
                       [&] { QTimer::singleShot(0, &dialog, [&] { whileShown(dialog); }); });
    };
    QTest::mouseClick(window->pnlMsg->btnVorschlag, Qt::LeftButton);
  }
  static std::vector<std::string> items(QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  // Saves what a person sees when KESTA_SCREENSHOT_DIR is set.
  void screenshot(SuggestionDialog& dialog, const char* name) {
    const QByteArray dir = qgetenv("KESTA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window->grab().save(QString::fromUtf8(dir) + "/" + name + "-window.png");
    dialog.grab().save(QString::fromUtf8(dir) + "/" + name + "-dialog.png");
  }
};

TEST_F(SuggestionWindowTest, ThePreviewShowsTheChangeAndAcceptingStoresIt) {
  ASSERT_TRUE(open(kBroken));
  ASSERT_TRUE(window->pnlMsg->btnVorschlag->isEnabled());
  bool seen = false;
  propose([&](SuggestionDialog& dialog) {
    seen = true;
    EXPECT_FALSE(dialog.progress->isVisible());
    EXPECT_EQ(items(dialog.changes), std::vector<std::string>{"Sozialwissenschaften Q2.2: M statt S"});
    EXPECT_EQ(dialog.summary->text().toStdString(), "Vorschlag: 1 Änderung, danach keine Fehler.");
    // The grid shows the proposed value, highlighted, while the file still holds the old one.
    EXPECT_EQ(text("SW", Col::KursartQ4), "M");
    EXPECT_EQ(cell("SW", Col::KursartQ4).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 255));
    EXPECT_NE(cell("SW", Col::KursartQ3).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 255));
    auto c = OpenPlanningFile(path);
    EXPECT_EQ(PlanNotation(*c, "SW"), "S S S S S S 4");
    screenshot(dialog, "vorschlag");
    if (!dialog.btnUebernehmen->isEnabled()) {
      ADD_FAILURE() << "nothing to take over";
      dialog.reject();  // the search is over: closes the dialog instead of waiting for a click
      return;
    }
    QTest::mouseClick(dialog.btnUebernehmen, Qt::LeftButton);
  });
  ASSERT_TRUE(seen);
  EXPECT_FALSE(model().previewing());
  EXPECT_EQ(text("SW", Col::KursartQ4), "M");
  EXPECT_EQ(window->pnlMsg->grdS_Fehler->rowCount(), 0);
  EXPECT_FALSE(window->pnlMsg->btnVorschlag->isEnabled());
  auto c = OpenPlanningFile(path);
  EXPECT_EQ(PlanNotation(*c, "SW"), "S S S S S M 4");
}

// What only the school can change is listed apart, each message with its reason.
TEST_F(SuggestionWindowTest, ShowsWhatOnlyTheSchoolCanChange) {
  ASSERT_TRUE(open(kProjectInEF));
  bool seen = false;
  propose([&](SuggestionDialog& dialog) {
    seen = true;
    EXPECT_TRUE(dialog.unrepairable->isVisible());
    const std::vector<std::string> listed = items(dialog.unrepairable);
    ASSERT_FALSE(listed.empty());
    for (const std::string& item : listed)
      EXPECT_NE(item.find("Projektkurs Biologie wird an dieser Schule in EF.1 nicht angeboten: bitte wenden Sie sich"),
                std::string::npos)
          << item;
    EXPECT_EQ(items(dialog.changes), std::vector<std::string>{"Sozialwissenschaften Q2.2: M statt S"});
    screenshot(dialog, "vorschlag-schule");
    dialog.reject();
  });
  ASSERT_TRUE(seen);
}

TEST_F(SuggestionWindowTest, DiscardingLeavesTheFileAsItWas) {
  ASSERT_TRUE(open(kBroken));
  const std::string before = FileBytes(path);
  propose([&](SuggestionDialog& dialog) { QTest::mouseClick(dialog.btnVerwerfen, Qt::LeftButton); });
  EXPECT_FALSE(model().previewing());
  EXPECT_EQ(text("SW", Col::KursartQ4), "S");
  EXPECT_EQ(FileBytes(path), before);
}

// Escape while the search runs cancels it; the dialog then shows what was found so far, and a
// second Escape closes it without changing anything.
TEST_F(SuggestionWindowTest, EscapeCancelsTheSearch) {
  ASSERT_TRUE(open(kBroken));
  const std::string before = FileBytes(path);
  bool cancelled = false;
  window->onSuggestionShown = [&](SuggestionDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&] {
      EXPECT_TRUE(dialog.searching());
      QTest::keyClick(&dialog, Qt::Key_Escape);
      EXPECT_TRUE(dialog.isVisible());
    });
    QObject::connect(&dialog, &SuggestionDialog::proposalReady, &dialog, [&] {
      cancelled = dialog.result()->cancelled;
      QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    });
  };
  QTest::mouseClick(window->pnlMsg->btnVorschlag, Qt::LeftButton);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(FileBytes(path), before);
}

}  // namespace
}  // namespace kesta::test
