/*
 * Drives the Abitur page over a planning file built from `kDemo`. The fixture opens that file,
 * loads student 3 and shows the page. The helpers find a subject's row, read the shown text of a
 * cell, read the saved value straight from `ABP_SchuelerFaecher`, type into a cell editor and grab
 * the page as an image for pixel checks. The tests cover titles, texts and colours, the painted
 * marks, saving on Enter or on moving on, lifting a lock, and hiding the intermediate results.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "storage/SqlText.h"
#include "support/LoadedStudent.h"
#include "ui/AbiturModel.h"
#include "ui/AbiturPage.h"

namespace kesta::test {
namespace {

// A student in the Abitur year: four Abitur subjects with points and marked courses, locked
// points in biology (Q2.1), exam results, and French without courses in the qualification phase.
const char* const kDemo = R"({"base":"gy-g9","students":[{"ID":3,"Name":"Berger","Vorname":"Lena","Klasse":"Q2",
  "Zulassung":"J","BLL_Punkte":12,
  "plan":{"D":"S S LK LK LK LK 1","E":"S S LK LK LK LK 2","M":"S S S S S S 3","BI":"S S M M M M 4",
          "F":"S S - - - -","GE":"M M M M ZK ZK","SW":"S S M M - -","KR":"M M M M M M","SP":"M M M M M M",
          "PH":"M M M M - -"},
  "rows":{
   "D":{"Punkte_Q1":"11","Punkte_Q2":"12","Punkte_Q3":"10","Punkte_Q4":"13","Markiert_Q1":"J","Markiert_Q2":"J",
        "Markiert_Q3":"J","Markiert_Q4":"J","AbiPruefErgebnis":11},
   "E":{"Punkte_Q1":"13","Punkte_Q2":"14","Punkte_Q3":"12","Punkte_Q4":"AT","Markiert_Q1":"J","Markiert_Q2":"J",
        "Markiert_Q3":"J","AbiPruefErgebnis":3,"MdlPflichtPruefung":"B"},
   "M":{"Punkte_Q1":"09","Punkte_Q2":"4","Punkte_Q3":"8","Punkte_Q4":"7","Markiert_Q1":"J","Markiert_Q3":"J",
        "Markiert_Q4":"J","AbiPruefErgebnis":9,"MdlPflichtPruefung":"A"},
   "BI":{"Punkte_Q1":"8","Punkte_Q2":"7","Punkte_Q3":"9","Punkte_Q4":"10","Markiert_Q1":"J","Markiert_Q2":"J",
         "Aendern_Q3":"0"},
   "GE":{"Punkte_Q1":"10","Punkte_Q2":"9","Punkte_Q3":"11","Punkte_Q4":"12","Markiert_Q3":"J","Markiert_Q4":"J"},
   "SW":{"Punkte_Q1":"06","Punkte_Q2":"5"},
   "KR":{"Punkte_Q1":"12","Punkte_Q2":"12","Punkte_Q3":"13","Punkte_Q4":"13","Markiert_Q1":"J"},
   "SP":{"Punkte_Q1":"14","Punkte_Q2":"14","Punkte_Q3":"14","Punkte_Q4":"15"},
   "PH":{"Punkte_Q1":"3","Punkte_Q2":"E1","Markiert_Q2":"J"},
   "F":{"Markiert_Q1":"J"}}}]})";

// Each test gets a new file, page and data module in `SetUp`, so edits made by one test never
// reach another.
class AbiturPageTest : public ::testing::Test, protected WindowObjects {
 protected:
  void SetUp() override {
    // `ASSERT` aborts `SetUp` and with it the test if the file cannot be opened, before anything
    // touches the page.
    ASSERT_TRUE(main.OpenFile(MakePlanningFile(dir.path(), "abi.kst", kDemo)));
    main.LoadStudent();
    // The page is built on the same connection (`dm.conABP`) that `stored()` queries, so saves
    // show up there at once.
    page = std::make_unique<AbiturPage>(dm, dmb);
    page->resize(1100, 900);
    // The ID matches the only student in `kDemo`.
    page->LoadStudent(3);
    page->show();
    // Grabs and key clicks need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }

  AbiturModel& model() { return *page->model; }
  QTableView& grid() { return *page->grdAbi; }
  // A linear search by subject abbreviation. On a miss it records a failure and returns row 0, so
  // the test goes on with a valid index instead of crashing.
  int rowOf(const std::string& fach) {
    for (int r = 0; r < model().rowCount(); ++r)
      if (model().Zeile(r).FachKrz == fach) return r;
    ADD_FAILURE() << "no row for " << fach;
    return 0;
  }
  // The model's column number comes from `AbiturModel::Column`, not from the enum value itself.
  QModelIndex cell(const std::string& fach, TAbiSpalte s) { return model().index(rowOf(fach), AbiturModel::Column(s)); }
  std::string text(const std::string& fach, TAbiSpalte s) { return cell(fach, s).data().toString().toStdString(); }
  // Reads the database rather than the model, so it shows what was actually saved. A SQL NULL
  // comes back as the text "NULL" to tell it apart from an empty string.
  std::string stored(const std::string& column, const std::string& fach) {
    Dataset q(dm.conABP);
    q.setSql(SqlFormat("select %s from ABP_SchuelerFaecher where Schueler_ID=3 and FachKrz=%s", SqlIdent(column),
                       QuotedStr(fach)));
    q.open();
    return q.isNull(column) ? "NULL" : q.asString(column);
  }
  // Types into a cell's editor and ends with the key.
  void type(const std::string& fach, TAbiSpalte s, const QString& text, Qt::Key end) {
    grid().setCurrentIndex(cell(fach, s));
    grid().edit(cell(fach, s));
    // The open editor is a child of the viewport, and at most one is open at a time here.
    auto* editor = grid().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, end);
    // The delegate commits and closes the editor through a queued call, and deletes it later.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QImage image() {
    // Pending paint events are handled first, so the grab shows the latest state.
    QApplication::processEvents();
    return page->grab().toImage();
  }
  // The cell's rectangle in page coordinates.
  QRect rect(const QModelIndex& index) {
    // `visualRect` is in viewport coordinates, while the grabbed image is in page coordinates.
    const QRect r = grid().visualRect(index);
    return QRect(grid().viewport()->mapTo(page.get(), r.topLeft()), r.size());
  }

  TDMB dmb{dm.conABP};
  std::unique_ptr<AbiturPage> page;
};

TEST_F(AbiturPageTest, ColumnsTitlesAndTexts) {
  const char* const titles[] = {"Fach",
                                "Kürzel",
                                "Abitur-\nfach",
                                "Q1.1",
                                "Q1.2",
                                "Q2.1",
                                "Q2.2",
                                "Durch-\nschnitt",
                                "Anzahl",
                                "Punkte",
                                "Prüfungs-\nergebnis",
                                "Ergebnis\nmdl. Prüf."};
  // Twelve columns, checked one by one against the titles above.
  ASSERT_EQ(model().columnCount(), 12);
  for (int c = 0; c < 12; ++c)
    EXPECT_EQ(model().headerData(c, Qt::Horizontal).toString().toStdString(), titles[c]) << c;
  EXPECT_EQ(page->cbdlgSchuelerAbi->text().toStdString(), "Berger, Lena (Q2)");
  EXPECT_EQ(page->lblHinweis->text().toStdString(),
            "Hinweis: Notenänderungen werden erst durch die Eingabetaste gespeichert");
  EXPECT_EQ(page->edBLLPunkte->text().toStdString(), "12");

  EXPECT_EQ(text("D", TAbiSpalte::FachBez), "Deutsch");
  // D's four marked courses are 11+12+10+13 = 46, so the average is 11.5. It is compared in the
  // current locale's number format.
  EXPECT_EQ(text("D", TAbiSpalte::Durchschnitt), QLocale().toString(11.5, 'f', 2).toStdString());
  // The count 8 and the sum 92 of the next line are exactly twice 4 and 46.
  EXPECT_EQ(text("D", TAbiSpalte::Anzahl), "8");
  EXPECT_EQ(text("D", TAbiSpalte::Punktsumme), "92");
  // An exam result of 3 is shown with two digits.
  EXPECT_EQ(text("E", TAbiSpalte::AbiPruefErgebnis), "03");
  EXPECT_EQ(text("BI", TAbiSpalte::Durchschnitt), "");
  // Only Q1.1 and Q1.2 are marked for BI, with 8 and 7 points, giving 15.
  EXPECT_EQ(text("BI", TAbiSpalte::Punktsumme), "15");

  // M's Q1.2 holds 4 points and no mark. BI's holds 7 with a mark, PH's holds "E1".
  EXPECT_EQ(cell("M", TAbiSpalte::Punkte_Q2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_TRUE(cell("M", TAbiSpalte::Punkte_Q2).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(cell("BI", TAbiSpalte::Punkte_Q2).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(cell("PH", TAbiSpalte::Punkte_Q2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  EXPECT_EQ(cell("F", TAbiSpalte::Punkte_Q1).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
  // Yellow and red follow the `MdlPflichtPruefung` values "A" for M and "B" for E in `kDemo`.
  EXPECT_EQ(cell("M", TAbiSpalte::MdlPruefErgebnis).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(cell("E", TAbiSpalte::MdlPruefErgebnis).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
}

TEST_F(AbiturPageTest, DrawsCirclesLockSquaresSeparatorsAndTheCurrentCell) {
  grid().setCurrentIndex(cell("KR", TAbiSpalte::Punkte_Q2));
  const QImage shot = image();
  // The screenshot is written only when the environment names a directory.
  if (const QByteArray target = qgetenv("KESTA_SCREENSHOT_DIR"); !target.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(target)).filePath(QStringLiteral("abitur-page.png")));

  // The left end of a circle lies left of the centred points text.
  const auto circleAt = [&](const QModelIndex& index) {
    const QRect r = rect(index);
    // Checks four pixels around a point three quarters of the row height left of the cell centre,
    // on the middle line. For a 20-pixel row that is x from centre-16 to centre-13. A pixel darker
    // than grey 64 counts as part of a circle.
    for (int x = r.center().x() - r.height() * 3 / 4 - 1; x <= r.center().x() - r.height() * 3 / 4 + 2; ++x)
      if (qGray(shot.pixel(x, r.center().y())) < 64) return true;
    return false;
  };
  // D is marked in Q1.1 and M in Q2.2, but M is not marked in Q1.2.
  EXPECT_TRUE(circleAt(cell("D", TAbiSpalte::Punkte_Q1)));
  EXPECT_TRUE(circleAt(cell("M", TAbiSpalte::Punkte_Q4)));
  EXPECT_FALSE(circleAt(cell("M", TAbiSpalte::Punkte_Q2)));
  EXPECT_FALSE(circleAt(cell("F", TAbiSpalte::Punkte_Q1)));  // marked, but no course

  const auto corner = [&](const std::string& fach, TAbiSpalte s) {
    // One pixel in from the top-right corner of the cell, where the lock square and the separator
    // lines are checked.
    const QRect r = rect(cell(fach, s));
    return QColor(shot.pixel(r.right() - 1, r.top() + 1));
  };
  // BI's `Aendern_Q3` of "0" in `kDemo` puts the grey square on Q2.1 only.
  EXPECT_EQ(corner("BI", TAbiSpalte::Punkte_Q3), QColor(128, 128, 128));
  EXPECT_NE(corner("BI", TAbiSpalte::Punkte_Q2), QColor(128, 128, 128));
  for (TAbiSpalte s : {TAbiSpalte::FachKrz, TAbiSpalte::AbiturFach, TAbiSpalte::Punkte_Q4, TAbiSpalte::Durchschnitt})
    EXPECT_EQ(corner("GE", s), QColor(Qt::black)) << AbiSpaltenDef(s).Feld;
  EXPECT_NE(corner("GE", TAbiSpalte::Punkte_Q3), QColor(Qt::black));

  const QRect current = rect(cell("KR", TAbiSpalte::Punkte_Q2));
  // The cell made current at the start of the test.
  EXPECT_EQ(QColor(shot.pixel(current.left() + 2, current.top() + 2)), QColor(0xB3, 0xFF, 0xF5));
}

TEST_F(AbiturPageTest, EnterAndMovingOnSaveTheRowWithInvalidPointsCleared) {
  // 16 is refused as points, so the cell is cleared both in the database and on screen.
  type("D", TAbiSpalte::Punkte_Q1, "16", Qt::Key_Return);
  EXPECT_EQ(stored("Punkte_Q1", "D"), "NULL");
  EXPECT_EQ(text("D", TAbiSpalte::Punkte_Q1), "");

  // Clearing the points also stores "N" for that half-year's mark, while Q1.1's mark stays "J".
  // The count of D falls from 8 to 6.
  type("D", TAbiSpalte::Punkte_Q2, "", Qt::Key_Return);
  EXPECT_EQ(stored("Punkte_Q2", "D"), "NULL");
  EXPECT_EQ(stored("Markiert_Q2", "D"), "N");
  EXPECT_EQ(stored("Markiert_Q1", "D"), "J");
  EXPECT_EQ(text("D", TAbiSpalte::Anzahl), "6");

  // Leaving the editor without Enter keeps the row in edit state until another cell is chosen.
  ASSERT_TRUE(model().setData(cell("GE", TAbiSpalte::Punkte_Q1), QStringLiteral("07")));
  EXPECT_EQ(stored("Punkte_Q1", "GE"), "10");
  EXPECT_EQ(dmb.qryAbiFaecher.state(), Dataset::State::Edit);
  grid().setCurrentIndex(cell("GE", TAbiSpalte::Punkte_Q2));
  EXPECT_EQ(stored("Punkte_Q1", "GE"), "07");

  ASSERT_TRUE(model().setData(cell("GE", TAbiSpalte::Punkte_Q2), QStringLiteral("AT")));
  // Return on the grid posts the pending edit and brings the dataset back to Browse.
  QTest::keyClick(&grid(), Qt::Key_Return);
  EXPECT_EQ(stored("Punkte_Q2", "GE"), "AT");
  EXPECT_EQ(dmb.qryAbiFaecher.state(), Dataset::State::Browse);

  // Cells without a course, calculated cells and closed exam cells take no input.
  for (const auto& [fach, s] : {std::pair{"F", TAbiSpalte::Punkte_Q1}, std::pair{"D", TAbiSpalte::Durchschnitt},
                                std::pair{"BI", TAbiSpalte::MdlPruefErgebnis}})
    EXPECT_FALSE(model().flags(cell(fach, s)) & Qt::ItemIsEditable) << fach;
  // The edits above must not have raised an error box.
  EXPECT_TRUE(prompter.shown.empty() || prompter.shown.back().kind != "error");
}

TEST_F(AbiturPageTest, LiftingALockFromThePopUpMenu) {
  const QModelIndex locked = cell("BI", TAbiSpalte::Punkte_Q3);
  // The cell locked by `Aendern_Q3` "0" starts out read-only.
  EXPECT_FALSE(model().flags(locked) & Qt::ItemIsEditable);
  grid().setCurrentIndex(locked);
  // The menu action acts on the current cell, hence the `setCurrentIndex` before it.
  page->mniSperrungAufheben->trigger();
  EXPECT_TRUE(model().flags(locked) & Qt::ItemIsEditable);
  EXPECT_FALSE(model().PunkteGesperrt(locked.row(), 2));
  type("BI", TAbiSpalte::Punkte_Q3, "12", Qt::Key_Return);
  // After the lock is lifted, saving stores "T" in the lock column together with the new points.
  EXPECT_EQ(stored("Aendern_Q3", "BI"), "T");
  EXPECT_EQ(stored("Punkte_Q3", "BI"), "12");
  const QRect r = rect(locked);
  // The grey square in the corner is gone once the cell is repainted.
  EXPECT_NE(QColor(image().pixel(r.right() - 1, r.top() + 1)), QColor(128, 128, 128));
}

TEST_F(AbiturPageTest, IntermediateResultsToggle) {
  const int anzahl = AbiturModel::Column(TAbiSpalte::Anzahl), punkte = AbiturModel::Column(TAbiSpalte::Punktsumme);
  const int shownWidth = page->pnlGrid->width();
  // Remembered so that hiding can be checked as narrowing the panel by exactly these two columns.
  const int columnsWidth =
      grid().horizontalHeader()->sectionSize(anzahl) + grid().horizontalHeader()->sectionSize(punkte);
  EXPECT_EQ(page->btnZwischenergebnisse->text().toStdString(), "Zwischenergebnisse ausblenden");
  EXPECT_TRUE(page->edAnzahlSumme->isVisible());

  // The button toggles: its text names the next action, and a second click restores the width.
  QTest::mouseClick(page->btnZwischenergebnisse, Qt::LeftButton);
  EXPECT_EQ(page->btnZwischenergebnisse->text().toStdString(), "Zwischenergebnisse einblenden");
  EXPECT_TRUE(grid().isColumnHidden(anzahl));
  EXPECT_TRUE(grid().isColumnHidden(punkte));
  EXPECT_FALSE(page->lblSummen->isVisible());
  EXPECT_FALSE(page->edAnzahlSumme->isVisible());
  EXPECT_FALSE(page->edPunktSumme->isVisible());
  EXPECT_EQ(page->pnlGrid->width(), shownWidth - columnsWidth);
  // The box of the special learning achievement moves with its column.
  const int pruef = AbiturModel::Column(TAbiSpalte::AbiPruefErgebnis);
  // The box's x is the frame width plus the viewport position of the exam-result column plus one,
  // so it stays over that column when columns to its left are hidden.
  EXPECT_EQ(page->edBLLPunkte->x(),
            grid().frameWidth() + grid().horizontalHeader()->sectionViewportPosition(pruef) + 1);

  QTest::mouseClick(page->btnZwischenergebnisse, Qt::LeftButton);
  EXPECT_EQ(page->btnZwischenergebnisse->text().toStdString(), "Zwischenergebnisse ausblenden");
  EXPECT_FALSE(grid().isColumnHidden(anzahl));
  EXPECT_TRUE(page->edAnzahlSumme->isVisible());
  EXPECT_EQ(page->pnlGrid->width(), shownWidth);
}

}  // namespace
}  // namespace kesta::test
