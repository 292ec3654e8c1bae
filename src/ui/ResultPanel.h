#pragma once
#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace kesta {

// The result panel pnlMsg beside the grid: check scope, print and send-back buttons, the
// heading and the three message lists.
class ResultPanel : public QWidget {
  Q_OBJECT
 public:
  explicit ResultPanel(QWidget* parent = nullptr);

  // Fills a list with one wrapped row per text.
  static void FillList(QTableWidget* list, const std::vector<std::string>& texts);
  // Heights of the obligations list and the lower part: the lower part gets half of what the
  // student panel leaves, and its two lists share it evenly.
  void arrange();
  // The written-obligations and information lists share the lower part evenly.
  void evenLowerLists();
  // The narrowest width that still shows the scope box and the buttons whole (one below the
  // other); run again after a button got its caption.
  void fitMinimumWidth();

  QWidget* pnlSchueler;
  QComboBox* cbxPruefPhaseS;
  QPushButton* btnBeratungsbogenS;
  QPushButton* btnSendMail;
  QCheckBox* chbxCompressFile;
  QLabel* lblPruefPhase;
  QLabel* lblPruefungsErgebnis;
  // One line under the student panel, shown while the chosen scope leaves courses unchecked, with
  // a button that checks the whole course.
  QWidget* pnlScopeHint;
  QLabel* lblScopeHint;
  QPushButton* btnWholeCourse;
  // Shows the hint (an empty text hides it).
  void showScopeHint(const QString& text);
  QPushButton* btnVorschlag;  // proposes the nearest error-free plan; enabled while there is an error
  QTableWidget* grdB_Fehler;
  QTableWidget* grdS_Fehler;
  QTableWidget* grdI_Fehler;
  QSplitter* splitter;  // obligations above, written obligations and information below
  QSplitter* lowerSplitter;

 signals:
  // A list got the focus or moved to another row: the detail box shows the row's text.
  void messageChosen(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QTableWidget* makeList(const QString& name);
  // Places the controls above the lists in two columns or in one.
  void arrangeTop(bool twoColumns);
  int twoColumnWidth() const;

  QGridLayout* top_;
  bool twoColumns_ = true;
};

}  // namespace kesta
