// The program's icons at scale factors 1, 1.5 and 2: each picture is drawn at the device pixels
// asked for (not enlarged from the 1x picture), the gray copy too, and a button paints the one
// of its screen's scale. Run twice by ctest, with QT_SCALE_FACTOR 1.5 and 2, for the button.
#include <QApplication>
#include <QTest>

#include <array>

#include "common/ProductWords.h"
#include "tests/ui/controls/ButtonTestSupport.h"
#include "ui/controls/DrawnIconEngine.h"
#include "ui/controls/GrayIcon.h"
#include "ui/controls/IconRegistry.h"
#include "ui/controls/StyledButton.h"

using ui::controls::IconRegistry;
namespace icon = common::words::icon;

namespace {

constexpr std::array kIcons = {
    icon::kProgram,  icon::kRemove, icon::kAddFolder, icon::kSettings,     icon::kStart,
    icon::kAddFiles, icon::kHelp,   icon::kStop,      icon::kPreviousPage, icon::kNextPage};

// How steep the picture's edges are: the sum of squared differences between neighbouring
// pixels' channels, alpha included. A step drawn over one pixel counts twice what the same
// step enlarged over two does.
double EdgeEnergy(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double energy = 0;
    for (int y = 0; y + 1 < image.height(); ++y) {
        for (int x = 0; x + 1 < image.width(); ++x) {
            const QRgb here = image.pixel(x, y);
            for (const QRgb next : {image.pixel(x + 1, y), image.pixel(x, y + 1)}) {
                for (const int shift : {0, 8, 16, 24}) {
                    const double step = ((here >> shift) & 0xff) - double((next >> shift) & 0xff);
                    energy += step * step;
                }
            }
        }
    }
    return energy;
}

// The 1x picture enlarged to the size of `like` (what a bitmap icon shows at that scale).
QImage Enlarged(const QIcon& icon, QSize size, QSize like) {
    return icon.pixmap(size, 1.0).toImage().scaled(like, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
}

// The drawn icon, noting the scale of every picture asked of it.
class ScaleRecorder : public ui::controls::DrawnIconEngine {
public:
    ScaleRecorder(const QIcon& icon, QSize size, QList<qreal>& asked)
        : DrawnIconEngine(size,
                          [icon](QSize pixels) { return icon.pixmap(pixels, 1.0).toImage(); }),
          asked_(asked) {}
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        asked_.push_back(scale);
        return DrawnIconEngine::scaledPixmap(size, mode, state, scale);
    }

private:
    QList<qreal>& asked_;
};

}  // namespace

class IconScaleTest : public QObject {
    Q_OBJECT

private slots:
    void iconIsDrawnAtEachScale_data();
    void iconIsDrawnAtEachScale();
    void grayIconIsDrawnAtEachScale();
    void buttonPaintsItsScreensScale();
};

void IconScaleTest::iconIsDrawnAtEachScale_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("scale");
    for (const int id : kIcons) {
        for (const double scale : {1.0, 1.5, 2.0}) {
            QTest::addRow("%d@%.1f", id, scale) << id << scale;
        }
    }
}

void IconScaleTest::iconIsDrawnAtEachScale() {
    QFETCH(int, id);
    QFETCH(double, scale);
    const QIcon icon = IconRegistry::Load(id);
    QVERIFY(!icon.isNull());
    const QSize size = IconRegistry::NaturalSize(id);
    QCOMPARE(icon.availableSizes(), QList<QSize>{size});

    const QPixmap pixmap = icon.pixmap(size, scale);
    QCOMPARE(pixmap.size(), size * scale);
    QCOMPARE(pixmap.devicePixelRatio(), scale);
    const QImage drawn = pixmap.toImage();
    if (scale == 1.0) {
        QCOMPARE(drawn, icon.pixmap(size, 1.0).toImage());
        return;
    }
    // Drawn at the pixels: other pixels than the enlarged 1x picture, with steeper edges.
    const QImage enlarged = Enlarged(icon, size, drawn.size());
    QVERIFY(drawn.convertToFormat(QImage::Format_ARGB32) !=
            enlarged.convertToFormat(QImage::Format_ARGB32));
    const double sharp = EdgeEnergy(drawn);
    const double soft = EdgeEnergy(enlarged);
    QVERIFY2(sharp > 1.2 * soft,
             qPrintable(QStringLiteral("edge energy %1 drawn, %2 enlarged").arg(sharp).arg(soft)));
}

void IconScaleTest::grayIconIsDrawnAtEachScale() {
    const QSize size = IconRegistry::NaturalSize(icon::kAddFiles);
    const QIcon source = IconRegistry::Load(icon::kAddFiles);
    const QIcon gray = ui::controls::MakeGrayIcon(source, size);
    for (const double scale : {1.0, 1.5, 2.0}) {
        const QPixmap pixmap = gray.pixmap(size, scale);
        QCOMPARE(pixmap.size(), size * scale);
        QCOMPARE(pixmap.devicePixelRatio(), scale);
        // The gray of the picture drawn at that scale (through a pixmap, as the icon keeps it).
        const QImage expected =
            QPixmap::fromImage(ui::controls::MakeGrayImage(source.pixmap(size, scale).toImage()))
                .toImage();
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    }
}

void IconScaleTest::buttonPaintsItsScreensScale() {
    // The button asks its icon for the picture at its screen's scale; above a scale of 1 it
    // then looks other than with the same icon's 1x picture as a bitmap (enlarged).
    const qreal scale = qApp->devicePixelRatio();
    const QIcon drawn = IconRegistry::Load(icon::kAddFiles);
    const QSize size = IconRegistry::NaturalSize(icon::kAddFiles);
    QList<qreal> asked;
    const QIcon recorded(new ScaleRecorder(drawn, size, asked));
    const QIcon atOne(drawn.pixmap(size, 1.0));
    QImage painted[2];
    int slot = 0;
    for (const QIcon& icon : {recorded, atOne}) {
        ui::controls::CStyledButton button(nullptr);
        button.setText(QStringLiteral("Add"));
        button.resize(120, 60);
        QCOMPARE(button.SetIcons(icon), ui::controls::CStyledButton::kDone);
        painted[slot++] = Painted(button);
    }
    QCOMPARE(painted[0].size(), QSize(120, 60) * scale);
    QVERIFY(asked.contains(scale));
    QCOMPARE(painted[0] == painted[1], scale == 1.0);
}

QTEST_MAIN(IconScaleTest)
#include "IconScaleTest.moc"
