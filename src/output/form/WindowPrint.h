#pragma once

class QImage;
class QPagedPaintDevice;

namespace kesta {

// "Screenshot drucken": prints the window image on one landscape page, scaled to fit and
// keeping its proportions. The device's orientation is set back afterwards. False when the
// device cannot be painted on.
bool PrintWindowImage(const QImage& image, QPagedPaintDevice& device);

}  // namespace kesta
