// Helper of the mouse-driven run (MouseRun.sh), run on the same display as the program:
//   mouse_run_helper centres            prints "ID X Y" for every control of the main window,
//                                       the centre in window coordinates at the size the
//                                       window first opens at,
//                                       then "problemsButton X Y" and "preview X Y"
//   mouse_run_helper document PATH N [SIDE]
//                                       writes an XPS document of N pages (SIDE: square pages
//                                       of SIDE XPS units)
//   mouse_run_helper subfolders         prints "DX DY": the check mark of Add Folder's
//                                       "Include sub-folders" box, from the dialog's left and
//                                       bottom
//   mouse_run_helper document PATH N W H
//                                       the same with pages of W x H XPS units
//   mouse_run_helper preview            prints "NAME X Y" for the preview's parts (previewPicture,
//                                       previewPrevious, previewNext, previewPage) in window
//                                       coordinates, the window prepared as the program
//                                       prepares it and at the size it first opens at
//   mouse_run_helper sheet              prints "NAME X Y" for the Output tab of the settings
//                                       sheet, the page's pages and name fields, OK, its
//                                       background list, text boxes (txt, hocr, json) and
//                                       metadata list, then the Common page's resize, keep,
//                                       fit, width and height boxes, in sheet coordinates
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>

#include "resources/templates/SheetPageTemplates.h"
#include "settings/ConvertSettings.h"
#include "tests/support/TestDocuments.h"
#include "ui/main/CConvertDlg.h"
#include "ui/main/CFileList.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/WindowPlacement.h"
#include "ui/sheet/PropSheet.h"
#include "ui/sheet/SettingsPage.h"

