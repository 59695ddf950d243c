/*
 * Gathers the documents that failed or ended with warnings, shows them, and readies the failed
 * ones for another run. CollectProblems copies what is needed out of the list, and the dialog
 * builds its heading, tree and clipboard text from that copy without touching the list. Retrying
 * takes two steps: the dialog records the choice and closes as accepted, while KeepFailedForRetry
 * is what changes the list.
 */
#include "ui/main/ProblemsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "common/ProductWords.h"
#include "ui/main/CFileList.h"

namespace ui::main {

namespace status = common::words::status;

// Each index is the entry's position at the time of the call, so removing entries from the list
// makes it stale.
std::vector<Problem> CollectProblems(const CFileList& list) {
    std::vector<Problem> problems;
    for (int index = 0; index < list.EntryCount(); ++index) {
        const QString entryStatus = list.EntryStatus(index);
        const bool failed = entryStatus == QLatin1String(status::kFailed);
        if (!failed && entryStatus != QLatin1String(status::kSucceedWithWarnings)) {
            continue;
        }
        problems.push_back({index, list.EntryPath(index), entryStatus, list.EntryReason(index),
                            failed});
    }
    return problems;
}

QString ProblemsText(const QString& summary, const std::vector<Problem>& problems) {
    QString text = summary.isEmpty() ? QString() : summary + QLatin1Char('\n');
    for (const Problem& problem : problems) {
        text += problem.path + QStringLiteral(": ") + problem.status + QLatin1Char('\n');
        // Replaced before the split: splitting an empty string still gives one empty part, which
        // would come out as a blank indented line.
        const QString reasons =
            problem.reasons.isEmpty() ? QStringLiteral("no reason was given") : problem.reasons;
        for (const QString& line : reasons.split(QLatin1Char('\n'))) {
            text += QStringLiteral("    ") + line + QLatin1Char('\n');
        }
    }
    return text;
}

ProblemsDialog::ProblemsDialog(QWidget* parent, QString summary, std::vector<Problem> problems)
    : QDialog(parent), summary_(std::move(summary)), problems_(std::move(problems)) {
    setObjectName(QStringLiteral("problems"));
    setWindowTitle(QStringLiteral("Problems of the last run"));
    auto* layout = new QVBoxLayout(this);
    int failedCount = 0;
    for (const Problem& problem : problems_) {
        failedCount += problem.failed ? 1 : 0;
    }
    // Whatever has not failed counts as a warning, which holds because CollectProblems lets in
    // only these two statuses: 5 problems with 2 failed leave 3.
    const int warned = static_cast<int>(problems_.size()) - failedCount;
    // The numbers are filled in before the summary is joined on, so a "%1" inside the summary
    // stays as it is.
    auto* heading = new QLabel(
        (summary_.isEmpty() ? QString() : summary_ + QLatin1Char('\n')) +
            QStringLiteral("%1 failed, %2 with warnings:").arg(failedCount).arg(warned),
        this);
    heading->setObjectName(QStringLiteral("problemsHeading"));
    layout->addWidget(heading);

    // A document a row, its reasons as rows below it.
    view_ = new QTreeWidget(this);
    view_->setObjectName(QStringLiteral("problemsView"));
    view_->setAccessibleName(QStringLiteral("Documents with problems"));
    view_->setColumnCount(2);
    view_->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Status")});
    // A stretched last section would override the resize mode set for the status column below.
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Long paths lose their beginning, so the file name at the end stays readable; the tooltip has
    // the whole path.
    view_->setTextElideMode(Qt::ElideLeft);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const Problem& problem : problems_) {
        auto* item = new QTreeWidgetItem(view_, {problem.path, problem.status});
        item->setToolTip(0, problem.path);
        const QString reasons =
            problem.reasons.isEmpty() ? QStringLiteral("no reason was given") : problem.reasons;
        for (const QString& line : reasons.split(QLatin1Char('\n'))) {
            auto* reason = new QTreeWidgetItem(item, {line});
            // Takes effect only on an item already in a tree, which the parent given to its
            // constructor ensures.
            reason->setFirstColumnSpanned(true);
            reason->setToolTip(0, line);
        }
        item->setExpanded(true);
    }
    layout->addWidget(view_, 1);

    auto* buttons = new QDialogButtonBox(this);
    copy_ = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setAccessibleName(QStringLiteral("Copy the problems as text"));
    retry_ = buttons->addButton(QStringLiteral("&Retry Failed"), QDialogButtonBox::AcceptRole);
    retry_->setObjectName(QStringLiteral("retry"));
    retry_->setAccessibleName(QStringLiteral("Convert the failed documents again"));
    // With warnings alone there is nothing to retry, and KeepFailedForRetry would return false.
    retry_->setEnabled(failedCount > 0);
    // Its own letter: the standard Close has none, and Alt+C is Copy's.
    QPushButton* close = buttons->addButton(QStringLiteral("C&lose"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setAccessibleName(QStringLiteral("Close"));
    layout->addWidget(buttons);
    connect(copy_, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(ProblemsText(summary_, problems_));
    });
    connect(retry_, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that whoever reacts to the dialog closing already reads the
        // right answer from RetryChosen.
        retryChosen_ = true;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 360);
}

// With statuses Failed, Succeed with warnings, Failed, `others` is {1}; the two failed entries
// remain, become 0 and 1, and are set waiting. Without a failed entry the list is left unchanged.
bool KeepFailedForRetry(CFileList& list) {
    std::vector<int> others;
    bool anyFailed = false;
    for (int index = 0; index < list.EntryCount(); ++index) {
        if (list.EntryStatus(index) == QLatin1String(status::kFailed)) {
            anyFailed = true;
        } else {
            others.push_back(index);
        }
    }
    if (!anyFailed) {
        return false;
    }
    // Removed in one call after the scan, as removing during it would shift the positions still to
    // be visited.
    list.RemoveEntries(others);
    // The count is read afresh after the removal. Only failed entries are left, so each is reset
    // without another look at its status, and its old reason is cleared with it.
    for (int index = 0; index < list.EntryCount(); ++index) {
        list.SetEntryStatus(index, QString::fromLatin1(status::kWaiting));
        list.SetStatusReason(index, QString());
    }
    return true;
}

}  // namespace ui::main
