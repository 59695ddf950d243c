#pragma once

#include <QDialog>
#include <QString>

#include "ui/dialog/DialogBuilder.h"

namespace ui::about {

// The About box: program icon, name and version, a Help button that opens the help page and a
// link to the maker's web site. It has no OK or Cancel button; the close box and Esc end it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kProductName = "Pelquin Vellora";
    static constexpr const char* kVersionLine = "Version: 8.9.5";
    static constexpr const char* kWebAddress = "https://www.pelquin.example/";

    explicit CAboutDlg(QWidget* parent);

    // The help page the Help button opens; by default the program's "help.html" beside it (or
    // in the installed data folder).
    QString HelpFilePath() const { return helpFile_; }
    void SetHelpFilePath(const QString& path) { helpFile_ = path; }

    const ui::dialog::BuiltDialog& Controls() const { return built_; }

public slots:
    // Hands the help page to the desktop's default handler; the dialog stays open. Where the
    // desktop has no handler for it, a message box says so.
    void OnHelp();

private:
    ui::dialog::BuiltDialog built_;
    QString helpFile_;
};

}  // namespace ui::about
