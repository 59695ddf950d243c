#pragma once

#include <QString>

#include "job/JobEvents.h"

namespace ui::main {

// The status bar's words for a finished job: "3 succeeded, 1 failed", with those of the
// succeeded ones that have warnings ("3 succeeded (1 with warnings), 1 failed"), then the
// aborted, skipped and not reached ones when there are any, and "Stopped: " in front when a
// stop request ended the job. `notReached`: the listed documents the job never reached.
QString JobSummaryText(const job::JobSummary& summary, int notReached = 0);

}  // namespace ui::main
