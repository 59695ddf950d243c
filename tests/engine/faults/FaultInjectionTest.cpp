// Every write and every picture allocation of a whole conversion is made to fail in turn,
// through the engine's fault seam (io/FaultSeam.h): a three-page document in each format
// family, converted the way the job does it (one engine instance per page, or one for the
// merged TIFF). Whatever step fails, the conversion is reported failed, no output is left
// half-written, an existing output is kept or replaced by a complete one, nothing is left in
// the output folder or the temporary folder, and (under ASan) nothing leaks.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/codecs/ImageIO.h"
#include "engine/imgconv.h"
#include "engine/io/FaultSeam.h"
#include "engine/kit/Image.h"
#include "tests/support/Engine.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

namespace fs = std::filesystem;
namespace faults = engine::io::faults;

constexpr int kPages = 3;

struct Family {
    const char* name;
    int format;
    const char* extension;
    int bpp;
    bool merged;
};

const Family kFamilies[] = {
    {"BMP", ICF_BMP, "bmp", 4, false},   {"PNG", ICF_PNG, "png", 24, false},
    {"JPEG", ICF_JPG, "jpg", 24, false}, {"TIFF merged", ICF_TIF, "tif", 24, true},
    {"EMF", ICF_EMF, "emf", 24, false},  {"WebP", ICF_WEBP, "webp", 24, false},
    {"AVIF", ICF_AVIF, "avif", 24, false}, {"JPEG XL", ICF_JXL, "jxl", 24, false},
};

struct Fault {
    const char* name;
    faults::Step step;
    bool everyLaterStepToo;
};

const Fault kFaults[] = {
    {"one write fails", faults::Step::kWrite, false},
    {"the disk fills up", faults::Step::kWrite, true},
    {"one allocation fails", faults::Step::kAllocation, false},
};

