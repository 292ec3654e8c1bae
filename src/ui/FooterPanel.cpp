/*
 * Builds the footer's child widgets once and places them by hand rather than through a layout.
 * layoutRest computes every geometry from the half-year column rectangles in columns_ and from a
 * row height taken from the count boxes' font. alignColumns feeds in the grid's column positions,
 * and resizeEvent and font changes run the placement again, so the footer follows the grid when
 * its columns move or the window scale changes. The count boxes, buttons and combo boxes are
 * public members that the main window fills and connects.
 */
#include "ui/FooterPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace kesta {

namespace {

// Pixel gap around the footer's edges and between groups of controls.
constexpr int kGap = 4;

}  // namespace

FooterPanel::FooterPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlFooter"));
  setAutoFillBackground(true);
  // Six count boxes per row, one per half-year, named edK1..edK6 and edS1..edS6; layoutRest puts
  // the edK boxes in the first row and the edS boxes in the second.
  for (int n = 0; n < 6; ++n) {
    edK[n] = countBox(QStringLiteral("edK%1").arg(n + 1));
    edS[n] = countBox(QStringLiteral("edS%1").arg(n + 1));
  }
  edKS = countBox(QStringLiteral("edKS"));
  edSS = countBox(QStringLiteral("edSS"));
  edDS_E = countBox(QStringLiteral("edDS_E"));
  edDS_Q = countBox(QStringLiteral("edDS_Q"));
  // Both "?" buttons are built alike; what a click shows is connected by the main window.
  auto info = [this](const QString& name) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(QStringLiteral("?"));
    b->setToolTip(QStringLiteral("Info anzeigen"));
    return b;
  };
  btnInfoK = info(QStringLiteral("btnInfoK"));
  btnInfoS = info(QStringLiteral("btnInfoS"));
  // Labels are right-aligned so that their text ends next to the first half-year's boxes.
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  lblKurse = label(QStringLiteral("Kurse"));
  lblWochenstd = label(QStringLiteral("Wochenstd."));
  lblDurchschnitt = label(QStringLiteral("Durchschnitt"));

  btnKurseHochschreiben = new QPushButton(QStringLiteral("Hochschreiben"), this);
  btnKurseHochschreiben->setObjectName(QStringLiteral("btnKurseHochschreiben"));
  cbxH_Bereich = new QComboBox(this);
  cbxH_Bereich->setObjectName(QStringLiteral("cbxH_Bereich"));
  // The main window reads the chosen index as a copy range, so the order of these items matters.
  cbxH_Bereich->addItems(
      {QStringLiteral("EF.1 bis Q2.2"), QStringLiteral("EF.2 bis Q2.2"), QStringLiteral("von... bis...")});
  btnBelegungLoeschen = new QPushButton(QStringLiteral("Löschen"), this);
  btnBelegungLoeschen->setObjectName(QStringLiteral("btnBelegungLoeschen"));
  cbxL_Bereich = new QComboBox(this);
  cbxL_Bereich->setObjectName(QStringLiteral("cbxL_Bereich"));
  cbxL_Bereich->addItems({QStringLiteral("EF.1 bis Q2.2"), QStringLiteral("Q1.1 bis Q2.2")});

  chbxNurBelegteFaecher = new QCheckBox(QStringLiteral("Nur belegte Fächer zeigen"), this);
  chbxNurBelegteFaecher->setObjectName(QStringLiteral("chbxNurBelegteFaecher"));
  btnFontDecr = new QToolButton(this);
  btnFontDecr->setObjectName(QStringLiteral("btnFontDecr"));
  btnFontDecr->setToolTip(QStringLiteral("Schriftgröße verkleinern"));
  btnFontIncr = new QToolButton(this);
  btnFontIncr->setObjectName(QStringLiteral("btnFontIncr"));
  btnFontIncr->setToolTip(QStringLiteral("Schriftgröße erhöhen"));
  // The two buttons show a small and a large "A".
  QFont smallA = btnFontDecr->font();
  // Example: an inherited 10-point font gives an 8-point small A and a 12-point bold large A.
  smallA.setPointSizeF(smallA.pointSizeF() * 0.8);
  btnFontDecr->setFont(smallA);
  btnFontDecr->setText(QStringLiteral("A"));
  QFont largeA = btnFontIncr->font();
  largeA.setPointSizeF(largeA.pointSizeF() * 1.2);
  largeA.setBold(true);
  btnFontIncr->setFont(largeA);
  btnFontIncr->setText(QStringLiteral("A"));

  // Undo and redo start disabled and stay so until the main window enables them from its history.
  auto undoButton = [this](const QString& name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setEnabled(false);
    return b;
  };
  btnUndo = undoButton(QStringLiteral("btnUndo"), QStyle::SP_ArrowBack);
  btnRedo = undoButton(QStringLiteral("btnRedo"), QStyle::SP_ArrowForward);

  edMeldung = new QLineEdit(this);
  edMeldung->setObjectName(QStringLiteral("edMeldung"));
  edMeldung->setReadOnly(true);

  const int charWidth = fontMetrics().averageCharWidth();
  // Until alignColumns is called, the columns start 300 pixels in, each six average characters
  // wide with two characters between them; later only left() and width() are used.
  for (int n = 0; n < 6; ++n) columns_[n] = QRect(300 + n * 8 * charWidth, 0, 6 * charWidth, 1);
  fitMinimumHeight();
}

