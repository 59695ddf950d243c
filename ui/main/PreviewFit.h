#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace ui::main {

// The resolutions a page is drawn at for the preview.
inline constexpr int kPreviewMinDpi = 16;
inline constexpr int kPreviewMaxDpi = 600;

// The resolution at which a page of `pageWidth` x `pageHeight` points fills `pixels` (device
// pixels) keeping its proportions, rounded down and held within the limits above; the least
// resolution for an empty box or an unknown page size.
int FitDpi(double pageWidth, double pageHeight, QSize pixels);

// Whether a picture drawn at `drawnDpi` shows sharp where `wantedDpi` is wanted: a drawing a few
// percent short is kept rather than drawn again (one dot less per inch is a change of a pixel
// or two).
bool SharpEnough(int drawnDpi, int wantedDpi);

// The picture for a box of `box` device pixels on a screen of `scale` device pixels per pixel:
// a picture that fits and nearly fills the box as it is, pixel for pixel; another one scaled
// to fit, keeping its proportions. The pixmap carries `scale` as its device pixel ratio.
QPixmap FitPicture(const QImage& image, QSize box, qreal scale);

}  // namespace ui::main
