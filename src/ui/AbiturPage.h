#pragma once
#include <QWidget>

#include "abitur/AbiturDataModule.h"
#include "workspace/DataModule.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace kesta {

class AbiturDelegate;
class AbiturHeader;
class AbiturModel;

// The page "Abiturberechnung": the points grid grdAbi over the student's rows of the Abitur
// data module, the boxes below it, the intermediate-results toggle and the hint line.
// Points are saved with Enter or by moving to another cell; the pop-up menu of the grid lifts
// a points lock. Boxes go through the data module's prompter.
class AbiturPage : public QWidget {
  Q_OBJECT
 public:
  AbiturPage(TDM& dm, TDMB& dmb, QWidget* parent = nullptr);
  // Disconnects the header first: its signals fire while the child widgets are torn down.
  ~AbiturPage() override;

  // Opens the student's rows and shows them; the student must be in dm.qrySchueler.
  void LoadStudent(long long studentId);
  // The handler of btnZwischenergebnisse: hides or shows the "markierte Kurse" columns with
  // the label "Summen" and the two sum boxes.
  void btnZwischenergebnisseClick();
  // "Sperrung aufheben" for the current cell of grdAbi (a points cell).
  void SperrungAufheben();
  bool ZwischenergebnisseSichtbar() const { return zwischenergebnisse_; }

  AbiturModel* model;
  QTableView* grdAbi;
  QLabel* cbdlgSchuelerAbi;
  QWidget* pnlGrid;
  QPushButton* btnZwischenergebnisse;
  QLabel* lblHinweis;
  QAction* mniSperrungAufheben;
  QLabel *lblEinzelDurchschnitt, *lblGesamtDurchschnitt, *lblSummen, *lblBesondereLernleistung;
  QLineEdit *edDS3, *edDS4, *edDS5, *edDS6, *edDS3_m, *edDS4_m, *edDS5_m, *edDS6_m, *edDS_Gesamt;
  QLineEdit *edAnzahlSumme, *edPunktSumme, *edBLLPunkte;

 private:
  void sizeColumns();
  // Fits the grid panel to the visible columns and aligns the boxes below to them.
  void fitGridPanel();
  void alignBoxes();
  void showMenu(const QPoint& pos);

  TDM& dm_;
  TDMB& dmb_;
  AbiturHeader* header_;
  QWidget* pnlBoxes_;
  QMenu* menu_;
  bool zwischenergebnisse_ = true;
};

}  // namespace kesta
