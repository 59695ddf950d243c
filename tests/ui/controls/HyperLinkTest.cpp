/*
 * Checks that a link label opens its address, changes colour once visited and is underlined while
 * the pointer is over it. Requests for https addresses are routed to a catcher object for the
 * whole run, so a click is recorded and no browser starts. The labels are never shown; their
 * events are sent to them directly. One further test checks the icon registry's answers.
 */
#include <QDesktopServices>
#include <QEnterEvent>
#include <QTest>
#include <QUrl>

#include "ui/controls/HyperLink.h"
#include "ui/controls/IconRegistry.h"

// Receives the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name "open", so it must stay a slot with a single QUrl
    // argument.
    void open(const QUrl& url) { opened.append(url); }
};

class HyperLinkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickOpensAddressAndMarksVisited();
    void hoverUnderlines();
    void unknownIconIsNull();

private:
    // Shared by the tests and never emptied: a second test that opens an address would upset the
    // count of 1 expected after the click.
    UrlCatcher catcher_;
};

void HyperLinkTest::initTestCase() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher_, "open");
}

void HyperLinkTest::cleanupTestCase() {
    // The handler is registered for the whole process, so it is removed before catcher_ is
    // destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void HyperLinkTest::clickOpensAddressAndMarksVisited() {
    ui::controls::CHyperLink link(nullptr);
    link.setText(QStringLiteral("https://www.pelquin.example/"));
    link.SetUrl(QStringLiteral("https://www.pelquin.example/"));
    link.resize(200, 20);
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    const QColor unvisited = link.palette().color(QPalette::WindowText);
    QVERIFY(!link.IsVisited());

    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(catcher_.opened.size(), 1);
    QCOMPARE(catcher_.opened.front(), QUrl(QStringLiteral("https://www.pelquin.example/")));
    QVERIFY(link.IsVisited());
    QCOMPARE(link.palette().color(QPalette::WindowText),
             link.palette().color(QPalette::LinkVisited));
    // The colour must have changed, unless the palette gives visited and unvisited links the same
    // colour and no change can be seen.
    QVERIFY(link.palette().color(QPalette::WindowText) != unvisited ||
            link.palette().color(QPalette::Link) == link.palette().color(QPalette::LinkVisited));
}

void HyperLinkTest::hoverUnderlines() {
    ui::controls::CHyperLink link(nullptr);
    link.setText(QStringLiteral("site"));
    QVERIFY(!link.font().underline());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&link, &enter);
    QVERIFY(link.font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    QVERIFY(!link.font().underline());
}

void HyperLinkTest::unknownIconIsNull() {
    QVERIFY(ui::controls::IconRegistry::Load(4242).isNull());
    QCOMPARE(ui::controls::IconRegistry::NaturalSize(134), QSize(48, 48));
    QCOMPARE(ui::controls::IconRegistry::NaturalSize(135), QSize(32, 32));
}

QTEST_MAIN(HyperLinkTest)
#include "HyperLinkTest.moc"
