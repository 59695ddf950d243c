#include "ui/main/JobSummaryText.h"

#include "job/JobTexts.h"
#include "ui/main/CFileList.h"

namespace mainwindow {

QString JobSummaryText(const job::JobSummary& summary) {
    QString text =
        QStringLiteral("%1 succeeded, %2 failed").arg(summary.succeeded).arg(summary.failed);
    if (summary.skipped > 0) {
        text += QStringLiteral(", %1 skipped").arg(summary.skipped);
    }
    if (summary.stopped) {
        text.prepend(QStringLiteral("Stopped: "));
    }
    return text;
}

job::JobSummary SummaryFromStatuses(const CFileList& list) {
    job::JobSummary summary;
    for (int index = 0; index < list.EntryCount(); ++index) {
        const QString status = list.EntryStatus(index);
        if (status == QLatin1String(job::kStatusSucceed)) {
            ++summary.succeeded;
        } else if (status == QLatin1String(job::kStatusFailed)) {
            ++summary.failed;
        } else if (status == QLatin1String(job::kStatusAborted)) {
            ++summary.aborted;
            summary.stopped = true;
        } else if (status == QLatin1String(job::kStatusReady)) {
            summary.stopped = true;  // the job never reached it
        }
    }
    return summary;
}

}  // namespace mainwindow
