// Why a call failed, as ImgConv_GetLastError tells it: the file at fault and the system's own
// reason. Each case runs in a child process, so that a file-size limit or a dropped privilege
// stays with that case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/imgconv.h"
#include "tests/engine/api/TestBitmaps.h"
#include "tests/support/Engine.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace apitest {
namespace {

using testsupport::Engine;
using testsupport::ScratchDir;

// Under root, folder permissions bind only once the override privileges are given up.
bool DropFilePrivileges() {
    // A process id of 0 means the caller itself. Version 3 of this interface describes 64
    // capabilities in two blocks of 32 bits, which is why data has two elements.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    // The three capabilities have numbers below 32, so their bits are in the first block. Clearing
    // the effective set is enough for permission checks to apply, and a process may always lower
    // its own set. In a process that never had them this changes nothing.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[0].effective &= ~(1u << capability);
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// What the child gives up before it touches the engine: nothing, the right to write large files,
// or the power to ignore folder permissions.
enum class Limit { kNone, kFileSize, kNoOverride };

// The default of 0 with no text is what comes back when the child failed to report. The test
// expects -1, so such a case cannot pass by accident.
struct Outcome {
    int result = 0;
    std::string error;
};

// Runs `run` on a fresh engine in a child process under `limit`; the result of the call and
// the engine's last error come back through a pipe.
template <typename Run>
Outcome InChild(Limit limit, Run run) {
    // The pipe has to exist before the fork so that both processes hold its ends.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    // The child works on a copy of the parent's memory, so `run` and what it captures by reference
    // are usable there. It leaves through _exit, which skips destructors and exit handlers;
    // otherwise the child would also tear down the parent's workspace and test state.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (limit == Limit::kFileSize) {
            // The default action of SIGXFSZ ends the process. With the signal ignored, a write
            // beyond the limit fails with EFBIG instead, and the engine can report it as "File too
            // large".
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are both 1024 bytes. It binds the child alone, since the parent
            // never sets it.
            const rlimit small{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &small);
        } else if (limit == Limit::kNoOverride && !DropFilePrivileges()) {
            ::_exit(3);
        }
        const ImgConvHandle handle = ImgConv_Create();
        const int result = run(handle);
        // The message is the number, a newline and the error text, for example "-1" on the first
        // line and the reason after it. It is built before Destroy, so the text is copied while
        // the handle still exists.
        const std::string text = std::to_string(result) + "\n" + ImgConv_GetLastError(handle);
        ImgConv_Destroy(handle);
        // A short or failed write turns into exit code 4, and code 3 means that the privileges
        // could not be dropped. The parent prints the raw wait status, in which these appear as
        // 1024 and 768.
        const bool sent = ::write(pipeFds[1], text.data(), text.size()) == ssize_t(text.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now. If it were still open, read would never see
    // the end of the data and the loop below would hang.
    std::string text;
    char buffer[512];
    // Reading comes before waiting, so a child with a long message cannot block on a full pipe
    // while the parent waits for it to exit.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // Splits at the first newline only. Later ones stay in the error text, where the test for a
    // single line can find them.
    const size_t newline = text.find('\n');
    if (newline == std::string::npos) {
        return {};
    }
    return Outcome{std::stoi(text.substr(0, newline)), text.substr(newline + 1)};
}

// One failing run. The input and output names are relative to the workspace; merge decides which
// option receives the output path.
struct Case {
    const char* name;
    int format;
    bool merge;
    const char* input;   // in the workspace: "picture.bmp" is a good page
    const char* output;  // in the workspace
    Limit limit;
    // Kept as separate pieces because the full path, which differs from run to run, can stand
    // between them.
    std::vector<const char*> reason;  // parts of the error text besides the path
    const char* pathAtFault;          // the file the text names
};

// The first three rows blame the input file and the others the output file. The rows with
// Limit::kFileSize go through the writers of several formats, as each has to pass on the reason
// for a failed write.
const Case kCases[] = {
    {"missing input",
     ICF_PNG,
     false,
     "missing.bmp",
     "out.png",
     Limit::kNone,
     {"Cannot read ", ": No such file or directory"},
     "missing.bmp"},
    {"empty input",
     ICF_JPG,
     false,
     "empty.bmp",
     "out.jpg",
     Limit::kNone,
     {"Cannot load ", "the file is empty"},
     "empty.bmp"},
    {"input is not an image",
     ICF_BMP,
     false,
     "notes.bmp",
     "out.bmp",
     Limit::kNone,
     {"Cannot load "},
     "notes.bmp"},
    {"output folder missing",
     ICF_PNG,
     false,
     "picture.bmp",
     "no/out.png",
     Limit::kNone,
     {": No such file or directory"},
     "no/out.png"},
    {"output folder read-only",
     ICF_GIF,
     false,
     "picture.bmp",
     "locked/out.gif",
     Limit::kNoOverride,
     {": Permission denied"},
     "locked/out.gif"},
    {"merged file in a read-only folder",
     ICF_TIF,
     true,
     "picture.bmp",
     "locked/out.tif",
     Limit::kNoOverride,
     {": Permission denied"},
     "locked/out.tif"},
    // A file-size limit stands in for a full disk: the write fails with the system's reason.
    {"PNG over the size limit",
     ICF_PNG,
     false,
     "picture.bmp",
     "out.png",
     Limit::kFileSize,
     {"Cannot write ", ": File too large"},
     "out.png"},
    {"JPEG over the size limit",
     ICF_JPG,
     false,
     "picture.bmp",
     "out.jpg",
     Limit::kFileSize,
     {": File too large"},
     "out.jpg"},
    {"BMP over the size limit",
     ICF_BMP,
     false,
     "picture.bmp",
     "out.bmp",
     Limit::kFileSize,
     {": File too large"},
     "out.bmp"},
    {"JPEG 2000 over the size limit",
     ICF_JP2,
     false,
     "picture.bmp",
     "out.jp2",
     Limit::kFileSize,
     {": File too large"},
     "out.jp2"},
    {"EMF over the size limit",
     ICF_EMF,
     false,
     "picture.bmp",
     "out.emf",
     Limit::kFileSize,
     {": File too large"},
     "out.emf"},
    {"TIFF over the size limit",
     ICF_TIF,
     false,
     "picture.bmp",
     "out.tif",
     Limit::kFileSize,
     {": File too large"},
     "out.tif"},
    {"merged TIFF over the size limit",
     ICF_TIF,
     true,
     "picture.bmp",
     "out.tif",
     Limit::kFileSize,
     {"Cannot write ", ": File too large"},
     "out.tif"},
};

TEST(LastError, FailuresNameTheFileAndTheSystemsReason) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchDir ws;
        // Uncompressed this is 400 * 3 * 300 = 360000 bytes of pixels, a large multiple of the
        // 1024 bytes allowed under the file-size limit.
        WriteBytes(ws.File("picture.bmp"), Bmp24(GradientPicture(400, 300)));
        WriteBytes(ws.File("empty.bmp"), {});
        WriteBytes(ws.File("notes.bmp"), {'h', 'e', 'l', 'l', 'o', '\n'});
        std::filesystem::create_directory(ws.File("locked"));
        // Read and search without write: the folder can be entered, but no file can be created in
        // it.
        std::filesystem::permissions(ws.File("locked"), std::filesystem::perms(0555));
        const std::string output = ws.File(c.output);
        const std::string input = ws.File(c.input);

        // The lambda runs in the child, so its option calls do not reach the parent. The results
        // of the setup calls are not looked at; the value of Convert and the error text decide.
        const Outcome outcome = InChild(c.limit, [&](ImgConvHandle h) {
            ImgConv_SetOption(h, ICO_FORMAT, nullptr, c.format, nullptr);
            // A merged run gets its path through ICO_TIFF_FILE alone. As the text is fetched
            // before Destroy, a merged file that cannot be written has to be reported by Convert
            // already.
            ImgConv_SetOption(h, c.merge ? ICO_TIFF_FILE : ICO_OUTPUT_FILE, output.c_str(), 0,
                              nullptr);
            ImgConv_SetOption(h, ICO_MULTIPAGE, nullptr, c.merge ? 1 : 0, nullptr);
            ImgConv_AddFile(h, input.c_str(), 1);
            return ImgConv_Convert(h);
        });
        EXPECT_EQ(outcome.result, -1);
        EXPECT_NE(outcome.error.find(ws.File(c.pathAtFault)), std::string::npos) << outcome.error;
        for (const char* part : c.reason) {
            EXPECT_NE(outcome.error.find(part), std::string::npos) << outcome.error;
        }
        // Callers can print the text as one line of a log.
        EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << "one line";
        std::filesystem::permissions(ws.File("locked"), std::filesystem::perms(0755));
        EXPECT_FALSE(std::filesystem::exists(output)) << "nothing partial is left";
    }
}