// Room for three rows of boxes with two-pixel spacing, the detail line and two gaps. Example: a
// row height of 20 gives 4 * 20 + 6 + 8 = 94 pixels; a row height of 17 gives 82, so the 90-pixel
// floor applies.
void FooterPanel::fitMinimumHeight() { setMinimumHeight(qMax(90, 4 * rowHeight() + 3 * 2 + 2 * kGap)); }

void FooterPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window's scale arrives as an inherited font after the footer was built.
  if (event->type() == QEvent::FontChange) {
    // Both the minimum height and every geometry depend on rowHeight, which changes with the font.
    fitMinimumHeight();
    layoutRest();
  }
}

// Four pixels more than the bold count boxes' line height; every control in a row gets this
// height.
int FooterPanel::rowHeight() const { return QFontMetrics(edK[0]->font()).height() + 4; }

QLineEdit* FooterPanel::countBox(const QString& name) {
  // Starts at "0" and is read-only: the box only shows counts the main window writes into it.
  auto* box = new QLineEdit(QStringLiteral("0"), this);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignCenter);
  box->setAutoFillBackground(true);
  QFont bold = box->font();
  bold.setBold(true);
  box->setFont(bold);
  return box;
}

void FooterPanel::showMessageText(const QString& text) {
  // Clearing first and moving the cursor to position 0 afterwards makes a long text show from its
  // beginning instead of scrolled to its end.
  edMeldung->clear();
  edMeldung->setText(text + QLatin1Char(' '));
  edMeldung->setCursorPosition(0);
}

void FooterPanel::alignColumns(const std::array<QRect, 6>& columns) {
  // Stored so that later resizes and font changes place the boxes under the same columns.
  columns_ = columns;
  layoutRest();
}

void FooterPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutRest();
}

