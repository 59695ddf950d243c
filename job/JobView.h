#pragma once

#include <string>

namespace job {

// What the conversion job touches of its surroundings: the file list, the counters, the
// progress bar and the buttons. The window implements it with calls carried out on its own
// thread (the worker waits for them, except the icon change, which is only posted); tests and
// the command line implement it directly.
class JobView {
public:
    virtual ~JobView() = default;

    virtual int EntryCount() = 0;
    virtual std::string EntryPath(int index) = 0;  // column 0: the document's full path
    virtual void SetEntryStatus(int index, const std::string& text) = 0;
    virtual void SelectOnly(int index) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void SetSelectedCounter(const std::string& text) = 0;  // control 1048
    virtual void SetStartButtonText(const std::string& text) = 0;
    virtual void PostStartButtonIcon(int iconId) = 0;  // posted; the worker does not wait
    virtual void EnableEditing(bool enable) = 0;

    // Page progress of entry `index`: called with done 0 once its page bitmaps are counted,
    // then after every engine run with the pages handled so far (all of them, at once, for a
    // merged TIFF). Optional: the window needs none of it.
    virtual void ReportPages(int index, int done, int total) {
        (void)index;
        (void)done;
        (void)total;
    }
};

}  // namespace job
