/*
 * Runs FindSuggestion on a worker thread and shows its outcome. While the search runs, the thread
 * and the GUI share only atomics: the cancel flag read by the search's cancelled callback, the
 * progress in permille, and the done flag. A 50 ms timer on the GUI thread reads them and updates
 * the bar. Once the search is done, the timer joins the thread, fills the lists from result_ and
 * emits proposalReady. Escape or "Verwerfen" first cancels a running search and closes the window
 * only after that.
 */
#include "ui/SuggestionDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "control/MessageLists.h"
#include "control/Suggestion.h"

namespace kesta {

namespace {

// Adds a bold heading and then one row per text. An empty section adds nothing, not even its
// heading. The heading is enabled but cannot be selected.
void addSection(QListWidget* list, const QString& title, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  auto* heading = new QListWidgetItem(title, list);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setFlags(Qt::ItemIsEnabled);
  for (const std::string& t : texts) new QListWidgetItem(QString::fromStdString(t), list);
}

}  // namespace

SuggestionDialog::SuggestionDialog(MemoryPlan start, SearchSettings settings, QWidget* parent)
    : QDialog(parent), start_(std::move(start)), settings_(std::move(settings)) {
  setObjectName(QStringLiteral("dlgVorschlag"));
  setWindowTitle(QStringLiteral("Vorschlag"));
  progress = new QProgressBar;
  progress->setRange(0, 1000);
  progress->setTextVisible(false);
  summary = new QLabel(QStringLiteral("Kesta sucht die nächstgelegene fehlerfreie Laufbahn … (Esc bricht ab)"));
  summary->setWordWrap(true);
  changes = new QListWidget;
  changes->setObjectName(QStringLiteral("lstAenderungen"));
  unrepairableTitle = new QLabel(QStringLiteral("Nur durch die Schule zu beheben"));
  unrepairable = new QListWidget;
  unrepairable->setObjectName(QStringLiteral("lstNurSchule"));
  unrepairable->setWordWrap(true);
  unrepairableTitle->hide();
  unrepairable->hide();
  remaining = new QListWidget;
  remaining->setObjectName(QStringLiteral("lstMeldungen"));
  remaining->setWordWrap(true);
  btnUebernehmen = new QPushButton(QStringLiteral("Übernehmen"));
  btnVerwerfen = new QPushButton(QStringLiteral("Verwerfen"));
  btnUebernehmen->setEnabled(false);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(btnUebernehmen, QDialogButtonBox::AcceptRole);
  buttons->addButton(btnVerwerfen, QDialogButtonBox::RejectRole);
  connect(btnUebernehmen, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnVerwerfen, &QPushButton::clicked, this, &SuggestionDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(progress);
  layout->addWidget(new QLabel(QStringLiteral("Änderungen")));
  layout->addWidget(changes, 1);
  layout->addWidget(unrepairableTitle);
  layout->addWidget(unrepairable, 2);
  layout->addWidget(new QLabel(QStringLiteral("Danach verbleibende Meldungen")));
  layout->addWidget(remaining, 2);
  layout->addWidget(buttons);

  // The callbacks are set before the thread starts because the search reads settings_ on that
  // thread. They touch only atomics. A share of 0.25 becomes 250 on the 0 to 1000 bar.
  settings_.cancelled = [this] { return cancel_.load(); };
  settings_.progress = [this](double share) { permille_ = static_cast<int>(share * 1000); };
  // The lambda captures this, and the destructor's join keeps the thread from outliving the
  // members it reads.
  worker_ = std::thread([this] {
    result_ = FindSuggestion(start_, settings_);
    done_ = true;
  });
  connect(&timer_, &QTimer::timeout, this, &SuggestionDialog::poll);
  timer_.start(50);
}

// Raising the cancel flag before the join makes the search's cancelled callback report true while
// the destructor waits.
SuggestionDialog::~SuggestionDialog() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void SuggestionDialog::poll() {
  if (!done_) {
    progress->setValue(permille_.load());
    return;
  }
  timer_.stop();
  // The join comes before showProposal, so the worker has finished writing result_ by the time it
  // is read.
  worker_.join();
  showProposal();
  emit proposalReady();
}

void SuggestionDialog::showProposal() {
  // This is reached only after done_ is set, and done_ is set after result_ is assigned, so the
  // optional holds a value.
  const SearchResult& r = *result_;
  progress->setValue(1000);
  progress->hide();
  summary->setText(QString::fromStdString(SummaryOf(r)));
  for (const CellChange& c : r.changes) new QListWidgetItem(QString::fromStdString(DescribeChange(c)), changes);
  for (const UnrepairableMessage& u : r.unrepairable) {
    auto* item = new QListWidgetItem(QString::fromStdString(u.text + "\n\u2192 " + u.reason), unrepairable);
    item->setToolTip(QString::fromStdString(u.reason));
  }
  unrepairableTitle->setVisible(!r.unrepairable.empty());
  unrepairable->setVisible(!r.unrepairable.empty());
  const MessageLists lists = ListsOf(r.plan.Messages());
  addSection(remaining, QStringLiteral("Belegungsverpflichtungen"), lists.obligations);
  addSection(remaining, QStringLiteral("Klausurverpflichtungen"), lists.writtenObligations);
  addSection(remaining, QStringLiteral("Informationen"), lists.information);
  if (remaining->count() == 0) new QListWidgetItem(QStringLiteral("keine"), remaining);
  // Without changes there is nothing to take over, so "Übernehmen" stays disabled.
  btnUebernehmen->setEnabled(!r.changes.empty());
  btnUebernehmen->setFocus();
}

void SuggestionDialog::reject() {
  // While the search runs, a reject only raises the cancel flag and keeps the window open, and
  // poll later shows what the search returned. Once done_ is set, a reject closes the dialog.
  if (worker_.joinable() && !done_) {
    cancel_ = true;
    summary->setText(QStringLiteral("Die Suche wird abgebrochen …"));
    return;
  }
  QDialog::reject();
}

}  // namespace kesta