void FooterPanel::layoutRest() {
  const int rowHeight = this->rowHeight();
  // Three rows two pixels apart below a top gap; with a row height of 20 they start at 4, 26 and
  // 48.
  const int rows[3] = {kGap, kGap + rowHeight + 2, kGap + 2 * (rowHeight + 2)};
  for (int n = 0; n < 6; ++n) {
    edK[n]->setGeometry(columns_[n].left(), rows[0], columns_[n].width(), rowHeight);
    edS[n]->setGeometry(columns_[n].left(), rows[1], columns_[n].width(), rowHeight);
  }
  // The row labels end 5 pixels left of EF.1.
  const int labelWidth = fontMetrics().horizontalAdvance(lblDurchschnitt->text()) + 4;
  const int labelLeft = columns_[0].left() - 5 - labelWidth;
  lblKurse->setGeometry(labelLeft, rows[0], labelWidth, rowHeight);
  lblWochenstd->setGeometry(labelLeft, rows[1], labelWidth, rowHeight);
  lblDurchschnitt->setGeometry(labelLeft, rows[2], labelWidth, rowHeight);
  // edDS_E spans from the first column's left edge to the second column's right edge, edDS_Q from
  // the third to the sixth; right() is inclusive, hence the + 1. Example: left 300 and right 419
  // give a width of 120.
  edDS_E->setGeometry(columns_[0].left(), rows[2], columns_[1].right() - columns_[0].left() + 1, rowHeight);
  edDS_Q->setGeometry(columns_[2].left(), rows[2], columns_[5].right() - columns_[2].left() + 1, rowHeight);

  // Totals right of Q2.2, each with its "?" button.
  const int totalsLeft = columns_[5].right() + 3 * kGap;
  // Wide enough for a total written like "000,0", plus sixteen pixels.
  const int totalWidth = fontMetrics().horizontalAdvance(QStringLiteral("000,0")) + 16;
  edKS->setGeometry(totalsLeft, rows[0], totalWidth, rowHeight);
  edSS->setGeometry(totalsLeft, rows[1], totalWidth, rowHeight);
  // The "?" buttons are square, one row height on each side, two pixels right of their totals.
  btnInfoK->setGeometry(totalsLeft + totalWidth + 2, rows[0], rowHeight, rowHeight);
  btnInfoS->setGeometry(totalsLeft + totalWidth + 2, rows[1], rowHeight, rowHeight);

  // Copying and resetting, each button with its range box below it.
  const int x = totalsLeft + totalWidth + rowHeight + 4 * kGap;
  const int right = width() - kGap;
  // Each group is as wide as the wider of its button and its combo box.
  int rangeWidth = qMax(cbxH_Bereich->sizeHint().width(), btnKurseHochschreiben->sizeHint().width());
  const int resetWidth = qMax(cbxL_Bereich->sizeHint().width(), btnBelegungLoeschen->sizeHint().width());
  // Both groups stand side by side only if they end at least one gap before the footer's right
  // edge.
  if (x + rangeWidth + 2 * kGap + resetWidth <= right) {
    btnKurseHochschreiben->setGeometry(x, rows[0], rangeWidth, rowHeight);
    cbxH_Bereich->setGeometry(x, rows[1], rangeWidth, rowHeight);
    btnBelegungLoeschen->setGeometry(x + rangeWidth + 2 * kGap, rows[0], resetWidth, rowHeight);
    cbxL_Bereich->setGeometry(x + rangeWidth + 2 * kGap, rows[1], resetWidth, rowHeight);
  } else {
    // Too narrow (a large scale on a small screen): resetting moves into the third row, under the
    // totals, and what still lacks room is taken evenly from the boxes.
    rangeWidth = qMax(0, qMin(rangeWidth, right - x));
    btnKurseHochschreiben->setGeometry(x, rows[0], rangeWidth, rowHeight);
    cbxH_Bereich->setGeometry(x, rows[1], rangeWidth, rowHeight);
    int buttonWidth = btnBelegungLoeschen->sizeHint().width();
    int boxWidth = cbxL_Bereich->sizeHint().width();
    // The third row offers room from the totals' left edge to one gap before the right edge.
    const int room = right - totalsLeft - kGap;
    // Both widths shrink in proportion. Example: a button of 80 and a box of 120 with 150 pixels
    // of room become 80 * 150 / 200 = 60 and 90. With no room at all the hint widths are kept.
    if (buttonWidth + boxWidth > room && room > 0) {
      buttonWidth = buttonWidth * room / (buttonWidth + boxWidth);
      boxWidth = room - buttonWidth;
    }
    btnBelegungLoeschen->setGeometry(totalsLeft, rows[2], buttonWidth, rowHeight);
    cbxL_Bereich->setGeometry(totalsLeft + buttonWidth + kGap, rows[2], boxWidth, rowHeight);
  }

  // Filter and font buttons left of the row labels.
  chbxNurBelegteFaecher->setGeometry(kGap, rows[0], qMax(0, labelLeft - 2 * kGap), rowHeight);
  btnFontDecr->setGeometry(kGap, rows[1], rowHeight, rowHeight);
  btnFontIncr->setGeometry(kGap + rowHeight + 2, rows[1], rowHeight, rowHeight);
  btnUndo->setGeometry(kGap, rows[2], rowHeight, rowHeight);
  btnRedo->setGeometry(kGap + rowHeight + 2, rows[2], rowHeight, rowHeight);

  // The detail line sits at the bottom edge but never above the end of the third row; with a row
  // height of 20 it starts at 70 at the earliest.
  const int detailTop = qMax(rows[2] + rowHeight + 2, height() - rowHeight - kGap);
  edMeldung->setGeometry(kGap, detailTop, width() - 2 * kGap, rowHeight);
}

}  // namespace kesta
