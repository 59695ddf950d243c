// The preview's pages on the widget tree: the way through them (buttons, the "N / M" box, PgUp
// and PgDn), each page drawn by the renderer at the picture's device pixels, drawn again when
// the picture grows, and during a run only what is kept. ctest runs it at scale factors 1 and 2.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "tests/support/TestDocuments.h"
#include "tests/ui/support/WindowSandbox.h"
#include "ui/main/PreviewFit.h"
#include "ui/main/PreviewPane.h"

using ui::main::PagePreview;
using ui::main::PreviewPane;

namespace {

constexpr int kTimeout = 30000;

// The colour of the picture's top left quarter, where the test pages carry their square.
QRgb SquareColour(const QLabel* picture) {
    const QImage image = picture->pixmap().toImage();
    return image.isNull() ? 0 : (image.pixel(image.width() / 4, image.height() / 4) & 0xffffff);
}

QRgb PageColour(int page) {
    return testsupport::StandardPageColour(page) & 0xffffff;
}

// Whether the page's own drawing fills the picture's device pixels, pixel for pixel.
bool DrawnForThePicture(const PreviewPane& pane, const QString& document, int page) {
    const PagePreview* drawn = pane.Drawn(document, page);
    if (drawn == nullptr || drawn->image.isNull()) {
        return false;
    }
    return ui::main::SharpEnough(
        drawn->dpi, ui::main::FitDpi(drawn->pageWidth, drawn->pageHeight, pane.PicturePixels()));
}

}  // namespace

class PreviewPagingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        sandbox_ = std::make_unique<uitest::WindowSandbox>();
        QVERIFY(sandbox_->IsValid());
        sandbox_->Enter();
        document_ = sandbox_->Path("Three.xps");
        QVERIFY(
            testsupport::WriteXpsDocument(document_.toStdString(), testsupport::StandardPages(3)));
    }
    void cleanup() { sandbox_.reset(); }

    void fitsPagesToThePicture_data();
    void fitsPagesToThePicture();
    void turnsPagesByButtonsBoxAndKeys();
    void drawsAtTheScreensPixelsAndAgainWhenGrown();
    void duringARunShowsOnlyKeptPages();

private:
    std::unique_ptr<PreviewPane> Pane(QSize size) const {
        auto pane = std::make_unique<PreviewPane>(
            nullptr,
            ui::main::PreviewSetup{VELLORA_TEST_RENDERER, sandbox_->Path("tmp").toStdString()});
        pane->resize(size);
        pane->show();
        return pane;
    }

    std::unique_ptr<uitest::WindowSandbox> sandbox_;
    QString document_;
};

void PreviewPagingTest::fitsPagesToThePicture_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dpi");
    // Letter in 300 x 400 device pixels: the width decides (300 / 8.5 in).
    QTest::newRow("letter") << 612.0 << 792.0 << QSize(300, 400) << 35;
    // A wide page: the width decides; a tall box changes nothing.
    QTest::newRow("wide") << 144.0 << 72.0 << QSize(288, 1000) << 144;
    // The height decides.
    QTest::newRow("tall box, short room") << 144.0 << 72.0 << QSize(1000, 72) << 72;
    // Held within the limits; nothing known gives the least.
    QTest::newRow("tiny room") << 612.0 << 792.0 << QSize(20, 20) << ui::main::kPreviewMinDpi;
    QTest::newRow("huge room") << 72.0 << 72.0 << QSize(5000, 5000) << ui::main::kPreviewMaxDpi;
    QTest::newRow("unknown page") << 0.0 << 0.0 << QSize(300, 400) << ui::main::kPreviewMinDpi;
    QTest::newRow("no room") << 612.0 << 792.0 << QSize() << ui::main::kPreviewMinDpi;
}

