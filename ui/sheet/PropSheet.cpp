/*
 * Runs the settings dialog and decides when each page makes its controls, gives up their values
 * and writes its keys. Pages are added and given their record before the dialog is shown; the
 * first show event sets started_, and from then on OnPageChanged creates the page coming into view
 * and collects from the one being left. On OK, accept first collects from the page in view, then
 * looks for a refused field on every page, and only when there is none lets the created pages
 * write.
 */
#include "ui/sheet/PropSheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/sheet/ColourPage.h"
#include "ui/sheet/CommonPage.h"
#include "ui/sheet/JpegPage.h"
#include "ui/sheet/LossyPage.h"
#include "ui/sheet/OutputPage.h"
#include "ui/sheet/PdfImagePage.h"
#include "ui/sheet/SettingsPage.h"
#include "ui/sheet/TabKeys.h"
#include "ui/sheet/TiffPage.h"

namespace ui::sheet {
namespace {

// The desktop's style with narrower tab padding, so that all twelve tabs fit across the pages.
class CompactTabStyle : public QProxyStyle {
public:
    explicit CompactTabStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_TabBarTabHSpace) {
            constexpr int kNarrowPadding = 4;
            // Only ever narrows: a base padding of 20 becomes 4, and one of 2 stays 2.
            return std::min(value, kNarrowPadding);
        }
        return value;
    }
};

}  // namespace

CMyPropSheet::CMyPropSheet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);

    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(true);
    // The base style is passed by name, so the proxy makes its own instance; given the
    // application's style object, it would take ownership of it. Setting a style on a widget does
    // not transfer ownership, hence the parent on the next line.
    auto* tabStyle = new CompactTabStyle(QApplication::style()->name());
    tabStyle->setParent(tabs_->tabBar());
    tabs_->tabBar()->setStyle(tabStyle);
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    tabs_->setAccessibleName(QStringLiteral("Settings pages"));
    ok_->setAccessibleName(QStringLiteral("OK"));
    cancel_->setAccessibleName(QStringLiteral("Cancel"));
    ok_->setObjectName(QStringLiteral("1"));
    cancel_->setObjectName(QStringLiteral("2"));
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &CMyPropSheet::accept);
    connect(cancel_, &QPushButton::clicked, this, &CMyPropSheet::reject);
    connect(tabs_, &QTabWidget::currentChanged, this, &CMyPropSheet::OnPageChanged);
    // Ctrl+PgDn and the others change the tab from every control of the sheet.
    new TabKeys(tabs_, this);
}

// A page's place in pages_ must equal its tab index, because Page looks up tab indexes there. The
// page is stored first, as adding the first tab already sends currentChanged.
void CMyPropSheet::AddPage(CSettingsPage* page) {
    pages_.push_back(page);
    tabs_->addTab(page, page->Caption());
}

CSettingsPage* CMyPropSheet::Page(int index) const {
    // An index of -1 is normal: inView_ starts with it, and a tab widget without tabs reports it.
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

CSettingsPage* CMyPropSheet::CurrentPage() const {
    return Page(tabs_->currentIndex());
}

void CMyPropSheet::SetCurrentPage(int index) {
    tabs_->setCurrentIndex(index);
    // Called directly as well, since no signal comes when the tab is already current; a second
    // call for the same page returns at once.
    OnPageChanged(tabs_->currentIndex());
}

// On the first show inView_ goes from -1 to 0 and page 0 is created. Moving on to tab 3 takes the
// values of page 0, then creates page 3. Create is called again on each return to a page.
void CMyPropSheet::OnPageChanged(int index) {
    // Pages are added, and given their settings, before the sheet runs; nothing is in view yet.
    if (!started_ || index == inView_) {
        return;
    }
    // Leaving a page takes its controls into its members, without any check.
    if (CSettingsPage* leaving = Page(inView_); leaving != nullptr && leaving->IsCreated()) {
        leaving->UpdateData(true);
    }
    inView_ = index;
    if (CSettingsPage* page = Page(index)) {
        page->Create();
    }
}

void CMyPropSheet::showEvent(QShowEvent* event) {
    started_ = true;
    // The first tab was already current before the show, so no signal would create its controls.
    OnPageChanged(tabs_->currentIndex());
    QDialog::showEvent(event);
}

bool CMyPropSheet::Run() {
    tabs_->setCurrentIndex(0);
    return exec() == QDialog::Accepted;
}

void CMyPropSheet::accept() {
    // Only the page in view needs this; the others gave up their values when they were left.
    if (CSettingsPage* inView = CurrentPage(); inView != nullptr && inView->IsCreated()) {
        inView->UpdateData(true);
    }
    // A refused value keeps the sheet open on its page, with the field ready to be put right.
    for (int index = 0; index < PageCount(); ++index) {
        if (QWidget* field = pages_[static_cast<size_t>(index)]->RefusedField()) {
            // The page has to be in view before its field can take the focus.
            SetCurrentPage(index);
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Writing starts only after every page has passed, so a refusal never leaves the profile half
    // written. Pages without controls are skipped.
    for (CSettingsPage* page : pages_) {
        if (page->IsCreated()) {
            page->OnOK();
        }
    }
    QDialog::accept();
}

void AddStandardPages(CMyPropSheet& sheet, const settings::ConvertSettings& record,
                      const std::string& profilePath, const SampleDocument& sample,
                      int formatType) {
    QWidget* host = sheet.Tabs();
    auto* output = new COutp(host);
    output->SetSample(sample);
    output->SetFormat(formatType);
    auto* common = new CComn(host);
    common->SetSample(sample);
    // This order is both the tab order and the order in which OK writes the keys.
    CSettingsPage* pages[] = {
        common,          output,         new CBmpp(host), new CTiff(host),
        new CJpg(host),  new CGif(host), new CPng(host),  new CPcx(host),
        new CJp2(host),  new CJpc(host), new CRas(host),  new CTga(host),
        new CLossyPage(common::formats::Format::Webp, host),
        new CLossyPage(common::formats::Format::Avif, host),
        new CLossyPage(common::formats::Format::Jxl, host),
        new CPdfImagePage(host),
    };
    for (CSettingsPage* page : pages) {
        sheet.AddPage(page);
        page->SetSettings(record, profilePath);
    }
}

bool EditSettings(QWidget* parent, const settings::ConvertSettings& record,
                  const std::string& profilePath, const SampleDocument& sample,
                  int formatType) {
    // The sheet lives on the stack, so it and its pages are gone when this returns.
    CMyPropSheet sheet(parent);
    AddStandardPages(sheet, record, profilePath, sample, formatType);
    return sheet.Run();
}

}  // namespace ui::sheet
