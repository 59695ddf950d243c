#include "ui/main/JobSummaryText.h"

namespace ui::main {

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

}  // namespace ui::main
