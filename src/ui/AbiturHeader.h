#pragma once
#include <QHeaderView>

namespace kesta {

// The column titles of grdAbi: a band with the group title above the columns of a group
// ("Qualifikationsphase", "markierte Kurse", "Abiturphase"), titles of up to two lines below it.
class AbiturHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit AbiturHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  int bandHeight() const;
};

}  // namespace kesta
