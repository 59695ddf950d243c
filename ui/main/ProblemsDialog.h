#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace ui::main {

class CFileList;

// One document of the last run that failed or was drawn with warnings.
struct Problem {
    int index = -1;   // its entry in the list
    QString path;     // the document
    QString status;   // "Failed", "Succeed with warnings"
    QString reasons;  // one reason a line
    bool failed = false;
};

// The list's documents that failed or succeeded with warnings, in list order.
std::vector<Problem> CollectProblems(const CFileList& list);

// The problems as plain text, for the clipboard: the run's summary line (the status bar's),
// then each document's path and status, its reasons indented below, one a line.
QString ProblemsText(const QString& summary, const std::vector<Problem>& problems);

// The problems of the last run, document by document with their reasons below them; "Copy"
// puts ProblemsText on the clipboard; "Retry Failed" (usable when something failed) leaves the
// failed documents waiting in the list, alone, for another run, and closes the view.
class ProblemsDialog : public QDialog {
    Q_OBJECT

public:
    ProblemsDialog(QWidget* parent, QString summary, std::vector<Problem> problems);

    QTreeWidget* View() const { return view_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* RetryButton() const { return retry_; }
    // Whether "Retry Failed" closed the view.
    bool RetryChosen() const { return retryChosen_; }

private:
    QString summary_;
    std::vector<Problem> problems_;
    QTreeWidget* view_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* retry_ = nullptr;
    bool retryChosen_ = false;
};

// Keeps only the failed documents in the list, each waiting again; true when there were any.
bool KeepFailedForRetry(CFileList& list);

}  // namespace ui::main
