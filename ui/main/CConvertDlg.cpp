// The main window's construction, start-up, layout, keys, drops, documents from outside and
// closing.
#include "ui/main/CConvertDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <utility>

#include "common/ProductWords.h"
#include "resources/templates/MainWindowTemplate.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/IconRegistry.h"
#include "ui/controls/ThemedButton.h"
#include "ui/main/CFileList.h"
#include "ui/main/JobSummaryText.h"
#include "ui/main/PathRefusal.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/WindowPlacement.h"

namespace ui::main {

namespace ids = resources::templates::main_window;
namespace words = common::words;

namespace {

constexpr const char* kTitle = "Pelquin Vellora";

// The button of each slot, in the order the window keeps them.
constexpr std::array<int, CConvertDlg::kButtonCount> kButtonIds = {
    ids::kAddFiles, ids::kAddFolder, ids::kRemove, ids::kSettings, ids::kStartStop, ids::kHelp};

// The list's share of the room the window gains across; the preview beside it has the rest.
constexpr double kListShare = 0.6;
// The format list's share of its row's growth; the preset list beside it has the rest.
constexpr double kFormatShare = 0.5;

ui::dialog::WidthShare ShareOf(int id) {
    switch (id) {
        case ids::kFileList:
            return {1.0, kListShare};
        case ids::kFormat:
            return {1.0, kFormatShare};
        case ids::kPresetList:
            return {kFormatShare, 1.0};
        default:
            break;
    }
    return {};
}

// Enter and Esc alone; Ctrl+Enter is the window's shortcut for Start.
bool IsEnterOrEsc(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        return true;
    }
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & Qt::ControlModifier) == 0;
}

// Where a control of the template stays when the window grows: the list and the preview beside
// it take the room, the help button keeps to the top-right corner, the start button to the
// bottom-right one, the format and output frame, its lists and the folder box stretch as wide
// as the room before Start allows (the format list and the preset list beside it share the
// row's growth), Browse..., Explore... and the preset buttons keep to the frame's right end, the
// status bar's line and its last pane run along the bottom, and everything else below the list
// keeps to the bottom-left corner.
ui::dialog::Follow FollowOf(const resources::templates::ControlTemplate& control) {
    constexpr ui::dialog::Follow kStretchesAlongBottom{false, true, true, true};
    switch (control.id) {
        case ids::kFileList:
            return ui::dialog::kGrows;
        case ids::kHelp:
            return ui::dialog::kTopRight;
        case ids::kStartStop:
        case ids::kBrowse:
        case ids::kExplore:
        case ids::kPresetList:  // its left edge by the format list's share (ShareOf)
        case ids::kSavePreset:
        case ids::kRenamePreset:
        case ids::kDeletePreset:
            return ui::dialog::kBottomRight;
        case ids::kProgress:
        case ids::kFormat:
        case ids::kOutputMode:
        case ids::kOutputFolder:
            return kStretchesAlongBottom;
        case ids::kAddFiles:
        case ids::kAddFolder:
        case ids::kRemove:
        case ids::kSettings:
            return ui::dialog::kStays;
        default:
            break;
    }
    return control.kind == resources::templates::ControlKind::HorizontalLine ||
                   control.kind == resources::templates::ControlKind::GroupBox
               ? ui::dialog::kAlongBottom
               : ui::dialog::kBottomLeft;
}

}  // namespace

CConvertDlg::CConvertDlg(QWidget* parent, ConvertDlgOptions options)
    : QDialog(parent), options_(std::move(options)), restartGuard_(options_.restartPause) {
    windowIcon_ = ui::controls::IconRegistry::Load(words::icon::kProgram);
    setWindowTitle(QStringLiteral("Convert"));
    // A window of its own with a caption, a system menu, minimise, maximise and close boxes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    setSizeGripEnabled(false);
    BuildControls();
    ConnectControls();
    SetupKeyboard();
    SetupFolderBox();
}

