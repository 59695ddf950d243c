#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace job {

// One range of page numbers, counted from 1; `last` is kOpenEnd for "N-" (to the last page).
struct PageRange {
    static constexpr int kOpenEnd = 0x7fffffff;
    // A number written too big to hold: past the end of every document.
    static constexpr int kBeyond = kOpenEnd - 1;
    int first = 1;
    int last = kOpenEnd;
};

// Reads "N", "N-M", "N-" and comma lists of them ("1-3,7,10-"); blanks around the parts are
// allowed. Empty text stands for every page (no ranges). False, with `why` naming the part at
// fault, for anything else, a page 0 or a range that runs backwards ("3-1"). A page number of
// any size is read: past a document's end it chooses nothing there, however many digits it has.
bool ParsePageRanges(std::string_view text, std::vector<PageRange>* ranges, std::string* why);

// The pages of a document of `pageCount` pages that the ranges choose, each once, in page
// order; every page when there are no ranges. Pages beyond the end are left out.
std::vector<int> ChosenPages(const std::vector<PageRange>& ranges, int pageCount);

// True when the ranges can choose at most one page of any document ("4", "2-2,2").
bool ChoosesOnePage(const std::vector<PageRange>& ranges);

}  // namespace job
