/*
 * Finds dialog and menu templates by resource id, gathering the separate accessors behind one
 * lookup. A new dialog has to be entered twice, in the id list and in the search table, or the
 * listed ids and the ones that can be found drift apart.
 */
#include "resources/templates/Templates.h"

#include <array>

#include "resources/templates/AboutTemplate.h"
#include "resources/templates/ListMenuTemplate.h"
#include "resources/templates/MainWindowTemplate.h"
#include "resources/templates/SheetPageTemplates.h"

namespace resources::templates {
namespace {

// Kept sorted by hand, as the header promises ascending order. 142 is absent because it belongs to
// the list menu, which FindMenuTemplate serves.
constexpr std::array<int, 18> kDialogIds = {102, 140, 143, 144, 145, 146, 147, 148, 149,
                                            162, 163, 164, 165, 166, 167, 168, 169, 170};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    // The order of this table has no effect on the result as long as ids are unique, since the
    // loop compares each entry's own id.
    const DialogTemplate* all[] = {
        &MainWindowTemplate(), &AboutTemplate(),      &JpegPageTemplate(), &CommonPageTemplate(),
        &BmpPageTemplate(),    &TiffPageTemplate(),   &PngPageTemplate(),  &GifPageTemplate(),
        &PcxPageTemplate(),    &TgaPageTemplate(),    &Jp2PageTemplate(),  &JpcPageTemplate(),
        &RasPageTemplate(),    &OutputPageTemplate(),   &WebpPageTemplate(), &AvifPageTemplate(),
        &JxlPageTemplate(),    &PdfImagePageTemplate(),
    };
    for (const DialogTemplate* dialog : all) {
        if (dialog->id == id) {
            return dialog;
        }
    }
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(int id) {
    const MenuTemplate& menu = ListMenuTemplate();
    return menu.id == id ? &menu : nullptr;
}

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const int> DialogTemplateIds() {
    return kDialogIds;
}

}  // namespace resources::templates
