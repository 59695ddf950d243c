#pragma once

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "job/JobEvents.h"
#include "job/JobFlags.h"
#include "settings/ConvertSettings.h"
#include "ui/controls/ThemeLibrary.h"
#include "ui/desktop/DesktopRunStatus.h"
#include "ui/dialog/DialogBuilder.h"
#include "ui/dialog/EdgeAnchors.h"
#include "ui/main/JobWindow.h"
#include "ui/main/RestartGuard.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace settings {
class ProfileStore;
}
namespace ui::controls {
class CThemedButton;
class ElidedLabel;
}

namespace ui::main {

class CFileList;
class PreviewPane;

// What the window is started with. The program passes the documents and folders named on its
// command line; tests point the renderer elsewhere and drop the pause between the first two
// status texts.
struct ConvertDlgOptions {
    std::string rendererPath;  // empty: libpagerip.so beside the program, else the library path
    std::string tempRoot;      // empty: the process's private temporary folder
    std::chrono::milliseconds statusPause{200};
    // How long after a run a press of Start is not taken for a new one.
    std::chrono::milliseconds restartPause{1000};
    QStringList documents;  // listed once the window is prepared
    // How long a run takes, for the desktop's notice of a long run ended behind other windows.
    ui::desktop::DesktopRunStatus::Clock clock = std::chrono::steady_clock::now;
};

// The main window: the document list, the format and output folder choice, the buttons that
// fill the list, open the settings and start or stop a conversion, a progress bar, two
// counters and the last job's outcome. It starts at the template's size and can grow: the list
// takes the room, the other controls keep their places relative to the window's corners. Enter
// and Esc do nothing in it; closing it during a conversion asks first, then stops the job.
class CConvertDlg : public QDialog, private JobWindow {
    Q_OBJECT

public:
    enum ButtonSlot { kAddFiles, kAddFolder, kRemove, kSettings, kStartStop, kHelp, kButtonCount };

    explicit CConvertDlg(QWidget* parent = nullptr, ConvertDlgOptions options = {});
    ~CConvertDlg() override;

    // Prepares the window: the profile, the buttons, the title, the list's columns, the output
    // choice and the settings. The renderer is the job's to load: a job that cannot load it
    // fails every document with the reason and the window says so in one message box.
    bool OnInitDialog();
    // OnInitDialog, then the window until it is closed.
    int DoModal();

    // The handlers of the window's controls.
    void OnStartStop();
    void OnAddFiles();
    void OnAddFolder();
    void OnRemove();
    void OnSettings();
    void OnHelpButton();
    void OnBrowse();
    void OnExplore();
    void OnOutputModeChanged();
    // The presets beside the format list (PresetHandlers.cpp): a preset chosen from the list
    // sets every setting and the format; Save as... stores the window's settings under a name
    // asked for, Rename... and Delete act on the chosen one.
    void OnPresetChosen(int index);
    void OnSavePreset();
    void OnRenamePreset();
    void OnDeletePreset();
    // The list again from the preset folder, with `selected` chosen (none when empty or gone).
    void ListPresets(const QString& selected = {});
    QComboBox* PresetList() const { return presetList_; }
    // The object name of the dialog that asks for a preset's name.
    static constexpr const char* kPresetNameDialog = "presetName";
    // F1: the help page, straight away.
    void OnHelpContents();
    // The problems of the last run, with Copy and Retry Failed.
    void OnProblems();
    // The list's menu (ListRuns.cpp): the files the last run wrote for the entry, in the file
    // manager or, without one, in a list to copy from (OutputsWindow); a run of the entry alone.
    void ShowOutputsOf(int index);
    void ConvertOnly(int index);

    // Documents and folders from outside (the command line, a later launch): listed now; during
    // a run, after the run's own entries, as waiting for the next run. Paths that are neither a
    // folder nor a readable document are named in a message over the window (object name
    // kNotListedName), each with why.
    void AddDocuments(const QStringList& paths);
    static constexpr const char* kNotListedName = "notListed";
    // From the moment a close is decided (or asked, while a job runs) the window takes no more
    // documents from outside.
    bool IsClosing() const { return closing_; }
    // Shows the window over the others, restored if it was minimised.
    void BringToFront();
    // The job has ended: the summary goes into the status bar's free pane and the first failed
    // entry is scrolled into view.
    void JobEnded(const job::JobSummary& summary);
    // The status pane that shows the last job's summary.
    QLabel* SummaryPane() const;
    QPushButton* ProblemsButton() const { return problemsButton_; }
    QPushButton* OpenOutputButton() const { return openOutputButton_; }
    PreviewPane* Preview() const { return preview_; }

    // The output choice and the settings as the profile has them.
    void LoadOutputChoice();
    void LoadSettings();
    void SaveOutputChoice();

    // Reads the selections of the format and output mode lists into `type` and `mode`.
    void UpdateData();

