/*
 * Joins a finished job's counts into one line in a fixed order: succeeded and failed show even at
 * 0, the others only above 0.
 */
#include "ui/main/JobSummaryText.h"

namespace ui::main {

QString JobSummaryText(const job::JobSummary& summary, int notReached) {
    QString text = QStringLiteral("%1 succeeded").arg(summary.succeeded);
    if (summary.withWarnings > 0) {
        text += QStringLiteral(" (%1 with warnings)").arg(summary.withWarnings);
    }
    text += QStringLiteral(", %1 failed").arg(summary.failed);
    if (summary.aborted > 0) {
        text += QStringLiteral(", %1 aborted").arg(summary.aborted);
    }
    if (summary.skipped > 0) {
        text += QStringLiteral(", %1 skipped").arg(summary.skipped);
    }
    if (notReached > 0) {
        text += QStringLiteral(", %1 not reached").arg(notReached);
    }
    // Put in front last: 2 succeeded, 0 failed, 3 not reached gives "Stopped: 2 succeeded, 0
    // failed, 3 not reached".
    if (summary.stopped) {
        text.prepend(QStringLiteral("Stopped: "));
    }
    return text;
}

}  // namespace ui::main