void PreviewPagingTest::fitsPagesToThePicture() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QSize, pixels);
    QFETCH(int, dpi);
    QCOMPARE(ui::main::FitDpi(width, height, pixels), dpi);
    QVERIFY(ui::main::SharpEnough(dpi, dpi));
    QVERIFY(ui::main::SharpEnough(95, 100));
    QVERIFY(!ui::main::SharpEnough(94, 100));

    // A picture that fits and nearly fills its box is shown pixel for pixel, others are scaled
    // to fit; the pixmap carries the screen's scale.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QPixmap same = ui::main::FitPicture(picture, QSize(205, 300), 2.0);
    QCOMPARE(same.size(), QSize(200, 100));
    QCOMPARE(same.devicePixelRatio(), 2.0);
    QCOMPARE(ui::main::FitPicture(picture, QSize(100, 300), 1.0).size(), QSize(100, 50));
    QCOMPARE(ui::main::FitPicture(picture, QSize(400, 400), 1.0).size(), QSize(400, 200));
    QVERIFY(ui::main::FitPicture(QImage(), QSize(400, 400), 1.0).isNull());
}

void PreviewPagingTest::turnsPagesByButtonsBoxAndKeys() {
    auto pane = Pane(QSize(260, 320));
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    pane->ShowDocument(document_);
    QTRY_COMPARE_WITH_TIMEOUT(SquareColour(pane->Picture()), PageColour(1), kTimeout);
    QCOMPARE(pane->PageBox()->text(), QString("1 / 3"));
    QVERIFY(!pane->PreviousButton()->isEnabled());
    QVERIFY(pane->NextButton()->isEnabled());

    // The next button: page 2 drawn and shown, the preview holds the keys.
    QTest::mouseClick(pane->NextButton(), Qt::LeftButton);
    QCOMPARE(pane->ShownPage(), 2);
    QCOMPARE(pane->PageBox()->text(), QString("2 / 3"));
    QTRY_COMPARE_WITH_TIMEOUT(SquareColour(pane->Picture()), PageColour(2), kTimeout);
    QVERIFY(pane->PreviousButton()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), pane.get());

    // PgDn to the last page, where it stops; PgUp back.
    QTest::keyClick(pane.get(), Qt::Key_PageDown);
    QTRY_COMPARE_WITH_TIMEOUT(SquareColour(pane->Picture()), PageColour(3), kTimeout);
    QVERIFY(!pane->NextButton()->isEnabled());
    QTest::keyClick(pane.get(), Qt::Key_PageDown);
    QCOMPARE(pane->ShownPage(), 3);
    QTest::keyClick(pane.get(), Qt::Key_PageUp);
    QCOMPARE(pane->ShownPage(), 2);
    QCOMPARE(SquareColour(pane->Picture()), PageColour(2));  // kept, shown at once

    // A page number typed into the box; PgUp there turns a page rather than stepping by ten.
    QSpinBox* box = pane->PageBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "3");
    QCOMPARE(pane->ShownPage(), 3);
    QTest::keyClick(box, Qt::Key_PageUp);
    QCOMPARE(pane->ShownPage(), 2);
    QCOMPARE(box->text(), QString("2 / 3"));
    // Home and End.
    QTest::keyClick(pane.get(), Qt::Key_End);
    QCOMPARE(pane->ShownPage(), 3);
    QTest::keyClick(pane.get(), Qt::Key_Home);
    QCOMPARE(pane->ShownPage(), 1);

    // Another document starts at its first page; the first one comes back where it was left.
    const QString other = sandbox_->Path("Two.xps");
    QVERIFY(testsupport::WriteXpsDocument(other.toStdString(), testsupport::StandardPages(2)));
    pane->ShowPage(2);
    pane->ShowDocument(other);
    QCOMPARE(pane->ShownPage(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(pane->PageBox()->text(), QString("1 / 2"), kTimeout);
    pane->ShowDocument(QString());
    QVERIFY(!pane->PageBox()->isEnabled());
    QVERIFY(!pane->NextButton()->isEnabled() && !pane->PreviousButton()->isEnabled());
    QVERIFY(pane->Picture()->pixmap().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!pane->Busy(), kTimeout);
}

void PreviewPagingTest::drawsAtTheScreensPixelsAndAgainWhenGrown() {
    auto pane = Pane(QSize(240, 300));
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    const qreal scale = pane->devicePixelRatioF();
    const QSize room = pane->Picture()->contentsRect().size();
    QCOMPARE(pane->PicturePixels(), QSize(int(room.width() * scale), int(room.height() * scale)));
    pane->ShowDocument(document_);
    QTRY_VERIFY_WITH_TIMEOUT(DrawnForThePicture(*pane, document_, 1), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!pane->Busy(), kTimeout);
    // The picture at the screen's device pixels: its pixmap is the page as drawn, pixel for
    // pixel, across the picture's width (2 x 1 inch pages in a taller room).
    const QPixmap shown = pane->Picture()->pixmap();
    QCOMPARE(shown.devicePixelRatio(), scale);
    QCOMPARE(shown.size(), pane->Drawn(document_, 1)->image.size());
    QVERIFY2(shown.width() * 20 >= pane->PicturePixels().width() * 19,
             qPrintable(
                 QStringLiteral("%1 of %2").arg(shown.width()).arg(pane->PicturePixels().width())));
    const int small = pane->Drawn(document_, 1)->dpi;

    // Grown: the page is drawn again to fill the new room, once the size holds.
    pane->resize(480, 600);
    QTRY_VERIFY_WITH_TIMEOUT(DrawnForThePicture(*pane, document_, 1), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!pane->Busy(), kTimeout);
    const int large = pane->Drawn(document_, 1)->dpi;
    QVERIFY2(large > small * 3 / 2, qPrintable(QStringLiteral("%1 then %2").arg(small).arg(large)));
    QCOMPARE(pane->Picture()->pixmap().size(), pane->Drawn(document_, 1)->image.size());

    // Shrunk: nothing is drawn, the sharper drawing is scaled down to fit.
    pane->resize(240, 300);
    QTest::qWait(400);
    QVERIFY(!pane->Busy());
    QCOMPARE(pane->Drawn(document_, 1)->dpi, large);
    QVERIFY(pane->Picture()->pixmap().width() <= pane->PicturePixels().width());
    QCOMPARE(pane->Picture()->pixmap().devicePixelRatio(), scale);
}

void PreviewPagingTest::duringARunShowsOnlyKeptPages() {
    auto pane = Pane(QSize(260, 320));
    QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    pane->ShowDocument(document_);
    QTRY_COMPARE_WITH_TIMEOUT(SquareColour(pane->Picture()), PageColour(1), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!pane->Busy(), kTimeout);

    pane->SetPaused(true);
    pane->NextPage();
    QVERIFY(!pane->Busy());
    QVERIFY(pane->Picture()->pixmap().isNull());
    QVERIFY2(pane->Caption()->text().contains("Page 2 is drawn after the run"),
             qPrintable(pane->Caption()->text()));
    // A document not yet seen waits too.
    const QString other = sandbox_->Path("Other.xps");
    QVERIFY(testsupport::WriteXpsDocument(other.toStdString(), testsupport::StandardPages(1)));
    pane->ShowDocument(other);
    QCOMPARE(pane->Caption()->text(), QString("Drawn after the run"));
    QTest::qWait(300);
    QVERIFY(!pane->Busy());
    QVERIFY(pane->Kept(other) == nullptr);
    // The kept page shows at once.
    pane->ShowDocument(document_);
    QCOMPARE(SquareColour(pane->Picture()), PageColour(1));

    // After the run, what was asked for is drawn.
    pane->ShowPage(2);
    pane->SetPaused(false);
    QTRY_COMPARE_WITH_TIMEOUT(SquareColour(pane->Picture()), PageColour(2), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!pane->Busy(), kTimeout);
}

QTEST_MAIN(PreviewPagingTest)
#include "PreviewPagingTest.moc"
