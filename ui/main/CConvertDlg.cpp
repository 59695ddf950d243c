// The main window's construction, start-up, keys, drops and closing.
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
#include <QScreen>
#include <QThread>

#include "resources/templates/MainWindowTemplate.h"
#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/controls/IconRegistry.h"
#include "ui/controls/ThemedButton.h"
#include "ui/main/CFileList.h"

namespace mainwindow {

namespace ids = templates::main_window;

namespace {

constexpr const char* kTitle = "Pelquin Vellora";
constexpr int kWindowIcon = 128;

// The button of each slot, in the order the window keeps them.
constexpr std::array<int, CConvertDlg::kButtonCount> kButtonIds = {
    ids::kAddFiles, ids::kAddFolder, ids::kRemove, ids::kSettings, ids::kStartStop, ids::kHelp};

bool IsEnterOrEsc(const QKeyEvent* event) {
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

CConvertDlg::CConvertDlg(QWidget* parent, ConvertDlgOptions options)
    : QDialog(parent),
      options_(std::move(options)),
      renderer_(options_.rendererPath, options_.tempRoot) {
    windowIcon_ = ui::IconRegistry::Load(kWindowIcon);
    setWindowTitle(QStringLiteral("Convert"));
    // A window of its own with a caption, a system menu, a minimise box and a close box; no
    // maximise box, and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAcceptDrops(true);
    setSizeGripEnabled(false);
    BuildControls();
    ConnectControls();
}

CConvertDlg::~CConvertDlg() {
    qApp->removeEventFilter(this);
    // The window cannot close during a job, but a worker must never outlive what it uses.
    if (worker_.joinable()) {
        flags_.stopRequested.store(1);
        WaitForWorker();
    }
    renderer_.pageFiles.clear();
    // The buttons hold a pointer to the theme library: they go first, the last made first.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        delete *it;
        *it = nullptr;
    }
}

void CConvertDlg::BuildControls() {
    ui::DialogBuilder builder(templates::MainWindowTemplate());
    builder.SetFactory(ids::kFileList, [](const templates::ControlTemplate&, QWidget* host) {
        return new CFileList(host);
    });
    for (int id : kButtonIds) {
        builder.SetFactory(id, [](const templates::ControlTemplate&, QWidget* host) {
            return new ui::CThemedButton(host);
        });
    }
    built_ = builder.Build(this);
    setFixedSize(built_.ClientSize());

    progress_ = built_.ControlAs<QProgressBar>(ids::kProgress);
    format_ = built_.ControlAs<QComboBox>(ids::kFormat);
    fileList_ = built_.ControlAs<CFileList>(ids::kFileList);
    outputMode_ = built_.ControlAs<QComboBox>(ids::kOutputMode);
    folderBox_ = built_.ControlAs<QLineEdit>(ids::kOutputFolder);
    filesCount_ = built_.ControlAs<QLabel>(ids::kFilesCount);
    selectedCount_ = built_.ControlAs<QLabel>(ids::kSelectedCount);
    for (std::size_t slot = 0; slot < kButtonIds.size(); ++slot) {
        buttons_[slot] = built_.ControlAs<ui::CThemedButton>(kButtonIds[slot]);
    }
    if (progress_ != nullptr) {
        progress_->setRange(0, 100);
        progress_->setTextVisible(false);
    }
    if (selectedCount_ != nullptr) {
        selectedCount_->setWordWrap(false);
    }
    if (filesCount_ != nullptr) {
        filesCount_->setWordWrap(false);
    }
    if (fileList_ != nullptr) {
        fileList_->Attach(
            {this, filesCount_, selectedCount_, buttons_[kRemove], buttons_[kStartStop]},
            &flags_.converting, nullptr);
    }
}

void CConvertDlg::ConnectControls() {
    const auto onClick = [this](ButtonSlot slot, void (CConvertDlg::*handler)()) {
        if (buttons_[slot] != nullptr) {
            connect(buttons_[slot], &QAbstractButton::clicked, this,
                    [this, handler] { (this->*handler)(); });
        }
    };
    onClick(kAddFiles, &CConvertDlg::OnAddFiles);
    onClick(kAddFolder, &CConvertDlg::OnAddFolder);
    onClick(kRemove, &CConvertDlg::OnRemove);
    onClick(kSettings, &CConvertDlg::OnSettings);
    onClick(kStartStop, &CConvertDlg::OnStartStop);
    onClick(kHelp, &CConvertDlg::OnHelpButton);
    if (auto* browse = built_.ControlAs<QAbstractButton>(ids::kBrowse)) {
        connect(browse, &QAbstractButton::clicked, this, &CConvertDlg::OnBrowse);
    }
    if (auto* explore = built_.ControlAs<QAbstractButton>(ids::kExplore)) {
        connect(explore, &QAbstractButton::clicked, this, &CConvertDlg::OnExplore);
    }
    if (outputMode_ != nullptr) {
        connect(outputMode_, &QComboBox::activated, this, &CConvertDlg::OnOutputModeChanged);
    }
}

bool CConvertDlg::OnInitDialog() {
    setWindowIcon(windowIcon_);
    if (renderer_.LoadRenderer() == 0) {
        QMessageBox::critical(nullptr, QString::fromLatin1(kTitle),
                              QString::fromLatin1(render::RenderBridge::kLoadFailedText));
        renderer_.FreeRenderer();
        return false;
    }
    LocateProfile();
    SetupButtons();
    setWindowTitle(QString::fromLatin1(kTitle));
    if (fileList_ != nullptr) {
        fileList_->SetupColumns();
    }
    LoadOutputChoice();
    LoadSettings();
    OnOutputModeChanged();
    // Enter and Esc go nowhere in this window, whichever control has the focus.
    qApp->installEventFilter(this);
    if (buttons_[kAddFiles] != nullptr) {
        buttons_[kAddFiles]->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

int CConvertDlg::DoModal() {
    if (!OnInitDialog()) {
        return QDialog::Accepted;
    }
    return exec();
}

void CConvertDlg::LocateProfile() {
    profilePath_ = settings::LocateProfile();
    profile_ = std::make_unique<settings::ProfileStore>(profilePath_);
    if (fileList_ != nullptr) {
        fileList_->SetProfile(profile_.get());
    }
}

void CConvertDlg::SetupButtons() {
    for (ButtonSlot slot : {kAddFiles, kAddFolder, kRemove, kSettings, kStartStop}) {
        if (buttons_[slot] != nullptr) {
            buttons_[slot]->SetThemeLibrary(&themeLibrary_);
        }
    }
    constexpr std::array<int, kButtonCount> kIcons = {135, 131, 130, 132, 134, 137};
    for (std::size_t slot = 0; slot < kIcons.size(); ++slot) {
        if (buttons_[slot] != nullptr) {
            buttons_[slot]->SetIconIds(kIcons[slot], 0);
        }
    }
    if (buttons_[kStartStop] != nullptr) {
        buttons_[kStartStop]->SetIconLayout(static_cast<int>(ui::IconLayout::Above), true);
    }
    if (buttons_[kHelp] != nullptr) {
        buttons_[kHelp]->SetFlatEdge(false, true);
        buttons_[kHelp]->setToolTip(QStringLiteral("Help"));
    }
}

bool CConvertDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this &&
        IsEnterOrEsc(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CConvertDlg::closeEvent(QCloseEvent* event) {
    if (IsConverting()) {
        event->ignore();
        return;
    }
    SaveOutputChoice();
    renderer_.FreeRenderer();
    QDialog::closeEvent(event);
}

void CConvertDlg::reject() {
    // Only a close request that passed closeEvent ends the window; nothing ends it mid-job.
    if (IsConverting()) {
        return;
    }
    QDialog::reject();
}

void CConvertDlg::EndSession() {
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
    if (fileList_ == nullptr || !event->mimeData()->hasUrls()) {
        return;
    }
    event->acceptProposedAction();
    fileList_->OnDropFiles(event->mimeData()->urls());
}

void CConvertDlg::OnAddFiles() {
    if (fileList_ != nullptr) {
        fileList_->OnAddFiles();
    }
}

void CConvertDlg::OnAddFolder() {
    if (fileList_ != nullptr) {
        fileList_->OnAddFolder();
    }
}

void CConvertDlg::OnRemove() {
    if (fileList_ != nullptr) {
        fileList_->OnRemove();
    }
}

}  // namespace mainwindow
