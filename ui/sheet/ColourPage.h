#pragma once

#include <string>

#include "ui/sheet/FormatDescriptions.h"
#include "ui/sheet/SettingsPage.h"

class QComboBox;

namespace ui::sheet {

// A format page with a description and a colour-mode list. The JPEG and TIFF pages build on it.
class CColourPage : public CSettingsPage {
    Q_OBJECT

public:
    // The format's row gives the description, the profile key and the record's colour mode.
    CColourPage(const resources::templates::DialogTemplate& dialog, common::formats::Format format,
                int colourListId, QWidget* parent);

    void OnOK() override;

    QComboBox* ColourList() const;

protected:
    void OnInitDialog() override;

    // Selects the record's colour mode in the list by prefix, case ignored.
    void SelectStoredColour();
    // Writes the colour key with the selected entry; without a selection the stored value stays.
    void WriteColour() const;
    // The black-and-white row of a page whose list offers B&W (nothing on the others): shows
    // the stored threshold and dithering, enabled while B&W is the colour chosen.
    void SetUpBlackWhite();
    // Writes the threshold and dithering the row shows when they differ from the stored ones,
    // so that a page left as it was does not undo another page's choice; a threshold that is
    // neither "nearest", "auto" nor 0..255 is not written.
    void WriteBlackWhite() const;

private:
    common::formats::Format format_;
    int colourListId_;
    std::string colourKey_;
};

// The pages that hold a colour list only.
class CBmpp : public CColourPage {
    Q_OBJECT
public:
    explicit CBmpp(QWidget* parent);
};
class CGif : public CColourPage {
    Q_OBJECT
public:
    explicit CGif(QWidget* parent);
};
class CPng : public CColourPage {
    Q_OBJECT
public:
    explicit CPng(QWidget* parent);
};
class CPcx : public CColourPage {
    Q_OBJECT
public:
    explicit CPcx(QWidget* parent);
};
class CJp2 : public CColourPage {
    Q_OBJECT
public:
    explicit CJp2(QWidget* parent);
};
class CJpc : public CColourPage {
    Q_OBJECT
public:
    explicit CJpc(QWidget* parent);
};
class CRas : public CColourPage {
    Q_OBJECT
public:
    explicit CRas(QWidget* parent);
};
class CTga : public CColourPage {
    Q_OBJECT
public:
    explicit CTga(QWidget* parent);
};

}  // namespace ui::sheet
