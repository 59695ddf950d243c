#pragma once

#include <QString>

#include "ui/sheet/NameExample.h"
#include "ui/sheet/SettingsPage.h"

class QLabel;
class QLineEdit;

namespace ui::sheet {

class BackgroundChoice;

// The Output page: which pages are converted, the file-name template with the first two names it
// gives, what becomes of a file that exists, which text files go beside each page image, what
// the pages are drawn on (BackgroundChoice.h) and what the files say besides their pixels (basic
// or full metadata). A range, a template or a colour that cannot be used is shown red with its
// reason, and the sheet is not confirmed while it stays.
class COutp : public CSettingsPage {
    Q_OBJECT

public:
    explicit COutp(QWidget* parent);

    // The document the example names are shown for.
    void SetSample(const SampleDocument& sample);
    // The format chosen in the window (its row position in common/OutputFormats.h; -1 when not
    // known), whose files may or may not carry transparency.
    void SetFormat(int type);

    void UpdateData(bool takeFromControls) override;
    QWidget* RefusedField() const override;
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    // Checks both fields, marks a refused one and its reason, and shows the example names.
    void Review();

    SampleDocument sample_;
    QString pages_;
    QString nameTemplate_;
    int policy_ = 0;
    // The "Text" profile key's kinds: plain text, hOCR, JSON.
    bool textPlain_ = false;
    bool textHocr_ = false;
    bool textJson_ = false;
    int metadata_ = 0;  // the "Metadata" key: 0 basic, 1 full
    QWidget* refused_ = nullptr;
    int formatType_ = -1;
    BackgroundChoice* background_ = nullptr;
};

}  // namespace ui::sheet