    // The window's state, for the program's own checks and the tests.
    int Type() const { return type_; }
    int Mode() const { return mode_; }
    const std::string& Output() const { return output_; }
    void SetOutput(const std::string& folder);
    const settings::ConvertSettings& Settings() const { return settings_; }
    const std::string& ProfilePath() const { return profilePath_; }
    bool IsConverting() const { return flags_.converting.load() != 0; }
    CFileList* FileList() const { return fileList_; }
    ui::controls::CThemedButton* Button(ButtonSlot slot) const { return buttons_[slot]; }
    QWidget* Control(int id) const { return built_.Control(id); }
    const ui::dialog::BuiltDialog& Controls() const { return built_; }
    // The desktop session ends or the program is told to stop: a running job is stopped at
    // its next check and its worker awaited, then the window closes as it normally does.
    void EndSession();
    // Blocks until the worker of the last job has ended, keeping the window's thread serving it.
    void WaitForWorker();

signals:
    // The window is going to close: whatever still arrives from outside is not listed.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    void SetupButtons();
    // Shortcuts, the frame's Alt letter and the controls' accessible names.
    void SetupKeyboard();
    // The Alt letter of the format and output frame: the focus goes to the format list.
    bool FrameShortcut(QObject* watched, QEvent* event);
    // The output folder box: typed into, with the recent folders offered by its completer.
    void SetupFolderBox();
    void OfferRecentFolders();
    bool FolderBoxKey(QObject* watched, QEvent* event);
    // Before a run into the specified folder: the typed folder is checked and made, and
    // remembered among the recent ones; false (after a message) when it cannot be used.
    bool PrepareOutputFolder();
    // Why the typed folder cannot take the images (empty when it can; it then is the output).
    QString OutputFolderProblem(const QString& typed);
    void LocateProfile();
    // The window's size and place at start from the profile (WindowPlacement.h), and back.
    void PlaceWindow();
    void SavePlace();
    bool StartWorker();
    void AnchorControls();
    void ConnectPresets();
    // The chosen preset's name; empty when none is.
    QString ChosenPreset() const;
    // Asks for a preset's name, starting from `name`; empty when the user cancels or gives a name
    // that cannot be one (said in a message).
    QString AskPresetName(const QString& title, const QString& name);
    // Rename... and Delete follow the list's choice and, like the list, rest during a run.
    void EnablePresetButtons(bool editing);
    void ShowNotListed(const QStringList& refusals);
    // The preview and the problems button (ListExtras.cpp), placed before the anchors are set.
    void AddListExtras();
    void PreviewSelected();
    void ShowProblemsButton();
    // The folder where the entry's images go, opened with the desktop (the list's menu).
    void OpenOutputFolderOf(int index);
    // The last run's summary and its problems button go.
    void ClearSummary();
    bool ConfirmStopAndClose();
    // Closing while documents handed over during a run wait for the next one: Yes converts
    // them and closes once they are done, No closes, Cancel stays. True: close now.
    bool AskAboutWaiting();
    // Starts a run of the list as it is, or of the given entries only; `askBeforeReplacing`:
    // first asks when the run would replace the files the last one wrote.
    void StartRun(bool askBeforeReplacing, std::vector<int> rows = {});
    // The list entry of the running job's document `index`.
    int RunRow(int index) const;
    // Before a start: false when the run would replace the files the last one wrote and the
    // user does not confirm it.
    bool ConfirmReplacing(const RunTarget& target);

    // JobWindow, carried out on the window's thread.
    int EntryCount() override;
    std::string EntryPath(int index) override;
    void SetEntryStatus(int index, const std::string& text) override;
    void SetEntryPages(int index, int pages) override;
    void SetProgress(int percent) override;
    void SetProgressText(const std::string& text) override;
    void SetSelectedCounter(const std::string& text) override;
    void SetStartButtonText(const std::string& text) override;
    void PostStartButtonIcon(int iconId) override;
    void EnableEditing(bool enable) override;
    void SetEntryReason(int index, const std::string& reason) override;
    void SetEntryOutputs(int index, const std::vector<std::string>& outputs) override;
    void ShowJobOutcome(const job::JobSummary& summary) override;

    ConvertDlgOptions options_;
    ui::dialog::BuiltDialog built_;
    QProgressBar* progress_ = nullptr;
    QComboBox* format_ = nullptr;
    CFileList* fileList_ = nullptr;
    QComboBox* outputMode_ = nullptr;
    QComboBox* presetList_ = nullptr;
    QAbstractButton* savePreset_ = nullptr;
    QAbstractButton* renamePreset_ = nullptr;
    QAbstractButton* deletePreset_ = nullptr;
    QLineEdit* folderBox_ = nullptr;
    QLabel* filesCount_ = nullptr;
    QLabel* selectedCount_ = nullptr;
    QAbstractButton* browse_ = nullptr;
    QAbstractButton* explore_ = nullptr;
    ui::controls::ElidedLabel* summary_ = nullptr;
    QGroupBox* formatFrame_ = nullptr;
    ui::dialog::EdgeAnchors anchors_;
    int type_ = -1;
    int mode_ = -1;
    ui::controls::CThemeLibrary themeLibrary_;
    std::array<ui::controls::CThemedButton*, kButtonCount> buttons_{};
    std::string profilePath_;
    std::unique_ptr<settings::ProfileStore> profile_;
    job::JobFlags flags_;
    settings::ConvertSettings settings_;
    std::string output_;
    std::vector<std::string> recentFolders_;  // newest first
    QIcon windowIcon_;
    std::thread worker_;
    bool centred_ = false;
    bool closing_ = false;    // a close asks, waits for the job to stop, or is under way
    bool closeAfterRun_ = false;  // the run of the waiting documents ends with a close
    bool endingSession_ = false;  // told to end: nothing more is asked
    std::vector<int> runRows_;    // the list entries of the last run, in its order
    PreviewPane* preview_ = nullptr;
    QPushButton* problemsButton_ = nullptr;
    QPushButton* openOutputButton_ = nullptr;
    QTimer previewDelay_;
    std::vector<std::pair<QWidget*, ui::dialog::Follow>> extras_;  // anchored with the rest
    RestartGuard restartGuard_;
    // The run's progress on the launcher and the notice of its end.
    ui::desktop::DesktopRunStatus desktop_{QString(), options_.clock};
};

}  // namespace ui::main