CConvertDlg::~CConvertDlg() {
    qApp->removeEventFilter(this);
    // The window cannot close during a job, but a worker must never outlive what it uses.
    if (worker_.joinable()) {
        flags_.stopRequested.store(1);
        WaitForWorker();
    }
    // The buttons hold a pointer to the theme library: they go first, the last made first.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        delete *it;
        *it = nullptr;
    }
}

void CConvertDlg::BuildControls() {
    ui::dialog::DialogBuilder builder(resources::templates::MainWindowTemplate());
    builder.SetFactory(ids::kFileList, [](const resources::templates::ControlTemplate&,
                                          QWidget* host) { return new CFileList(host); });
    for (int id : kButtonIds) {
        builder.SetFactory(id, [](const resources::templates::ControlTemplate&, QWidget* host) {
            return new ui::controls::CThemedButton(host);
        });
    }
    // The template's size is where the window starts and the least it can be.
    built_ = builder.Build(this);
    resize(built_.ClientSize());

    progress_ = built_.Require<QProgressBar>(ids::kProgress);
    format_ = built_.Require<QComboBox>(ids::kFormat);
    fileList_ = built_.Require<CFileList>(ids::kFileList);
    outputMode_ = built_.Require<QComboBox>(ids::kOutputMode);
    folderBox_ = built_.Require<QLineEdit>(ids::kOutputFolder);
    filesCount_ = built_.Require<QLabel>(ids::kFilesCount);
    selectedCount_ = built_.Require<QLabel>(ids::kSelectedCount);
    browse_ = built_.Require<QAbstractButton>(ids::kBrowse);
    explore_ = built_.Require<QAbstractButton>(ids::kExplore);
    presetList_ = built_.Require<QComboBox>(ids::kPresetList);
    savePreset_ = built_.Require<QAbstractButton>(ids::kSavePreset);
    renamePreset_ = built_.Require<QAbstractButton>(ids::kRenamePreset);
    deletePreset_ = built_.Require<QAbstractButton>(ids::kDeletePreset);
    for (std::size_t slot = 0; slot < kButtonIds.size(); ++slot) {
        buttons_[slot] = built_.Require<ui::controls::CThemedButton>(kButtonIds[slot]);
    }
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    selectedCount_->setWordWrap(false);
    filesCount_->setWordWrap(false);
    fileList_->Attach({this, filesCount_, selectedCount_, buttons_[kRemove], buttons_[kStartStop]},
                      &flags_.converting, nullptr);
    // The last job's summary shares the status bar's last pane with the progress bar, which
    // shows only during a job.
    summary_ = new ui::controls::ElidedLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(false);
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    summary_->setGeometry(progress_->geometry());
    AddListExtras();
    AnchorControls();
}

QLabel* CConvertDlg::SummaryPane() const {
    return summary_;
}

void CConvertDlg::AnchorControls() {
    anchors_ = ui::dialog::EdgeAnchors(built_.ClientSize());
    for (const ui::dialog::BuiltDialog::Entry& entry : built_.Entries()) {
        anchors_.Add(entry.widget, FollowOf(*entry.control), ShareOf(entry.control->id));
    }
    anchors_.Add(summary_, ui::dialog::kAlongBottom);
    for (const auto& [widget, follow] : extras_) {
        // The preview beside the list takes the rest of the room across.
        anchors_.Add(widget, follow,
                     widget == preview_ ? ui::dialog::WidthShare{kListShare, 1.0}
                                        : ui::dialog::WidthShare{});
    }
}

void CConvertDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    anchors_.Apply(event->size());
}