// Follows the text of one handle from empty, through a failure, to cleared, and compares it with
// handles that never failed.
TEST(LastError, EachCallLeavesItsOwnAnswer) {
    ScratchDir ws;
    WriteBytes(ws.File("in.bmp"), Bmp24(GradientPicture(16, 16)));
    Engine engine;
    EXPECT_STREQ(ImgConv_GetLastError(engine.Handle()), "") << "nothing done yet";
    engine.Set(ICO_FORMAT, ICF_PNG);
    engine.SetText(ICO_OUTPUT_FILE, ws.File("out.png").c_str());
    // The file was never created; the failure is reported by Convert, and the text must name this
    // file.
    engine.Add(ws.File("gone.bmp"));
    ASSERT_EQ(engine.Convert(), -1);
    EXPECT_NE(std::string(ImgConv_GetLastError(engine.Handle())).find("gone.bmp"),
              std::string::npos);

    // Another handle keeps its own text.
    Engine other;
    EXPECT_STREQ(ImgConv_GetLastError(other.Handle()), "");

    // A call that succeeds clears the text.
    ASSERT_EQ(engine.Set(ICO_XDPI, 96), 1);
    EXPECT_STREQ(ImgConv_GetLastError(engine.Handle()), "");
    Engine good;
    good.Set(ICO_FORMAT, ICF_PNG);
    good.SetText(ICO_OUTPUT_FILE, ws.File("out.png").c_str());
    good.Add(ws.File("in.bmp"));
    ASSERT_EQ(good.Convert(), 1);
    EXPECT_STREQ(ImgConv_GetLastError(good.Handle()), "");

    // A refused handle gives a null pointer, whereas a valid one with nothing to report gives an
    // empty string. Callers must check for null before they use the text.
    for (const ImgConvHandle refused : {ImgConvHandle(0), ImgConvHandle(-5)}) {
        EXPECT_EQ(ImgConv_GetLastError(refused), nullptr);
    }
}

}  // namespace
}  // namespace apitest
