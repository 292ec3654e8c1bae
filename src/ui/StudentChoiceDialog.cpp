/*
 * Shows the given students in a three-column list sorted by name and then first name, with each
 * row carrying the student's ID. OK and a double-click both accept, and the caller then reads
 * selectedId().
 */
#include "ui/StudentChoiceDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kesta {

StudentChoiceDialog::StudentChoiceDialog(const std::vector<Prompter::StudentChoice>& students, QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)) {
  setWindowTitle(QStringLiteral("Schüler-Auswahl"));
  list_->setColumnCount(3);
  list_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Vorname"), QStringLiteral("Klasse")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setMaximumHeight(209);
  const int charWidth = list_->fontMetrics().averageCharWidth();
  const int widths[] = {25, 15, 15};
  for (int c = 0; c < 3; ++c) list_->setColumnWidth(c, widths[c] * charWidth + 8);

  // The sort works on a copy and leaves the caller's vector as it is. Being stable, it keeps the
  // input order of students with equal name and first name.
  std::vector<Prompter::StudentChoice> sorted = students;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.name != b.name ? a.name < b.name : a.firstName < b.firstName;
  });
  for (const auto& s : sorted) {
    auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(s.name), QString::fromStdString(s.firstName),
                                             QString::fromStdString(s.className)});
    // The ID is kept in column 0 under Qt::UserRole, which is where selectedId reads it back.
    item->setData(0, Qt::UserRole, s.id);
  }
  // The first row starts as the current row, so OK works without a click. An empty list has no
  // current item.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  setMinimumWidth(list_->columnWidth(0) + list_->columnWidth(1) + list_->columnWidth(2) + 40);
}

std::optional<long long> StudentChoiceDialog::selectedId() const {
  const QTreeWidgetItem* item = list_->currentItem();
  // Nothing is returned when the list is empty or the current row has been deselected.
  if (!item || !item->isSelected()) return std::nullopt;
  return item->data(0, Qt::UserRole).toLongLong();
}

}  // namespace kesta
