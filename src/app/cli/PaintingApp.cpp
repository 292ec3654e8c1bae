#include "app/cli/PaintingApp.h"

#include <QGuiApplication>
#include <cstdio>

namespace kesta::cli {

namespace {

int gArgc = 1;
char gName[] = "kesta-cli";
char* gArgv[] = {gName, nullptr};

// Qt's debug notes and warnings concern its set-up, not the user's files; critical and fatal
// messages still go out.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

PaintingApp::PaintingApp() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietQt);
  app_ = std::make_unique<QGuiApplication>(gArgc, gArgv);
}

PaintingApp::~PaintingApp() {
  app_.reset();
  qInstallMessageHandler(nullptr);
}

}  // namespace kesta::cli
