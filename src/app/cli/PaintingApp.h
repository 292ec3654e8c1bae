#pragma once
#include <memory>

class QGuiApplication;

namespace kesta::cli {

// The GUI application that painting text needs, for the command line: it never shows a window
// (offscreen platform), and Qt's own English notes about the environment (a missing
// XDG_RUNTIME_DIR, say) stay off stderr, where the user reads only our German messages.
class PaintingApp {
 public:
  PaintingApp();
  ~PaintingApp();
  PaintingApp(const PaintingApp&) = delete;
  PaintingApp& operator=(const PaintingApp&) = delete;

 private:
  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace kesta::cli
