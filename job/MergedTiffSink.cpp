#include "job/MergedTiffSink.h"

#include <cstring>
#include <utility>

namespace job {

MergedTiffSink::MergedTiffSink(std::string target, std::vector<int> order)
    : file_(std::move(target)), order_(std::move(order)) {}

std::string MergedTiffSink::Failure(const char* doing) const {
    return std::string(doing) + " " + Target() + ": " + std::strerror(file_.Error());
}

bool MergedTiffSink::Open(std::string* why) {
    if (!file_.Create(common::NewFileMode())) {
        *why = Failure("cannot write");
        return false;
    }
    return true;
}

int MergedTiffSink::NextTurn() const {
    return !stopped_ && written_ < order_.size() ? order_[written_] : INT_MAX;
}

bool MergedTiffSink::PageWritten(int page, std::string* why) {
    if (page != NextTurn()) {
        stopped_ = true;
        *why = "page " + std::to_string(page) + " came out of its turn for " + Target();
        return false;
    }
    ++written_;
    return true;
}

bool MergedTiffSink::Finish(bool keep, std::string* why) {
    if (!keep || file_.Descriptor() < 0) {
        file_.Discard();
        return true;
    }
    if (!file_.Commit()) {
        *why = Failure("cannot write");
        return false;
    }
    return true;
}

}  // namespace job
