// Helper of the mouse-driven run (MouseRun.sh), run on the same display as the program:
//   mouse_run_helper centres            prints "ID X Y" for every control of the main window,
//                                       the centre in window coordinates at the start size
//   mouse_run_helper document PATH N    writes an XPS document of N pages
#include <QApplication>
#include <QTextStream>

#include <cstdio>

#include "tests/support/TestDocuments.h"
#include "ui/main/CConvertDlg.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "document") {
        return testsupport::WriteXpsDocument(argv[2], testsupport::StandardPages(std::atoi(argv[3])))
                   ? 0
                   : 1;
    }
    if (argc != 2 || std::string_view(argv[1]) != "centres") {
        std::fprintf(stderr, "usage: %s centres | document PATH PAGES\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    // The window as the program builds it, without the renderer or the profile: the places of
    // its controls depend only on the template and the font.
    const ui::main::CConvertDlg window;
    QTextStream out(stdout);
    for (const ui::dialog::BuiltDialog::Entry& entry : window.Controls().Entries()) {
        if (!entry.widget->objectName().isEmpty()) {
            const QPoint centre = entry.widget->geometry().center();
            out << entry.widget->objectName() << ' ' << centre.x() << ' ' << centre.y() << '\n';
        }
    }
    return 0;
}
