#pragma once
#include <QDialog>
#include <optional>
#include <vector>

#include "workspace/Prompter.h"

class QTreeWidget;

namespace kesta {

// The lookup dialog "Schüler-Auswahl": every student of a class file by name and first name.
class StudentChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  StudentChoiceDialog(const std::vector<Prompter::StudentChoice>& students, QWidget* parent = nullptr);

  // The ID of the selected row; nothing when no row is selected.
  std::optional<long long> selectedId() const;
  QTreeWidget* list() const { return list_; }

 private:
  QTreeWidget* list_;
};

}  // namespace kesta
