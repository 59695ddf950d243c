/*
 * Turns a page choice such as "1-3,7,10-" into ranges, and ranges into page numbers once a
 * document's length is known. ParsePageRanges cuts the text at commas and has each part read by
 * ParseOne, which gets its numbers from PageNumber, where 0 means failure. ChosenPages relies on
 * what parsing guarantees: first is at least 1 and not above last.
 */
#include "job/PageRanges.h"

#include <algorithm>
#include <charconv>

#include "common/Text.h"

namespace job {
namespace {

// A page number from 1; 0 when the text is not one. A number too big for an int is a page
// beyond every document (kBeyond), like any other number past a document's end.
int PageNumber(std::string_view text) {
    text = common::TrimBlanks(text);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() == '+' || ptr != end) {
        return 0;
    }
    if (error == std::errc::result_out_of_range) {
        return PageRange::kBeyond;
    }
    return error != std::errc() || value < 1 ? 0 : value;
}

// Splits at the first dash only, so in "2-5-7" the second half is "5-7", which is no number, and
// the part is refused. A leading dash leaves an empty first half, refused likewise.
bool ParseOne(std::string_view part, PageRange* range) {
    const size_t dash = part.find('-');
    if (dash == std::string_view::npos) {
        range->first = range->last = PageNumber(part);
        return range->first != 0;
    }
    range->first = PageNumber(part.substr(0, dash));
    const std::string_view rest = common::TrimBlanks(part.substr(dash + 1));
    range->last = rest.empty() ? PageRange::kOpenEnd : PageNumber(rest);
    return range->first != 0 && range->last != 0 && range->first <= range->last;
}

}  // namespace

bool ParsePageRanges(std::string_view text, std::vector<PageRange>* ranges, std::string* why) {
    ranges->clear();
    if (common::TrimBlanks(text).empty()) {
        return true;
    }
    // An empty part is a fault too: "1," leaves "" after the comma, which PageNumber reads as 0.
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view part =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        PageRange range;
        if (!ParseOne(part, &range)) {
            *why = "'" + std::string(common::TrimBlanks(part)) +
                   "' is not a page range (N, N-M with N <= M, or N-, pages counted from 1)";
            // Ranges read before the faulty part are dropped, so a caller never sees half a list.
            ranges->clear();
            return false;
        }
        ranges->push_back(range);
        if (comma == std::string_view::npos) {
            return true;
        }
        start = comma + 1;
    }
}

std::vector<int> ChosenPages(const std::vector<PageRange>& ranges, int pageCount) {
    // One flag per page makes overlaps harmless and restores page order: "3,2-3" of 5 pages sets
    // flags 2 and 3, giving 2, 3.
    std::vector<char> chosen(static_cast<size_t>(std::max(pageCount, 0)), ranges.empty() ? 1 : 0);
    for (const PageRange& range : ranges) {
        // The cap at pageCount keeps the index inside the flags, also for kOpenEnd and kBeyond.
        for (int page = range.first; page <= std::min(range.last, pageCount); ++page) {
            chosen[static_cast<size_t>(page - 1)] = 1;
        }
    }
    std::vector<int> pages;
    for (int page = 1; page <= pageCount; ++page) {
        if (chosen[static_cast<size_t>(page - 1)] != 0) {
            pages.push_back(page);
        }
    }
    return pages;
}

bool ChoosesOnePage(const std::vector<PageRange>& ranges) {
    if (ranges.empty()) {
        return false;
    }
    return std::all_of(ranges.begin(), ranges.end(), [&](const PageRange& range) {
        return range.first == range.last && range.first == ranges.front().first;
    });
}

}  // namespace job
