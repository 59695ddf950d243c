/*
 * Guards and opens the destination of a run's report. ReportClash compares the report with each
 * document and with the output names that document may get, and returns the first conflict as a
 * message. ReportFile then makes the missing folders, opens the stream and closes it when
 * destroyed. The order matters, because opening empties the file.
 */
#include "cli/ReportFile.h"

#include <cerrno>
#include <cstring>

#include "common/Paths.h"
#include "job/OutputNaming.h"
#include "job/OutputPlan.h"
#include "job/WholeDocumentFormat.h"

namespace cli {
namespace {

// "B_" followed by digits only.
bool IsPageNumber(std::string_view text) {
    // The test for an empty text is needed, since "no character that is not a digit" holds for it
    // too and "B_" would pass.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the file name `name` is one an output of the document with base name `base` may get.
bool IsOutputName(std::string_view name, const std::string& base, const job::OutputFormat& format,
                  bool merged) {
    // A merged file gets ".tif" when the format cannot hold a whole document itself.
    const std::string extension =
        merged && !job::WritesWholeDocument(format) ? std::string(".tif") : format.extension;
    // With base "plan" and extension ".png", "plan.png" and "plan_012.png" match, while
    // "plan2.png" and "plan_a.png" do not. A merged run accepts only the plain name.
    if (name.size() <= extension.size() ||
        name.substr(name.size() - extension.size()) != extension ||
        name.substr(0, base.size()) != base) {
        return false;
    }
    const std::string_view rest =
        name.substr(base.size(), name.size() - base.size() - extension.size());
    return rest.empty() || (!merged && rest.front() == '_' && IsPageNumber(rest.substr(1)));
}

}  // namespace

std::string ReportClash(const std::string& report, const std::vector<std::string>& documents,
                        const std::vector<std::string>& subFolders, const job::OutputFormat& format,
                        const settings::ConvertSettings& settings,
                        const settings::OutputChoice& choice) {
    if (report == "-") {
        return {};
    }
    const std::string_view reportName = common::FileNameOf(report);
    // What stands ahead of the file name, as "out/" in "out/r.png". It is empty for a bare name,
    // and the comparison below then uses ".".
    const std::string reportFolder = report.substr(0, report.size() - reportName.size());
    const bool merged = job::WritesOneFilePerDocument(format, settings);
    for (size_t i = 0; i < documents.size(); ++i) {
        // Asked ahead of the template test, since a template changes the names of outputs but the
        // documents must still not be emptied.
        if (job::SameFile(report, documents[i])) {
            return "the report " + report + " is " + documents[i] +
                   ", a document of this run; name another file";
        }
        if (!settings.nameTemplate.empty()) {
            continue;
        }
        const std::string base = job::SplitDocumentPath(documents[i]).baseName;
        const std::string folder =
            job::DocumentOutputFolder(documents[i], base, choice, settings.each,
                                      i < subFolders.size() ? subFolders[i] : std::string());
        // The name is compared first, so folders are compared only for a report that could be an
        // output.
        if (IsOutputName(reportName, base, format, merged) &&
            job::SameFile(reportFolder.empty() ? "." : reportFolder, folder)) {
            return "the report " + report + " has the name of an output of " + documents[i] +
                   "; name another file";
        }
    }
    return {};
}

ReportFile::~ReportFile() {
    // Standard output belongs to the whole process and stays open.
    if (stream_ != nullptr && stream_ != stdout) {
        std::fclose(stream_);
    }
}

std::string ReportFile::Open(const std::string& name) {
    if (name == "-") {
        stream_ = stdout;
        return {};
    }
    std::string level;
    // The error number comes back as the result, not through errno, and `level` names the folder
    // that could not be made.
    if (const int failed = common::CreateFolders(name, 0777, &level); failed != 0) {
        return "cannot make the folder " + level + " for the report " + name + ": " +
               std::strerror(failed);
    }
    // "e": the descriptor is not handed to the worker processes.
    stream_ = std::fopen(name.c_str(), "we");
    if (stream_ == nullptr) {
        return "cannot write the report " + name + ": " + std::strerror(errno);
    }
    return {};
}

}  // namespace cli
