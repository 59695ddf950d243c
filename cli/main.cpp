// vellora-convert: converts XPS documents into image files from the command line.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/ApplyOptions.h"
#include "cli/CliOptions.h"
#include "cli/DocumentList.h"
#include "cli/EscapedText.h"
#include "cli/LoadFileRun.h"
#include "cli/OptionTable.h"
#include "cli/OutputFolder.h"
#include "cli/PathList.h"
#include "cli/PresetCommands.h"
#include "cli/ReportFile.h"
#include "cli/ReportSettings.h"
#include "cli/Shard.h"
#include "cli/StopSignals.h"
#include "cli/TerminalEvents.h"
#include "job/ConversionJob.h"
#include "platform/MemoryLimit.h"
#include "platform/PrivateTempDir.h"
#include "settings/Presets.h"
#include "settings/ProfileSettings.h"

namespace {

using cli::kExitEnvironment;
using cli::kExitInterrupted;
using cli::kExitSucceeded;
using cli::kExitUsage;

int UsageError(const std::string& message) {
    std::fprintf(stderr, "vellora-convert: %s\nTry 'vellora-convert --help'.\n",
                 cli::EscapedText(message).c_str());
    return kExitUsage;
}

int EnvironmentError(const std::string& message) {
    std::fprintf(stderr, "vellora-convert: %s\n", cli::EscapedText(message).c_str());
    return kExitEnvironment;
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (buffer.size() > (1u << 20)) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Whether everything printed to `stream` reached it: a redirection to a full disk or /dev/full
// loses the lines, and a script must not take the run for complete.
// `why` takes the system's reason when the last write tells it.
bool Delivered(std::FILE* stream, std::string* why) {
    errno = 0;
    const bool flushed = std::fflush(stream) == 0;
    if (!flushed && errno != 0) {
        *why = std::strerror(errno);
    }
    return flushed && std::ferror(stream) == 0;
}

int Convert(int argc, char** argv);

// The system's reason a status line could not be written, when the run knows it.
std::string g_linesLost;

}  // namespace

int main(int argc, char** argv) {
    const int code = Convert(argc, argv);
    std::string why;
    const bool out = Delivered(stdout, &why);
    std::string errWhy;
    const bool err = Delivered(stderr, &errWhy);
    if (!out || !err) {
        // Said on standard error when that still works; an interrupted run stays interrupted.
        if (err) {
            why = why.empty() ? g_linesLost : why;
            std::fprintf(stderr, "vellora-convert: standard output could not be written%s%s\n",
                         why.empty() ? "" : ": ", why.c_str());
        }
        return code == kExitInterrupted ? code : kExitEnvironment;
    }
    return code;
}

namespace {

int Convert(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ParsedCommandLine parsed = cli::ParseCommandLine(args);
    switch (parsed.action) {
        case cli::ParsedCommandLine::Action::Help:
            std::fputs(cli::UsageText().c_str(), stdout);
            return kExitSucceeded;
        case cli::ParsedCommandLine::Action::Version:
            std::printf("vellora-convert (Pelquin Vellora) %s\n", VELLORA_VERSION);
            return kExitSucceeded;
        case cli::ParsedCommandLine::Action::UsageError:
            return UsageError(parsed.error);
        case cli::ParsedCommandLine::Action::ListPresets: {
            std::string why;
            const int code = cli::ListPresets(settings::PresetShelf(), stdout, &why);
            return code == kExitEnvironment ? EnvironmentError(why) : code;
        }
        case cli::ParsedCommandLine::Action::DeletePreset: {
            std::string why;
            const int code =
                cli::DeletePreset(settings::PresetShelf(), *parsed.options.deletePreset, &why);
            if (code == kExitUsage) {
                return UsageError(why);
            }
            return code == kExitEnvironment ? EnvironmentError(why) : code;
        }
        case cli::ParsedCommandLine::Action::Convert:
            break;
    }
    const cli::CliOptions& options = parsed.options;
    const std::string here = CurrentFolder();

    // The profile, --profile's file or --preset's, with the options laid over it.
    const settings::PresetShelf presets;
    const cli::SettingsSource source = cli::ChooseSettingsSource(options, presets);
    if (!source.error.empty()) {
        return UsageError(source.error);
    }
    const settings::ProfileStore store(source.path);
    settings::ConvertSettings convertSettings = settings::ReadSettings(store);
    settings::OutputChoice choice = settings::ReadOutputChoice(store);
    const std::string conflict = cli::ApplyOptions(options, here, convertSettings, choice);
    if (!conflict.empty()) {
        return UsageError(conflict);
    }
    std::vector<std::string> paths = options.paths;
    if (options.filesFrom) {
        cli::PathList listed = cli::ReadPathList(*options.filesFrom, options.nullSeparated);
        if (!listed.error.empty()) {
            return UsageError(listed.error);
        }
        paths.insert(paths.end(), listed.paths.begin(), listed.paths.end());
    }
    // A path that is missing or no document stays in the list and fails alone.
    cli::DocumentList documents = cli::CollectDocuments(paths, here, options.recursive);
    // A folder, a list or a shard may hold no document at all: that is a run with nothing to
    // do, which succeeds and makes the report empty, whichever way the paths came.
    if (options.shard) {
        const std::string clash =
            cli::ShardNameClash(documents, *options.shard, convertSettings, choice);
        if (!clash.empty()) {
            return UsageError(clash);
        }
        cli::KeepShard(documents, *options.shard);
    }
    if (options.report) {
        const std::string clash =
            cli::ReportClash(*options.report, documents.paths, documents.subFolders,
                             job::OutputFormatAt(choice.type), convertSettings, choice);
        if (!clash.empty()) {
            return UsageError(clash);
        }
    }

    // The preset is stored once the command line has passed every check, before anything is
    // converted; a command without documents only stores it.
    if (options.savePreset) {
        std::string why;
        const std::string text = cli::PresetOfRun(source.path, convertSettings, choice);
        if (!presets.Write(*options.savePreset, text, &why)) {
            return EnvironmentError(why);
        }
        if (options.paths.empty() && !options.filesFrom) {
            if (!options.quiet) {
                std::printf("Saved preset %s in %s\n",
                            cli::EscapedText(*options.savePreset).c_str(),
                            cli::EscapedText(presets.PathOf(*options.savePreset)).c_str());
            }
            return kExitSucceeded;
        }
    }

    // Page bitmaps go to a private temporary folder that goes away with the program.
    const platform::PrivateTempDir temp;
    if (temp.Path().empty()) {
        return EnvironmentError(temp.Error());
    }

    // The report (made empty) and the output folder are ready before anything is converted, so
    // a folder that cannot be made or written is told at once; that is the machine's fault, not
    // the command line's. They come after the checks above, so that a run that cannot start
    // leaves the last run's report as it was.
    cli::ReportFile report;
    if (options.report) {
        const std::string error = report.Open(*options.report);
        if (!error.empty()) {
            return EnvironmentError(error);
        }
    }
    if (const std::string error = cli::PrepareOutputFolder(choice); !error.empty()) {
        return EnvironmentError(error);
    }

    // Under a file-size limit a write fails with EFBIG and the document fails with that reason,
    // instead of the signal ending the program (the setting passes on to the worker processes).
    std::signal(SIGXFSZ, SIG_IGN);

    job::JobFlags flags;
    cli::StopOnSignals(flags.stopRequested);
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    cli::TerminalOutputs outputs;
    outputs.lines = options.quiet || report.IsStandardOutput() ? nullptr : stdout;
    outputs.failures = stderr;
    outputs.progress = terminal && (options.progress || !options.quiet) ? stderr : nullptr;
    outputs.counters = options.progress;
    outputs.report = report.Stream();
    const uint64_t memoryLimit = options.memoryLimit.value_or(platform::DefaultMemoryLimit());
    cli::TerminalEvents events(documents.shown, outputs,
                               cli::ReportSettings(convertSettings, choice, memoryLimit,
                                                   options.loadFiles.value_or("")));
    cli::LoadFileRun loadFileRun(events, documents.paths);

    job::JobSetup setup;
    setup.settings = convertSettings;
    setup.choice = choice;
    setup.format = job::OutputFormatAt(choice.type);
    setup.workers = options.jobs.value_or(0);
    setup.memoryLimit = memoryLimit;
    setup.skipExisting = options.skipExisting;
    setup.pageTimeLimit =
        std::chrono::seconds(options.pageTimeLimit.value_or(cli::kDefaultPageTimeLimit));
    setup.strictWarnings = options.strict;
    setup.tempRoot = temp.Path();
    setup.pause = std::chrono::milliseconds(0);
    setup.subFolders = documents.subFolders;
    setup.refusals = documents.refusals;
    if (options.report && *options.report != "-") {
        setup.keepIntact.push_back(*options.report);
    }
    flags.converting = 1;
    const job::JobSummary summary =
        job::ConversionJob(std::move(setup), documents.paths, loadFileRun, flags).Run();
    const int total = static_cast<int>(documents.paths.size());
    const int finished = summary.succeeded + summary.failed + summary.aborted + summary.skipped;
    if (!summary.environmentError.empty()) {
        // A full disk stops the run: the documents after it are not reached (no report line).
        std::fprintf(stderr, "vellora-convert: %s\n",
                     cli::EscapedText(summary.environmentError).c_str());
        if (finished < total) {
            std::fprintf(stderr, "vellora-convert: the run stopped; %d of %d documents not reached\n",
                         total - finished, total);
        }
        return kExitEnvironment;
    }
    if (total == 0 && !options.quiet) {
        std::fputs("vellora-convert: no XPS documents found; nothing to convert\n", stderr);
    }
    if (cli::WasInterrupted()) {
        std::fprintf(stderr, "vellora-convert: interrupted; %d of %d documents not converted\n",
                     total - summary.succeeded - summary.skipped, total);
    }
    int code = cli::ExitCodeFor(summary, cli::WasInterrupted());
    // An interrupted run leaves the last run's load files as they were.
    if (options.loadFiles && !cli::WasInterrupted()) {
        const std::string suffix =
            options.shard ? ".shard-" + std::to_string(options.shard->index) + "-of-" +
                                std::to_string(options.shard->count)
                          : std::string();
        std::vector<std::string> written;
        std::vector<std::string> leftOut;
        const std::string why = cli::WriteLoadFiles(*options.loadFiles, loadFileRun.Documents(),
                                                    choice.output, suffix, &written, &leftOut);
        for (const std::string& line : leftOut) {
            std::fprintf(stderr, "vellora-convert: %s\n", cli::EscapedText(line).c_str());
        }
        if (!why.empty()) {
            return EnvironmentError(why);
        }
        code = leftOut.empty() || code != kExitSucceeded ? code : cli::kExitFailed;
    }
    // A report that lost lines (a full disk) is the machine's fault; running the shard again
    // elsewhere writes it whole, skipping what is converted.
    if (!events.ReportWritten()) {
        std::fprintf(stderr, "vellora-convert: the report %s could not be written in full\n",
                     cli::EscapedText(*options.report).c_str());
        return code == kExitInterrupted ? code : kExitEnvironment;
    }
    if (!events.LinesWritten()) {
        g_linesLost = events.LinesError() != 0 ? std::strerror(events.LinesError()) : "";
        return code == kExitInterrupted ? code : kExitEnvironment;
    }
    return code;
}

}  // namespace
