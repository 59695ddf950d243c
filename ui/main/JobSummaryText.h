#pragma once

#include <QString>

#include "job/JobEvents.h"

namespace ui::main {

// The status bar's words for a finished job: "3 succeeded, 1 failed", with the skipped ones
// when there are any, and "Stopped: " in front when a stop request ended the job.
QString JobSummaryText(const job::JobSummary& summary);

}  // namespace ui::main