// Pages of a merged TIFF that libtiff reads whole, or -1 when the file is not a TIFF.
int CompleteTiffPages(const fs::path& path) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        return -1;
    }
    int pages = 0;
    do {
        uint32_t width = 0;
        uint32_t height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        std::vector<uint32_t> pixels(size_t(width) * height);
        if (pixels.empty() || !TIFFReadRGBAImage(tiff, width, height, pixels.data(), 1)) {
            pages = -1;
            break;
        }
        ++pages;
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

// A picture that compresses poorly, so that every format writes it in many steps.
engine::kit::Image PagePicture(int page) {
    engine::kit::Image image;
    image.Create(96, 64, 24);
    uint32_t seed = 17u * uint32_t(page);
    for (size_t i = 0; i < image.BitsSize(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        image.Bits()[i] = uint8_t((seed >> 24) & 0xF0) | uint8_t(i / 7 % 16);
    }
    return image;
}

class Conversion {
public:
    explicit Conversion(const Family& family) : family_(family) {
        fs::create_directories(In());
        fs::create_directories(Out());
        fs::create_directories(Temp());
        for (int page = 1; page <= kPages; ++page) {
            const fs::path input = In() / ("doc_00" + std::to_string(page) + ".bmp");
            EXPECT_TRUE(engine::codecs::SaveImage(PagePicture(page), input.string(),
                                                  engine::kit::kFormatBmp));
            inputs_.push_back(input.string());
        }
        if (family.merged) {
            outputs_.push_back("doc.tif");
        } else {
            for (int page = 1; page <= kPages; ++page) {
                outputs_.push_back("doc_00" + std::to_string(page) + "." + family.extension);
            }
        }
    }

    fs::path In() const { return fs::path(scratch_.Path()) / "pages"; }
    fs::path Out() const { return fs::path(scratch_.Path()) / "out"; }
    fs::path Temp() const { return fs::path(scratch_.Path()) / "tmp"; }
    const std::vector<std::string>& Outputs() const { return outputs_; }

    // The whole document, as the job converts it; true when it is reported written.
    bool Run() const {
        bool written = true;
        if (family_.merged) {
            testsupport::Engine engine;
            if (!engine.Ok()) {
                return false;
            }
            engine.SetText(ICO_TIFF_FILE, (Out() / outputs_.front()).string());
            engine.Set(ICO_MULTIPAGE, 1);
            Options(engine.Handle());
            for (const std::string& input : inputs_) {
                written = engine.Add(input) == 1 && written;
            }
            written = engine.Convert() == 1 && written;
            return engine.Destroy() == 1 && written;
        }
        for (size_t page = 0; page < inputs_.size(); ++page) {
            testsupport::Engine engine;
            if (!engine.Ok()) {
                written = false;
                continue;
            }
            engine.SetText(ICO_OUTPUT_FILE, (Out() / outputs_[page]).string());
            Options(engine.Handle());
            written = engine.Add(inputs_[page]) == 1 && written;
            written = engine.Convert() == 1 && written;
            written = engine.Destroy() == 1 && written;
        }
        return written;
    }

    // Every output present, holding "existing <name>".
    void PutExistingOutputs() const {
        fs::remove_all(Out());
        fs::create_directories(Out());
        for (const std::string& name : outputs_) {
            testsupport::WriteFile(Out() / name, "existing " + name);
        }
    }

private:
    void Options(ImgConvHandle h) const {
        ImgConv_SetOption(h, ICO_FORMAT, nullptr, family_.format, nullptr);
        ImgConv_SetOption(h, ICO_BPP, nullptr, family_.bpp, nullptr);
        ImgConv_SetOption(h, ICO_ANGLE, nullptr, 90, nullptr);
    }

    const Family& family_;
    testsupport::ScratchDir scratch_;
    std::vector<std::string> inputs_;
    std::vector<std::string> outputs_;
};

// Where a run's outputs ended up.
struct Tally {
    long points = 0;
    long reportedFailed = 0;
    long outputsKept = 0;      // the existing file, untouched
    long outputsReplaced = 0;  // byte for byte what a run without faults writes
    long mergedShorter = 0;    // merged TIFF published with the pages that were written
};

class FaultInjection : public testing::TestWithParam<Family> {
protected:
    static void SetUpTestSuite() { table_.clear(); }
    static void TearDownTestSuite() {
        std::cout << "family        fault                 points  failed   kept  replaced  "
                     "shorter\n";
        for (const auto& [key, t] : table_) {
            std::printf("%-13s %-20s %7ld %7ld %6ld %9ld %8ld\n", key.first.c_str(),
                        key.second.c_str(), t.points, t.reportedFailed, t.outputsKept,
                        t.outputsReplaced, t.mergedShorter);
        }
    }
    static std::map<std::pair<std::string, std::string>, Tally> table_;
};

std::map<std::pair<std::string, std::string>, Tally> FaultInjection::table_;

TEST_P(FaultInjection, AnyFailingStepFailsTheRunAndLeavesNoPartialFile) {
    if (!faults::kCompiledIn) {
        GTEST_SKIP() << "this build has no fault seam (CMake option VELLORA_FAULT_SEAM)";
    }
    const Family& family = GetParam();
    Conversion conversion(family);
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp != nullptr ? oldTemp : "";
    ::setenv("TMPDIR", conversion.Temp().c_str(), 1);

    // A run without faults: the outputs every complete run writes.
    conversion.PutExistingOutputs();
    ASSERT_TRUE(conversion.Run());
    std::map<std::string, std::string> reference;
    for (const std::string& name : conversion.Outputs()) {
        reference[name] = testsupport::ReadFile(conversion.Out() / name);
    }

    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        // Counted first: how many steps of this kind the conversion takes.
        conversion.PutExistingOutputs();
        faults::Arm(fault.step, LONG_MAX);
        ASSERT_TRUE(conversion.Run());
        const long steps = faults::StepsSeen();
        faults::Disarm();
        ASSERT_GT(steps, kPages);

        Tally& tally = table_[{family.name, fault.name}];
        for (long n = 1; n <= steps; ++n) {
            SCOPED_TRACE("failing step " + std::to_string(n) + " of " + std::to_string(steps));
            conversion.PutExistingOutputs();
            faults::Arm(fault.step, n, fault.everyLaterStepToo);
            const bool written = conversion.Run();
            faults::Disarm();
            ++tally.points;
            tally.reportedFailed += written ? 0 : 1;
            EXPECT_FALSE(written) << "the run was reported written";

            EXPECT_EQ(testsupport::ListFolder(conversion.Out()), [&] {
                std::vector<std::string> names = conversion.Outputs();
                std::sort(names.begin(), names.end());
                return names;
            }()) << "outputs missing or files left over";
            EXPECT_TRUE(testsupport::ListFolder(conversion.Temp()).empty())
                << "files left in the temporary folder";
            for (const std::string& name : conversion.Outputs()) {
                const std::string bytes = testsupport::ReadFile(conversion.Out() / name);
                if (bytes == "existing " + name) {
                    ++tally.outputsKept;
                } else if (bytes == reference[name]) {
                    ++tally.outputsReplaced;
                } else if (const int pages = CompleteTiffPages(conversion.Out() / name);
                           family.merged && pages >= 1 && pages < kPages) {
                    ++tally.mergedShorter;  // a page that failed is left out, as documented
                } else {
                    ADD_FAILURE() << name << " is neither the existing file nor a complete one ("
                                  << bytes.size() << " bytes)";
                }
            }
        }
    }
    if (savedTemp.empty()) {
        ::unsetenv("TMPDIR");
    } else {
        ::setenv("TMPDIR", savedTemp.c_str(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FaultInjection, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
