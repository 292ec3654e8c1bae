/*
 * Starts the desktop program: names and version are set, the German locale and Qt translations
 * installed, and the command line parsed. With --settings only the settings dialog runs. Otherwise
 * an intro window is shown for a fixed time, the main window opens the given file, and the event
 * loop runs. With --screenshot every question gets an unattended answer, and a grab of the
 * maximized window is saved before the program exits. Exceptions that escape event handlers reach
 * the window's prompter through the report callback, which is set once the window exists.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

#include "storage/FailureText.h"
#include "ui/IntroWindow.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslations.h"
#include "ui/SettingsDialog.h"
#include "ui/WindowScale.h"
#include "workspace/Prompter.h"

namespace {

// Answers for an unattended run (the screenshot of the demo): the first student of the list,
// Yes to every question; boxes are printed instead of shown.
class UnattendedAnswers : public kesta::Prompter {
 public:
  // Boxes go to standard error, so an unattended run leaves a trace instead of blocking on a
  // dialog.
  void error(const std::string& text) override { std::cerr << text << "\n"; }
  void warning(const std::string& text) override { std::cerr << text << "\n"; }
  void information(const std::string& text) override { std::cerr << text << "\n"; }
  // Every question is logged with the answer Yes and then answered Yes.
  bool confirmYesNo(const std::string& text) override {
    std::cerr << text << " – Ja\n";
    return true;
  }
  Answer confirmYesNoCancel(const std::string& text) override {
    std::cerr << text << " – Ja\n";
    return Answer::Yes;
  }
  // No file is ever chosen, so a step that needs one gets no path.
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override { return std::nullopt; }
  // Picks the student who sorts first by name and then by first name. For example, name "A" with
  // first name "Z" beats name "B" with first name "A". With full ties the earlier entry wins, and
  // an empty list chooses no one.
  std::optional<long long> chooseStudent(const std::vector<StudentChoice>& students) override {
    if (students.empty()) return std::nullopt;
    return std::min_element(students.begin(), students.end(),
                            [](const auto& a, const auto& b) {
                              return a.name != b.name ? a.name < b.name : a.firstName < b.firstName;
                            })
        ->id;
  }
};

// Every event is handled inside a guard: a failure that an event handler lets through is shown
// in the error box instead of ending the program.
class GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  // Until this is set, a caught failure is only printed to standard error.
  std::function<void(const std::exception&)> report;

  // Only std::exception is caught; after a failure the event is reported as handled and the loop
  // goes on.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      if (report)
        report(e);
      else
        std::cerr << e.what() << "\n";
    }
    return true;
  }
};

// The --splash-ms option wins over KESTA_SPLASH_MS, and with neither the wait is 3000 ms. A value
// toInt cannot read gives 0, which means no wait.
int splashMilliseconds(const QCommandLineParser& parser) {
  if (parser.isSet(QStringLiteral("splash-ms"))) return parser.value(QStringLiteral("splash-ms")).toInt();
  const QByteArray env = qgetenv("KESTA_SPLASH_MS");
  return env.isEmpty() ? 3000 : env.toInt();
}

}  // namespace

int main(int argc, char* argv[]) {
  // The parser processes this object and the translations are installed into it, so it is built
  // first.
  GuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kesta"));
  QApplication::setOrganizationName(QString::fromUtf8(kesta::kSettingsOrganisation));
  QApplication::setApplicationVersion(kesta::FourPartVersion(QStringLiteral(KESTA_VERSION)));

  kesta::UseGermanLocale();
  kesta::InstallQtTranslations(app);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Kesta – Laufbahnplanung"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("datei"), QStringLiteral("die Beratungsdatei (*.kst)"));
  parser.addOption({QStringLiteral("settings"), QStringLiteral("nur den Einstellungsdialog zeigen")});
  parser.addOption({QStringLiteral("screenshot"),
                    QStringLiteral("Hauptfenster nach dem Laden als Bild speichern und beenden (ohne Rückfragen)"),
                    QStringLiteral("png")});
  parser.addOption({QStringLiteral("splash-ms"), QStringLiteral("Anzeigedauer des Startbilds in Millisekunden"),
                    QStringLiteral("ms")});
  // For help or version this prints and ends the program, and an unknown option stops it with a
  // message.
  parser.process(app);

  // Read before any window exists, the settings-only dialog included.
  kesta::WindowScale::ReadAtStart();
  // Exit code 0 when the dialog is accepted, 1 otherwise.
  if (parser.isSet(QStringLiteral("settings"))) {
    kesta::QtSettingsStore store;
    kesta::TFrm_Kesta_Einstellungen dialog(store);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
  }

  // The splash stays for its time without processing messages, then the window opens the file.
  const auto splashStart = std::chrono::steady_clock::now();
  // Kept on the heap because fileStepDone may delete it part-way through start.
  auto* splash = new kesta::TFrm_Intro;
  splash->show();
  // Events are processed on both sides of repaint so the intro is on screen before the thread
  // sleeps; while sleeping no event is handled.
  QApplication::processEvents();
  splash->repaint();
  QApplication::processEvents();
  // The deadline counts from splashStart, so drawing time is included: 3000 ms with 200 ms spent
  // drawing waits about 2800 ms more.
  std::this_thread::sleep_until(splashStart + std::chrono::milliseconds(splashMilliseconds(parser)));

  // Empty without --screenshot, which leaves every question to the user.
  const QString screenshot = parser.value(QStringLiteral("screenshot"));
  UnattendedAnswers unattended;
  kesta::TFrm_AbiBeratung window;
  // Failure text is built from the window's open file name and environment; the window outlives
  // the event loop, so the reference holds.
  app.report = [&window](const std::exception& e) {
    window.prompter().error(kesta::FailureText(e, window.data().FileName(), window.data().env()));
  };
  // Set before start so that questions asked while loading already get the unattended answers.
  if (!screenshot.isEmpty()) window.prompter().answerWith(&unattended);
  // The splash goes once the file is chosen and opened, before the first question.
  window.fileStepDone = [&splash] {
    // Nulling the captured pointer lets the delete after start do nothing, whether or not start
    // called this.
    delete splash;
    splash = nullptr;
  };
  std::optional<std::string> path;
  // Only the first positional argument is used, resolved against the current directory; without
  // one, start gets no path.
  if (!parser.positionalArguments().isEmpty())
    path = QDir::current().absoluteFilePath(parser.positionalArguments().first()).toStdString();
  const bool opened = window.start(path);
  // Cleared before the delete below because the callback holds a reference to the local pointer.
  window.fileStepDone = nullptr;
  delete splash;
  // When start reports false the program ends with code 0 and shows no window.
  if (!opened) return 0;

  // Without a primary screen the geometry is left as it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
  if (!screenshot.isEmpty()) {
    // The delay runs inside the event loop, giving the maximized window time to be painted before
    // grab. Exit code 1 when the PNG can't be saved.
    QTimer::singleShot(500, &window, [&window, screenshot] {
      const bool saved = window.grab().save(screenshot, "PNG");
      std::cerr << (saved ? "Bildschirmfoto: " : "Bildschirmfoto nicht gespeichert: ") << screenshot.toStdString()
                << "\n";
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return app.exec();
}
