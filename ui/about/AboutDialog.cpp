#include "ui/about/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "resources/templates/AboutTemplate.h"
#include "ui/controls/DesktopOpen.h"
#include "ui/controls/HyperLink.h"
#include "ui/controls/IconRegistry.h"
#include "ui/help/HelpFile.h"

namespace ui::about {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const resources::templates::DialogTemplate& dialog = resources::templates::AboutTemplate();
    ui::dialog::DialogBuilder builder(dialog);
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
    const QIcon programIcon =
        ui::controls::IconRegistry::Load(resources::templates::about::kProgramIcon);
    if (!programIcon.isNull()) {
        setWindowIcon(programIcon);
    }

    if (auto* link =
            built_.ControlAs<ui::controls::CHyperLink>(resources::templates::about::kLink)) {
        link->SetUrl(QString::fromLatin1(kWebAddress));
        link->setText(QString::fromLatin1(kWebAddress));
        // The address is shown whole even where the font is wider than the template assumed.
        link->resize(std::max(link->width(), link->sizeHint().width()), link->height());
    }
    if (auto* name = built_.ControlAs<QLabel>(resources::templates::about::kProductName)) {
        name->setText(QString::fromLatin1(kProductName));
    }
    if (auto* version = built_.ControlAs<QLabel>(resources::templates::about::kVersion)) {
        version->setText(QString::fromLatin1(kVersionLine));
    }
    if (auto* help = built_.ControlAs<QPushButton>(resources::templates::about::kHelp)) {
        // No button of this dialog is the default one.
        help->setAutoDefault(false);
        help->setDefault(false);
        connect(help, &QPushButton::clicked, this, &CAboutDlg::OnHelp);
    }

    helpFile_ = QString::fromStdString(ui::help::LocateHelpFile());
}

void CAboutDlg::OnHelp() {
    ui::controls::OpenLocalPath(this, helpFile_);
}

}  // namespace ui::about
