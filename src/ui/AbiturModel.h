#pragma once
#include <QAbstractTableModel>
#include <vector>

#include "check/AbiturGrid.h"
#include "control/AbiturController.h"
#include "workspace/Prompter.h"

namespace kesta {

// The Abitur controller's rows as the columns of grdAbi. Typing changes the row in the dataset
// (edit state); submit() saves it, as the grid does on Enter and on moving to another cell.
class AbiturModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  AbiturModel(TDMB& dmb, TAbiturGrid& grid, Prompter& prompter, QObject* parent = nullptr);

  // Re-reads every row from the open dataset; zugelassen is the student's admission ("J").
  void Reload(bool zugelassen);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Saves the row in edit state; false when the save failed.
  bool submit() override;
  // Abandons the changes of the row in edit state.
  void revert() override;

  static TAbiSpalte Spalte(int column) { return static_cast<TAbiSpalte>(column); }
  static int Column(TAbiSpalte s) { return static_cast<int>(s); }
  const TAbiZeile& Zeile(int row) const { return controller_.Zeile(row); }
  TAbiZellAussehen Aussehen(const QModelIndex& index, bool hervorgehoben) const;
  // Whether the cell-state table has the points of half-year q (0..3) of the row locked.
  bool PunkteGesperrt(int row, int q) const { return controller_.PunkteGesperrt(row, q); }
  // "Sperrung aufheben" on a points cell: clears the lock square and lifts the lock of the row.
  void SperrungAufheben(const QModelIndex& index);

 private:
  void rowChanged(int row);
  void afterSave();

  AbiturController controller_;
  int shownRows_ = 0;  // the rows the views know of; a save may change the controller's
};

}  // namespace kesta
