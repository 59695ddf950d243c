/*
 * Gives a sheet test everything it needs on disk and in memory, and reads the resulting profile
 * back as plain text. Data goes from the store into the record in Open, from there into the
 * sheet's pages, and on OK from the sheet into the file at the same path. Written parses that file
 * without the settings code, so tests see what is really on disk; WrittenKeys and Stored build on
 * it. Open must come before Sheet or Find, which use the sheet without a check.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "settings/ProfileSettings.h"
#include "settings/ProfileStore.h"
#include "ui/sheet/PropSheet.h"
#include "ui/sheet/SettingsPage.h"

// A profile in a fresh folder, the record read from it, and a sheet with the twelve pages.
class SheetFixture {
public:
    SheetFixture()
        : path_(QDir(folder_.path()).filePath(QStringLiteral("Profile.ini")).toStdString()),
          store_(path_) {}

    settings::ProfileStore& Store() { return store_; }
    const std::string& Path() const { return path_; }
    bool ProfileExists() const { return QFile::exists(QString::fromStdString(path_)); }

    // Opens the sheet on the record as the profile holds it now.
    // `formatType`: the window's format (a row of common/OutputFormats.h; -1 none).
    ui::sheet::CMyPropSheet& Open(const ui::sheet::SampleDocument& sample = {},
                                  int formatType = -1) {
        // Read afresh at each call, so values a test put into the store before Open reach the
        // pages.
        record_ = settings::ReadSettings(store_);
        sheet_ = std::make_unique<ui::sheet::CMyPropSheet>(nullptr);
        ui::sheet::AddStandardPages(*sheet_, record_, path_, sample, formatType);
        sheet_->show();
        return *sheet_;
    }

    ui::sheet::CMyPropSheet& Sheet() { return *sheet_; }

    template <class T>
    T* Find(int tab, int controlId) {
        // The page must already have been shown, since its controls are made only then. The id is
        // one from that page's template.
        return sheet_->Page(tab)->Controls().ControlAs<T>(controlId);
    }

    // The keys of section "Set", in file order, with their values.
    std::vector<std::pair<std::string, std::string>> Written() const {
        std::vector<std::pair<std::string, std::string>> keys;
        QFile file(QString::fromStdString(path_));
        // A profile that was never written gives an empty list, not an error.
        if (!file.open(QIODevice::ReadOnly)) {
            return keys;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Skips section headers, blank lines and lines with an empty name. For "width=594" the
            // sign is at 5, giving "width" and "594"; a further equals sign stays in the value.
            if (equals > 0) {
                keys.emplace_back(line.left(equals).trimmed().toStdString(),
                                  line.mid(equals + 1).trimmed().toStdString());
            }
        }
        return keys;
    }

    std::vector<std::string> WrittenKeys() const {
        std::vector<std::string> names;
        for (const auto& [key, value] : Written()) {
            names.push_back(key);
        }
        return names;
    }

    std::string Stored(const std::string& key) const {
        for (const auto& [name, value] : Written()) {
            if (name == key) {
                return value;
            }
        }
        // A marker instead of an empty string, so a missing key cannot be mistaken for one stored
        // with no value.
        return "<absent>";
    }

private:
    // Members are built in this order and destroyed in reverse: the path needs the folder, the
    // store needs the path, and the sheet goes before the record and folder it was opened on.
    QTemporaryDir folder_;
    std::string path_;
    settings::ProfileStore store_;
    settings::ConvertSettings record_;
    std::unique_ptr<ui::sheet::CMyPropSheet> sheet_;
};

// Tab indexes of the pages.
namespace tab {
// Positions in the tab row, as Page and SetCurrentPage take them. Positions 12 to 14 have no name
// here, so the last constant jumps to 15.
inline constexpr int kCommon = 0;
inline constexpr int kOutput = 1;
inline constexpr int kBmp = 2;
inline constexpr int kTiff = 3;
inline constexpr int kJpeg = 4;
inline constexpr int kGif = 5;
inline constexpr int kPng = 6;
inline constexpr int kPcx = 7;
inline constexpr int kJp2 = 8;
inline constexpr int kJpc = 9;
inline constexpr int kRas = 10;
inline constexpr int kTga = 11;
inline constexpr int kPdfImage = 15;
}  // namespace tab
