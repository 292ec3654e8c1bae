#pragma once
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <optional>
#include <thread>

#include "control/PlanSearch.h"

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kesta {

// The window of a proposal ("Vorschlag"). It searches for the nearest error-free plan on a
// thread of its own, so the window never hangs: a progress bar runs meanwhile and Escape
// cancels (the best plan found so far is shown then). Afterwards it lists the changes in
// words, the messages only the school can clear with the reason, and the messages that would
// remain, with "Übernehmen" (accept) and "Verwerfen"
// (discard). Nothing is changed here; the caller applies an accepted proposal.
class SuggestionDialog : public QDialog {
  Q_OBJECT
 public:
  // The start plan is moved to the search thread; nothing else may use it meanwhile.
  SuggestionDialog(MemoryPlan start, SearchSettings settings, QWidget* parent = nullptr);
  ~SuggestionDialog() override;

  // The proposal once the search has ended.
  const std::optional<SearchResult>& result() const { return result_; }
  bool searching() const { return worker_.joinable(); }

  QProgressBar* progress;
  QLabel* summary;
  QListWidget* changes;
  QLabel* unrepairableTitle;
  QListWidget* unrepairable;  // messages only the school can clear, each with its reason
  QListWidget* remaining;
  QPushButton* btnUebernehmen;
  QPushButton* btnVerwerfen;

 signals:
  // The search has ended and result() holds the proposal.
  void proposalReady();

 public slots:
  // Escape and "Verwerfen": while searching, cancels the search; afterwards discards.
  void reject() override;

 private:
  void poll();
  void showProposal();

  MemoryPlan start_;
  SearchSettings settings_;
  std::optional<SearchResult> result_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  std::atomic<int> permille_{0};
  QTimer timer_;
};

}  // namespace kesta
