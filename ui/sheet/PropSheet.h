#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "settings/ConvertSettings.h"
#include "ui/sheet/NameExample.h"

class QPushButton;
class QTabWidget;

namespace ui::sheet {

class CSettingsPage;

// The modal "Settings" sheet: one tab per page, OK and Cancel at the right end of the button
// row. A page's controls are made the first time it comes into view. OK takes the controls of
// the page in view, then lets every page made so far write its keys, in tab order; Cancel and
// the close box write nothing.
class CMyPropSheet : public QDialog {
    Q_OBJECT

public:
    explicit CMyPropSheet(QWidget* parent);

    // Appends a page; the sheet owns it.
    void AddPage(CSettingsPage* page);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    CSettingsPage* Page(int index) const;
    CSettingsPage* CurrentPage() const;
    // Brings a page into view, as a click on its tab does.
    void SetCurrentPage(int index);

    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Runs the sheet modally on its first page; true when it was left with OK.
    bool Run();

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnPageChanged(int index);

    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::vector<CSettingsPage*> pages_;
    int inView_ = -1;
    bool started_ = false;
};

// Builds the sheet with the Common page, the Output page and the ten format pages, gives every
// page a copy of the record and the profile path, and runs it. The Output page shows its example
// names for `sample`, and offers a transparent background as the window's format `formatType`
// (a row position of common/OutputFormats.h; -1 when none is known) allows. True when the user
// confirmed with OK, after which the caller reloads the record from the profile.
bool EditSettings(QWidget* parent, const settings::ConvertSettings& record,
                  const std::string& profilePath, const SampleDocument& sample = {},
                  int formatType = -1);

// Adds the twelve pages in tab order, each with a copy of the record and the profile path.
void AddStandardPages(CMyPropSheet& sheet, const settings::ConvertSettings& record,
                      const std::string& profilePath, const SampleDocument& sample = {},
                      int formatType = -1);

}  // namespace ui::sheet
