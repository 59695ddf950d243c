// Pages go from the renderer to the engine in memory, a merged TIFF's pages too: a run writes
// nothing into the private temporary folder. Every file made under the temporary folder during
// a run is seen through inotify, however briefly it lives.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/support/TestDocuments.h"

namespace {

using clitest::Cli;
using clitest::Strings;

// Watches a folder and every folder made inside it, keeping the paths of the files made.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& root) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        Watch(root);
        thread_ = std::thread([this] { Run(); });
    }
    ~FolderWatch() { Stop(); }

    // Ends the watch; the files made until then.
    std::vector<std::string> Stop() {
        if (thread_.joinable()) {
            stop_.store(true);
            thread_.join();
            ::close(fd_);
        }
        return files_;
    }

private:
    void Watch(const std::string& folder) {
        const int wd = ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
        if (wd >= 0) {
            folders_[wd] = folder;
        }
    }

    void Run() {
        alignas(inotify_event) char buffer[16384];
        while (!stop_.load()) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; n > 0 && at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0) {
                    continue;
                }
                const std::string path = folders_[event->wd] + "/" + event->name;
                if (event->mask & IN_ISDIR) {
                    Watch(path);
                } else if (std::string(event->name) != ".lock") {  // the private folder's own
                    files_.push_back(path);
                }
            }
        }
    }

    int fd_;
    std::map<int, std::string> folders_;
    std::vector<std::string> files_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(Cli, PagesPassNoFileThroughTheTemporaryFolder) {
    const Strings cases[] = {
        {"--format", "png"},
        {"--format", "jpg", "--colour", "256 Grays"},
        {"--format", "tif"},
        {"--format", "emf"},
        {"--format", "tif", "--merge"},
        {"--format", "tif", "--merge", "--colour", "16 Color", "--rotate", "90"},
    };
    const std::string tmp = scratch_.File("tmp");
    for (const Strings& options : cases) {
        SCOPED_TRACE(testing::PrintToString(options));
        Strings args = {"--quiet", "--jobs", "2", "--output", "out"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"docs/One.xps", "docs/Two.xps"});
        FolderWatch watch(tmp);
        const clitest::ProgramResult result = Convert(args);
        const std::vector<std::string> files = watch.Stop();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(files, std::vector<std::string>());
    }
}

}  // namespace