void CConvertDlg::ConnectControls() {
    const auto onClick = [this](ButtonSlot slot, void (CConvertDlg::*handler)()) {
        connect(buttons_[slot], &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    onClick(kAddFiles, &CConvertDlg::OnAddFiles);
    onClick(kAddFolder, &CConvertDlg::OnAddFolder);
    onClick(kRemove, &CConvertDlg::OnRemove);
    onClick(kSettings, &CConvertDlg::OnSettings);
    onClick(kStartStop, &CConvertDlg::OnStartStop);
    onClick(kHelp, &CConvertDlg::OnHelpButton);
    connect(browse_, &QAbstractButton::clicked, this, &CConvertDlg::OnBrowse);
    connect(explore_, &QAbstractButton::clicked, this, &CConvertDlg::OnExplore);
    connect(outputMode_, &QComboBox::activated, this, &CConvertDlg::OnOutputModeChanged);
    ConnectPresets();
}

bool CConvertDlg::OnInitDialog() {
    setWindowIcon(windowIcon_);
    LocateProfile();
    SetupButtons();
    setWindowTitle(QString::fromLatin1(kTitle));
    fileList_->SetupColumns();
    PlaceWindow();
    LoadOutputChoice();
    LoadSettings();
    ListPresets();
    OnOutputModeChanged();
    // Enter and Esc go nowhere in this window, whichever control has the focus.
    qApp->installEventFilter(this);
    AddDocuments(options_.documents);
    buttons_[kAddFiles]->setFocus(Qt::OtherFocusReason);
    return true;
}

void CConvertDlg::AddDocuments(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    if (const QStringList refusals = PathRefusals(paths); !refusals.isEmpty()) {
        ShowNotListed(refusals);
    }
    if (IsConverting()) {
        // Seen at once, converted by the next run.
        fileList_->AddWaitingForNextRun(paths);
        return;
    }
    fileList_->AddPaths(paths);
}

void CConvertDlg::ShowNotListed(const QStringList& refusals) {
    // Over the window without holding it: a later launch or the job goes on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kTitle),
                                refusals.size() == 1
                                    ? QStringLiteral("This was not listed:")
                                    : QStringLiteral("These were not listed:"),
                                QMessageBox::Ok, this);
    box->setObjectName(QString::fromLatin1(kNotListedName));
    box->setInformativeText(refusals.join(QLatin1Char('\n')));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void CConvertDlg::BringToFront() {
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void CConvertDlg::JobEnded(const job::JobSummary& summary) {
    // Aborted and failed documents leave no files of theirs behind.
    restartGuard_.RunEnded(summary.succeeded > 0);
    // The run of the documents that waited when the window was closed: the close goes on.
    if (std::exchange(closeAfterRun_, false) && !summary.stopped) {
        QTimer::singleShot(0, this, &CConvertDlg::close);
    }
    const int notReached = fileList_->CountStatus(QString::fromLatin1(words::status::kNotReached));
    summary_->SetWholeText(JobSummaryText(summary, notReached));
    ShowProblemsButton();
    openOutputButton_->setVisible(summary.succeeded > 0 && fileList_->EntryCount() > 0);
    // The preview follows the selection again, which the job has moved.
    previewDelay_.start();
    const int firstFailed = fileList_->FindStatus(QString::fromLatin1(words::status::kFailed));
    if (firstFailed >= 0) {
        fileList_->scrollToItem(fileList_->topLevelItem(firstFailed));
    }
    // The machine lacks what every document needs (the renderer, the render worker, the
    // temporary folder): each document's status says why, and so does one message, once the
    // job has let go of the window.
    if (!summary.environmentError.empty()) {
        const QString text = QStringLiteral("The documents cannot be converted: %1.")
                                 .arg(QString::fromStdString(summary.environmentError));
        QTimer::singleShot(0, this, [this, text] {
            QMessageBox::critical(this, QString::fromLatin1(kTitle), text);
        });
    }
}

int CConvertDlg::DoModal() {
    if (!OnInitDialog()) {
        return QDialog::Accepted;
    }
    return exec();
}

void CConvertDlg::PlaceWindow() {
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.push_back(primary->availableGeometry());
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            screens.push_back(screen->availableGeometry());
        }
    }
    const settings::WindowPlace saved = settings::ReadWindowPlace(*profile_);
    const QRect rect = StartRect(saved, minimumSize(), screens);
    if (saved.known) {
        // Where it was left (its inner rectangle, as it was saved), not centred again when shown.
        setGeometry(rect);
        centred_ = true;
    } else {
        resize(rect.size());
    }
    if (saved.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void CConvertDlg::SavePlace() {
    if (profile_ == nullptr) {
        return;
    }
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    if (normal.isValid()) {
        settings::WriteWindowPlace(*profile_, {true, normal.x(), normal.y(), normal.width(),
                                               normal.height(), isMaximized()});
    }
}

void CConvertDlg::LocateProfile() {
    profilePath_ = settings::LocateProfile();
    profile_ = std::make_unique<settings::ProfileStore>(profilePath_);
    fileList_->SetProfile(profile_.get());
}

void CConvertDlg::SetupButtons() {
    for (ButtonSlot slot : {kAddFiles, kAddFolder, kRemove, kSettings, kStartStop}) {
        buttons_[slot]->SetThemeLibrary(&themeLibrary_);
    }
    constexpr std::array<int, kButtonCount> kIcons = {
        words::icon::kAddFiles, words::icon::kAddFolder, words::icon::kRemove,
        words::icon::kSettings, words::icon::kStart,     words::icon::kHelp};
    for (std::size_t slot = 0; slot < kIcons.size(); ++slot) {
        buttons_[slot]->SetIconIds(kIcons[slot], 0);
    }
    buttons_[kStartStop]->SetIconLayout(static_cast<int>(ui::controls::IconLayout::Above), true);
    buttons_[kHelp]->SetFlatEdge(false, true);
    buttons_[kHelp]->setToolTip(QStringLiteral("Help (Alt+H)"));
}

bool CConvertDlg::eventFilter(QObject* watched, QEvent* event) {
    if (FrameShortcut(watched, event) || FolderBoxKey(watched, event)) {
        return true;
    }
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        IsEnterOrEsc(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CConvertDlg::ConfirmStopAndClose() {
    return QMessageBox::question(this, QString::fromLatin1(kTitle),
                                 QStringLiteral("A conversion is running. Stop it and close?"),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void CConvertDlg::closeEvent(QCloseEvent* event) {
    if (IsConverting()) {
        // One question at a time, and none while the answer is being carried out.
        if (closing_) {
            event->ignore();
            return;
        }
        // Documents that come from outside while the question is open are refused (their
        // launch tries again), not kept for a window that may be about to close.
        closing_ = true;
        if (!ConfirmStopAndClose()) {
            closing_ = false;
            event->ignore();
            return;
        }
        // Later launches find no one listening and open their own window once this one is gone.
        emit closing();
        // The job stops at its next check; its last calls to the window are served meanwhile.
        flags_.stopRequested.store(1);
        WaitForWorker();
    } else if (!closing_ && !endingSession_ && !AskAboutWaiting()) {
        event->ignore();
        return;
    }
    closing_ = true;
    emit closing();
    SaveOutputChoice();
    SavePlace();
    QDialog::closeEvent(event);
}

void CConvertDlg::reject() {
    // Only a close request that passed closeEvent ends the window; Esc never ends it mid-job.
    if (IsConverting()) {
        return;
    }
    QDialog::reject();
}

void CConvertDlg::EndSession() {
    endingSession_ = true;
    if (IsConverting()) {
        flags_.stopRequested.store(1);
    }
    WaitForWorker();
    // A dialog opened from this window (a file chooser, the settings) would hold the window's
    // run open behind it.
    for (int guard = 0; guard < 8; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == this) {
            break;
        }
        modal->close();
    }
    if (isVisible()) {
        close();
    } else {
        // Not shown yet: end the modal run as soon as it starts.
        QMetaObject::invokeMethod(this, &CConvertDlg::close, Qt::QueuedConnection);
    }
}

void CConvertDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (centred_) {
        return;
    }
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void CConvertDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !IsConverting()) {
        event->acceptProposedAction();
    }
}

void CConvertDlg::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls() && !IsConverting()) {
        event->acceptProposedAction();
    }
}

void CConvertDlg::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        return;
    }
    event->acceptProposedAction();
    fileList_->OnDropFiles(event->mimeData()->urls());
}

void CConvertDlg::OnAddFiles() {
    fileList_->OnAddFiles();
}

void CConvertDlg::OnAddFolder() {
    fileList_->OnAddFolder();
}

void CConvertDlg::OnRemove() {
    fileList_->OnRemove();
}

}  // namespace ui::main
