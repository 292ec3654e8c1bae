#pragma once
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kesta {

// The footer pnlFooter below the grid: counts and hours per half-year under the grid's
// columns, totals and averages, the copy and reset controls, the filter and font buttons and
// the one-line message detail box.
class FooterPanel : public QWidget {
  Q_OBJECT
 public:
  explicit FooterPanel(QWidget* parent = nullptr);

  // Places the count and hour boxes under the half-year columns (left edge and width in the
  // footer's coordinates, one per half-year) and everything else around them.
  void alignColumns(const std::array<QRect, 6>& columns);
  // The detail box gets the text followed by one blank.
  void showMessageText(const QString& text);

  std::array<QLineEdit*, 6> edK{}, edS{};
  QLineEdit* edKS;
  QLineEdit* edSS;
  QLineEdit* edDS_E;
  QLineEdit* edDS_Q;
  QToolButton* btnInfoK;
  QToolButton* btnInfoS;
  QLabel* lblKurse;
  QLabel* lblWochenstd;
  QLabel* lblDurchschnitt;
  QPushButton* btnKurseHochschreiben;
  QComboBox* cbxH_Bereich;
  QPushButton* btnBelegungLoeschen;
  QComboBox* cbxL_Bereich;
  QCheckBox* chbxNurBelegteFaecher;
  QToolButton* btnFontDecr;
  QToolButton* btnFontIncr;
  // Undo and redo of the student's last action; their tooltips name it.
  QToolButton* btnUndo;
  QToolButton* btnRedo;
  QLineEdit* edMeldung;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QLineEdit* countBox(const QString& name);
  int rowHeight() const;
  // At least 90 pixels, and room for the three rows of boxes and the detail line.
  void fitMinimumHeight();
  void layoutRest();

  std::array<QRect, 6> columns_{};
};

}  // namespace kesta
