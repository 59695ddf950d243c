#pragma once

#include "common/ProductWords.h"
#include "job/JobEvents.h"

namespace job {

// How a finished document's status reads, in the window's file list and in the command line's
// status lines alike.
inline const char* OutcomeStatusText(Outcome outcome) {
    namespace status = common::words::status;
    switch (outcome) {
        case Outcome::Succeeded:
            return status::kSucceed;
        case Outcome::Failed:
            return status::kFailed;
        case Outcome::Aborted:
            return status::kAborted;
        case Outcome::Skipped:
            return status::kSkipped;
    }
    return status::kFailed;
}

// The same for a finished document: one that succeeded with warnings says so.
inline const char* ResultStatusText(const DocumentResult& result) {
    if (result.outcome == Outcome::Succeeded && !result.warnings.empty()) {
        return common::words::status::kSucceedWithWarnings;
    }
    return OutcomeStatusText(result.outcome);
}

}  // namespace job
