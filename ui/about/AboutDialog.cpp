/*
 * Builds the about box from a dialog template and then fills in what the template leaves open: the
 * link, the product name, the version line and the Help button's action. The link factory and icon
 * loader are handed to the builder before Build, which makes the controls; they are then fetched
 * by id. The help file is located once, during construction, and OnHelp opens that stored path.
 */
#include "ui/about/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "common/ProductWords.h"
#include "resources/templates/AboutTemplate.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/controls/HyperLink.h"
#include "ui/controls/IconRegistry.h"
#include "ui/help/HelpFile.h"

namespace ui::about {

// CustomizeWindowHint drops the default frame, leaving just the title, system menu and close
// button named here.
CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const resources::templates::DialogTemplate& dialog = resources::templates::AboutTemplate();
    ui::dialog::DialogBuilder builder(dialog);
    // The control has to be a CHyperLink, because it is fetched as that type below to receive its
    // address.
    builder.SetFactory(resources::templates::about::kLink,
                       [](const resources::templates::ControlTemplate&, QWidget* host) -> QWidget* {
                           return new ui::controls::CHyperLink(host);
                       });
    builder.SetIconLoader([](int resource, QSize size) {
        return ui::controls::IconRegistry::Load(resource).pixmap(size);
    });
    built_ = builder.Build(this);
    setFixedSize(built_.ClientSize());
    setWindowTitle(ui::dialog::TemplateText(dialog.caption));
    const QIcon programIcon = ui::controls::IconRegistry::Load(common::words::icon::kProgram);
    // With no icon to load, the window keeps the one it would have anyway.
    if (!programIcon.isNull()) {
        setWindowIcon(programIcon);
    }

    auto* link = built_.Require<ui::controls::CHyperLink>(resources::templates::about::kLink);
    link->SetUrl(QString::fromLatin1(kWebAddress));
    link->setText(QString::fromLatin1(kWebAddress));
    // The address is shown whole even where the font is wider than the template assumed.
    link->resize(std::max(link->width(), link->sizeHint().width()), link->height());
    built_.Require<QLabel>(resources::templates::about::kProductName)
        ->setText(QString::fromLatin1(kProductName));
    built_.Require<QLabel>(resources::templates::about::kVersion)
        ->setText(QString::fromLatin1(kVersionLine));
    auto* help = built_.Require<QPushButton>(resources::templates::about::kHelp);
    // No button of this dialog is the default one.
    help->setAutoDefault(false);
    help->setDefault(false);
    connect(help, &QPushButton::clicked, this, &CAboutDlg::OnHelp);

    helpFile_ = QString::fromStdString(ui::help::LocateHelpFile());
}

void CAboutDlg::OnHelp() {
    ui::controls::OpenLocalPath(this, helpFile_);
}

}  // namespace ui::about
