#include "cli/ConsoleView.h"

#include <utility>

#include "job/JobTexts.h"

namespace cli {
namespace {

bool IsFinal(const std::string& status) {
    return status == job::kStatusSucceed || status == job::kStatusFailed ||
           status == job::kStatusAborted;
}

std::string PageCount(int pages) {
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

}  // namespace

ConsoleView::ConsoleView(std::vector<std::string> paths, std::vector<std::string> shown,
                         std::FILE* out, std::FILE* failures, std::FILE* progress)
    : paths_(std::move(paths)),
      shown_(std::move(shown)),
      pages_(paths_.size(), 0),
      out_(out),
      failures_(failures),
      progress_(progress) {}

int ConsoleView::EntryCount() {
    return static_cast<int>(paths_.size());
}

std::string ConsoleView::EntryPath(int index) {
    return paths_.at(static_cast<size_t>(index));
}

void ConsoleView::SetEntryStatus(int index, const std::string& text) {
    current_ = index;
    status_ = text;
    if (!IsFinal(text)) {
        ShowProgress();
        return;
    }
    ++finished_;
    if (text == job::kStatusSucceed) {
        ++succeeded_;
    }
    ClearProgress();
    std::FILE* target = out_ != nullptr ? out_ : failures_;
    if (target != nullptr && (out_ != nullptr || text != job::kStatusSucceed)) {
        std::fprintf(target, "%s: %s, %s\n", shown_.at(static_cast<size_t>(index)).c_str(),
                     text.c_str(), PageCount(pages_.at(static_cast<size_t>(index))).c_str());
        std::fflush(target);
    }
}

void ConsoleView::SelectOnly(int index) {
    if (index != current_) {
        done_ = 0;
    }
}

void ConsoleView::SetProgress(int percent) {
    percent_ = percent;
}

void ConsoleView::SetSelectedCounter(const std::string&) {}

void ConsoleView::SetStartButtonText(const std::string&) {}

void ConsoleView::PostStartButtonIcon(int) {}

void ConsoleView::EnableEditing(bool) {
    ClearProgress();
}

void ConsoleView::ReportPages(int index, int done, int total) {
    pages_.at(static_cast<size_t>(index)) = total;
    current_ = index;
    done_ = done;
    ShowProgress();
}

void ConsoleView::ShowProgress() {
    if (progress_ == nullptr || current_ < 0) {
        return;
    }
    const size_t index = static_cast<size_t>(current_);
    std::string line = "[" + std::to_string(current_ + 1) + "/" + std::to_string(paths_.size()) +
                       "] " + std::to_string(percent_) + "% " + shown_.at(index);
    if (pages_.at(index) > 0) {
        line += ": page " + std::to_string(done_) + " of " + std::to_string(pages_.at(index));
    } else {
        line += ": rendering";
    }
    std::fprintf(progress_, "\r\033[K%s", line.c_str());
    std::fflush(progress_);
    progressShown_ = true;
}

void ConsoleView::ClearProgress() {
    if (progress_ != nullptr && progressShown_) {
        std::fputs("\r\033[K", progress_);
        std::fflush(progress_);
        progressShown_ = false;
    }
}

}  // namespace cli
