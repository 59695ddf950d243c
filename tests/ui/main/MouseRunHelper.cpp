// Helper of the mouse-driven run (MouseRun.sh), run on the same display as the program:
//   mouse_run_helper centres            prints "ID X Y" for every control of the main window,
//                                       the centre in window coordinates at the start size
//   mouse_run_helper document PATH N    writes an XPS document of N pages
//   mouse_run_helper subfolders         prints "DX DY": the check mark of Add Folder's
//                                       "Include sub-folders" box, from the dialog's left and
//                                       bottom
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTextStream>

#include <cstdio>

#include "tests/support/TestDocuments.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "document") {
        return testsupport::WriteXpsDocument(argv[2], testsupport::StandardPages(std::atoi(argv[3])))
                   ? 0
                   : 1;
    }
    if (argc != 2 || (std::string_view(argv[1]) != "centres" &&
                      std::string_view(argv[1]) != "subfolders")) {
        std::fprintf(stderr, "usage: %s centres | subfolders | document PATH PAGES\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    if (std::string_view(argv[1]) == "subfolders") {
        // The dialog as the list makes it, shown once so that its layout is done; the box sits
        // in its last row, at the same distance from the left and bottom edges at any size.
        const auto dialog = ui::main::CFileList::CreateFolderDialog(nullptr, false);
        dialog->show();
        QApplication::processEvents();
        const auto* box =
            dialog->findChild<QCheckBox*>(ui::main::CFileList::kIncludeSubFoldersName);
        if (box == nullptr) {
            return 1;
        }
        // The box spans the row; its indicator is at its left end, as high as the box.
        const QPoint centre =
            box->mapTo(dialog.get(), QPoint(box->height() / 2, box->height() / 2));
        QTextStream(stdout) << centre.x() << ' ' << dialog->height() - centre.y() << '\n';
        return 0;
    }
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
