#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "job/FormatMap.h"
#include "job/JobControl.h"
#include "job/JobView.h"
#include "settings/ConvertSettings.h"

namespace render {
class RenderBridge;
}

namespace job {

// What a job is given as plain values when it starts.
struct JobSetup {
    settings::ConvertSettings settings;
    settings::OutputChoice choice;
    std::string formatItemText;            // the text of the chosen item of the format list
    std::chrono::milliseconds pause{200};  // between "Converting." and "Converting.."
};

// The conversion job: walks the view's entries from the top, renders each document into page
// bitmaps, writes its images through the engine and leaves a final status on every entry it
// reaches ("Succeed", "Failed" or "Aborted"). It runs on the thread that calls Run and returns
// the window to idle when it ends. A stop request is noticed at the start of every document,
// right after each render and before each page of a several-page document or merged TIFF;
// work under way always finishes first.
class ConversionJob {
public:
    ConversionJob(JobSetup setup, render::RenderBridge& bridge, JobView& view, JobFlags& flags);

    void Run();

private:
    enum class Outcome { Succeed, Failed, Aborted };

    Outcome ConvertDocument(int index);
    Outcome WriteMergedTiff(int index, const std::string& folder, const std::string& baseName);
    Outcome WriteOnePage(int index, const std::string& folder, const std::string& baseName);
    Outcome WriteEveryPage(int index, const std::string& folder);
    bool StopRequested() const;

    JobSetup setup_;
    OutputFormat format_;
    render::RenderBridge& bridge_;
    JobView& view_;
    JobFlags& flags_;
};

}  // namespace job
