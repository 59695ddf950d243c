#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "resources/templates/DialogTemplate.h"
#include "ui/dialog/DialogUnits.h"

namespace ui::dialog {

// Makes the widget for one template line; the builder then names it, places it and applies the
// text, the list entries and the enabled and visible states of the template.
using ControlFactory =
    std::function<QWidget*(const resources::templates::ControlTemplate& control, QWidget* parent)>;

// Supplies the picture of an Icon control: icon resource id and the size wanted.
using IconLoader = std::function<QPixmap(int resource, QSize size)>;

// The widgets made from a template, in template (tab) order.
class BuiltDialog {
public:
    struct Entry {
        const resources::templates::ControlTemplate* control = nullptr;
        QWidget* widget = nullptr;
    };

    // The widget of the control with the given id, or nullptr.
    QWidget* Control(int id) const;

    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    // The widget of a control the template makes, as the class it is made as; never null. A
    // control missing from the template, or made as another class, is a fault of the program:
    // it ends here, with the dialog, the id and the wanted class in the message.
    template <class T>
    T* Require(int id) const {
        T* control = ControlAs<T>(id);
        if (control == nullptr) {
            ControlMissing(id, T::staticMetaObject.className());
        }
        return control;
    }

    const std::vector<Entry>& Entries() const { return entries_; }
    const DialogUnits& Units() const { return units_; }
    QSize ClientSize() const { return clientSize_; }

private:
    friend class DialogBuilder;
    [[noreturn]] void ControlMissing(int id, const char* wantedClass) const;

    int dialogId_ = 0;
    std::vector<Entry> entries_;
    DialogUnits units_;
    QSize clientSize_;
};

// Turns a dialog template into child widgets of a given host widget. Every control's object name
// is its id in decimal ("1003"); controls without an id stay unnamed.
class DialogBuilder {
public:
    explicit DialogBuilder(const resources::templates::DialogTemplate& dialog);

    // Use a widget class of the caller's for the control with this id.
    void SetFactory(int controlId, ControlFactory factory);
    void SetIconLoader(IconLoader loader);

    // Gives the host the dialog font and the template's client size as its minimum size, then
    // creates the controls inside it. The host owns the widgets.
    BuiltDialog Build(QWidget* host) const;

private:
    QWidget* CreateDefault(const resources::templates::ControlTemplate& control,
                           QWidget* host) const;

    const resources::templates::DialogTemplate& dialog_;
    std::map<int, ControlFactory> factories_;
    IconLoader iconLoader_;
};

// Converts a template caption to what a plain text widget shows: "&&" becomes "&" and a single
// "&" (a mnemonic mark) is dropped.
QString PlainCaption(std::string_view text);

}  // namespace ui::dialog
