#pragma once
#include <QAbstractTableModel>
#include <QFont>
#include <functional>
#include <string>

#include "control/CoursePlanView.h"

namespace kesta {

class TDM;

// The course-plan grid's rows as Qt roles: what a cell shows comes from the core's
// CoursePlanView, refreshed after every action.
class CoursePlanModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    FachBez,
    FachKrz,
    Sprachenfolge,
    BeginnJg,
    KursartE1,
    KursartE2,
    KursartQ1,
    KursartQ2,
    KursartQ3,
    KursartQ4,
    AbiturFach,
    Reset,
    ColumnCount
  };
  // Extra roles the delegate reads.
  enum Role {
    PointsMarkRole = Qt::UserRole + 1,  // bool: the grey points square in the top-right corner
    RightLineRole,                      // bool: the thick line on the right edge
    CodeRole,                           // the stored value of the sequence and begin-grade columns
  };

  explicit CoursePlanModel(TDM& dm, QObject* parent = nullptr);

  // Reads the dataset and the cell states again.
  void reload();
  // The field of the grid's dataset a column shows ("Kursart_Q1" …); empty for Reset.
  static std::string FieldName(int column);
  // 1..6 for the course-type columns, 7 for the Abitur column, 0 otherwise.
  static int Slot(int column);
  static bool IsCourseTypeColumn(int column) { return column >= KursartE1 && column <= KursartQ4; }
  // Width in characters, title with "\n" line breaks, and group title ("" for none).
  static int WidthInCharacters(int column);
  static QString Title(int column);
  static QString GroupTitle(int column);

  // Picks in the drop-down lists are handed on: column, row and the stored code.
  std::function<void(int row, int column, const std::string& code)> onPick;
  // The subject code of a row; "" outside the rows.
  std::string fachKrz(int row) const;
  // Whether the row's field is writable now (the drop-downs are offered only then).
  bool isWritable(int row, int column) const;
  // The current row of the grid's dataset; marked in the row header.
  void setCurrentRow(int row);

  void setFont(const QFont& font) { font_ = font; }

  // A proposal shown before anything changes: the cells named by subject code and slot
  // (1..6 half-years, 7 Abitur column) show the proposed stored text, highlighted. An empty
  // map ends the preview.
  using Preview = CoursePlanView::Preview;
  void setPreview(Preview cells);
  bool previewing() const { return view_.Previewing(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  static GridColumn column(int c) { return static_cast<GridColumn>(c); }
  void emitAllChanged();

  TDM& dm_;
  CoursePlanView view_;
  QFont font_;
};

}  // namespace kesta
