#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace ui::main {

// The files written for one document, where the desktop has no file manager to show them in:
// their full paths, one a row, with "Copy Path" (the selected paths, or all of them when none
// is selected, one a line) and Close.
class OutputsWindow : public QDialog {
    Q_OBJECT

public:
    OutputsWindow(QWidget* parent, const QString& document, const QStringList& files);

    static constexpr const char* kObjectName = "outputsWindow";
    QListWidget* Files() const { return files_; }
    QPushButton* CopyButton() const { return copy_; }

private:
    void CopyPaths();

    QListWidget* files_ = nullptr;
    QPushButton* copy_ = nullptr;
};

}  // namespace ui::main