int main(int argc, char** argv) {
    if (argc == 6 && std::string_view(argv[1]) == "document") {
        const auto pages = testsupport::StandardPages(std::atoi(argv[3]), std::atof(argv[4]),
                                                      std::atof(argv[5]));
        return testsupport::WriteXpsDocument(argv[2], pages) ? 0 : 1;
    }
    if ((argc == 4 || argc == 5) && std::string_view(argv[1]) == "document") {
        // A fifth argument makes square pages of that many XPS units (1/96 inch) a side,
        // slow enough to draw that a run can be stopped halfway.
        const double side = argc == 5 ? std::atof(argv[4]) : 0;
        const auto pages = side > 0 ? testsupport::StandardPages(std::atoi(argv[3]), side, side)
                                    : testsupport::StandardPages(std::atoi(argv[3]));
        return testsupport::WriteXpsDocument(argv[2], pages) ? 0 : 1;
    }
    const bool rows = argc >= 2 && std::string_view(argv[1]) == "rows";
    if ((argc != 2 && !rows) ||
        (std::string_view(argv[1]) != "centres" && std::string_view(argv[1]) != "subfolders" &&
         std::string_view(argv[1]) != "sheet" && std::string_view(argv[1]) != "preview" &&
         !rows)) {
        std::fprintf(stderr,
                     "usage: %s centres | rows PATH... | subfolders | sheet | preview | document "
                     "PATH PAGES [SIDE | W H]\n",
                     argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    if (std::string_view(argv[1]) == "preview") {
        ui::main::CConvertDlg window;
        window.OnInitDialog();
        const QRect start = ui::main::StartRect(
            {}, window.minimumSize(), {QGuiApplication::primaryScreen()->availableGeometry()});
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(start.size());
        window.show();
        QApplication::processEvents();
        for (const QWidget* part : window.Preview()->findChildren<QWidget*>()) {
            if (part->objectName().startsWith(QStringLiteral("preview"))) {
                const QPoint centre = part->mapTo(&window, part->rect().center());
                QTextStream(stdout) << part->objectName() << ' ' << centre.x() << ' '
                                    << centre.y() << '\n';
            }
        }
        return 0;
    }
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
    if (std::string_view(argv[1]) == "sheet") {
        // The sheet as the Settings button builds it; its size is fixed by its pages.
        ui::sheet::CMyPropSheet sheet(nullptr);
        ui::sheet::AddStandardPages(sheet, settings::ConvertSettings(), std::string());
        sheet.show();
        QApplication::processEvents();
        int outputTab = -1;
        for (int index = 0; index < sheet.Tabs()->count(); ++index) {
            if (sheet.Tabs()->tabText(index) == QStringLiteral("Output")) {
                outputTab = index;
            }
        }
        if (outputTab < 0) {
            return 1;
        }
        QTabBar* bar = sheet.Tabs()->tabBar();
        const QPoint tab = bar->mapTo(&sheet, bar->tabRect(outputTab).center());
        sheet.SetCurrentPage(outputTab);
        QApplication::processEvents();
        namespace ids = resources::templates::output_page;
        const ui::dialog::BuiltDialog& controls = sheet.Page(outputTab)->Controls();
        QWidget* pages = controls.Require<QWidget>(ids::kPages);
        QWidget* name = controls.Require<QWidget>(ids::kNameTemplate);
        const QPoint pagesAt = pages->mapTo(&sheet, pages->rect().center());
        const QPoint nameAt = name->mapTo(&sheet, name->rect().center());
        const QPoint ok = sheet.OkButton()->geometry().center();
        QTextStream(stdout) << "tab " << tab.x() << ' ' << tab.y() << "\npages " << pagesAt.x()
                            << ' ' << pagesAt.y() << "\nname " << nameAt.x() << ' ' << nameAt.y()
                            << "\nok " << ok.x() << ' ' << ok.y() << '\n';
        QWidget* background = controls.Require<QWidget>(ids::kBackground);
        const QPoint backgroundAt = background->mapTo(&sheet, background->rect().center());
        QTextStream(stdout) << "background " << backgroundAt.x() << ' ' << backgroundAt.y()
                            << '\n';
        // The text boxes, at their indicators.
        for (const auto& [word, id] : {std::pair{"txt", ids::kTextPlain},
                                       std::pair{"hocr", ids::kTextHocr},
                                       std::pair{"json", ids::kTextJson}}) {
            QWidget* box = controls.Require<QWidget>(id);
            const QPoint at = box->mapTo(&sheet, QPoint(box->height() / 2, box->height() / 2));
            QTextStream(stdout) << word << ' ' << at.x() << ' ' << at.y() << '\n';
        }
        QWidget* metadata = controls.Require<QWidget>(ids::kMetadata);
        const QPoint metadataAt = metadata->mapTo(&sheet, metadata->rect().center());
        QTextStream(stdout) << "metadata " << metadataAt.x() << ' ' << metadataAt.y() << '\n';
        // The Common page, the one the sheet opens on.
        sheet.SetCurrentPage(0);
        QApplication::processEvents();
        namespace common_ids = resources::templates::common_page;
        const ui::dialog::BuiltDialog& common = sheet.Page(0)->Controls();
        const std::pair<const char*, int> places[] = {
            {"resize", common_ids::kResize},     {"keep", common_ids::kKeepAspect},
            {"fit", common_ids::kFitInside},     {"width", common_ids::kWidth},
            {"height", common_ids::kHeight}};
        for (const auto& [word, id] : places) {
            QWidget* control = common.Require<QWidget>(id);
            const QPoint at = control->mapTo(&sheet, control->rect().center());
            QTextStream(stdout) << word << ' ' << at.x() << ' ' << at.y() << '\n';
        }
        return 0;
    }
    // The window as the program builds it, without the renderer or the profile, at the size it
    // first opens at on this display: the places of its controls depend only on the template,
    // the font and that size. Laid out without coming onto the screen.
    ui::main::CConvertDlg window;
    const QRect start = ui::main::StartRect(
        {}, window.minimumSize(), {QGuiApplication::primaryScreen()->availableGeometry()});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(start.size());
    window.show();
    QApplication::processEvents();
    QTextStream out(stdout);
    for (const ui::dialog::BuiltDialog::Entry& entry : window.Controls().Entries()) {
        if (!entry.widget->objectName().isEmpty()) {
            const QPoint centre = entry.widget->geometry().center();
            out << entry.widget->objectName() << ' ' << centre.x() << ' ' << centre.y() << '\n';
        }
    }
    if (rows) {
        // The list's headings and, with the documents listed as the command line lists them,
        // each entry's row, in window coordinates.
        QStringList paths;
        for (int index = 2; index < argc; ++index) {
            paths << QString::fromLocal8Bit(argv[index]);
        }
        ui::main::CFileList* list = window.FileList();
        list->SetupColumns();
        list->AddPaths(paths);
        QApplication::processEvents();
        QHeaderView* header = list->header();
        for (int column = 0; column < list->columnCount(); ++column) {
            const QPoint centre = header->viewport()->mapTo(
                &window, QPoint(header->sectionViewportPosition(column) + 8, header->height() / 2));
            out << "heading" << column << ' ' << centre.x() << ' ' << centre.y() << '\n';
        }
        for (int row = 0; row < list->EntryCount(); ++row) {
            const QRect rect = list->visualItemRect(list->topLevelItem(row));
            const QPoint centre = list->viewport()->mapTo(&window, QPoint(rect.left() + 20,
                                                                          rect.center().y()));
            out << "row" << row << ' ' << centre.x() << ' ' << centre.y() << '\n';
        }
        out << "rowHeight " << list->visualItemRect(list->topLevelItem(0)).height() << '\n';
        return 0;
    }
    // The controls beside the template's: the problems button and the preview.
    for (const QWidget* extra : {static_cast<const QWidget*>(window.ProblemsButton()),
                                 static_cast<const QWidget*>(window.Preview())}) {
        const QPoint centre = extra->geometry().center();
        out << extra->objectName() << ' ' << centre.x() << ' ' << centre.y() << '\n';
    }
    return 0;
}
