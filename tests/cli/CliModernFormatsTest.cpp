// WebP, AVIF, JPEG XL and PDF through vellora-convert on a sample document, each read back by
// its own decoder from Debian: lossless gives the pixels of the PNG of the same page exactly,
// lossy is close to them and smaller; the PDF holds every page and its text. Options that do not
// go with a format are usage errors.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/support/Corpus.h"
#include "tests/support/Psnr.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/Tools.h"

namespace clitest {
namespace {

using testsupport::FindTool;
using testsupport::RunTool;

// The pixels of an image as RGB, read by `argv` into a PNG and by pngtopnm from there.
std::optional<std::vector<uint8_t>> DecodedPixels(const std::vector<std::string>& argv,
                                                  const std::string& png) {
    // Nothing is run unless both the decoder and pngtopnm are installed. No value means just that
    // and callers turn it into a skip; a decoder that runs and fails is a test failure instead.
    if (FindTool(argv.front()).empty() || FindTool("pngtopnm").empty()) {
        return std::nullopt;
    }
    std::vector<std::string> command = argv;
    command.front() = FindTool(argv.front());
    EXPECT_EQ(RunTool(command), 0) << argv.front() << " cannot read " << argv[1];
    std::string pnm;
    EXPECT_EQ(RunTool({FindTool("pngtopnm"), png}, &pnm), 0);
    // P6 or P5: skip the header's four fields; gray expands to RGB.
    size_t at = 0;
    int fields = 0;
    // A field is a run of non-blank bytes: the magic, the width, the height and the largest
    // sample. For "P6\n816 1056\n255\n" the loop ends on the newline after 255.
    while (fields < 4 && at < pnm.size()) {
        while (at < pnm.size() && std::isspace(static_cast<unsigned char>(pnm[at]))) {
            ++at;
        }
        while (at < pnm.size() && !std::isspace(static_cast<unsigned char>(pnm[at]))) {
            ++at;
        }
        ++fields;
    }
    // Exactly one blank separates the header from the samples. Skipping blanks in a loop here
    // would also swallow first samples whose values happen to be 10 or 32.
    ++at;
    std::vector<uint8_t> rgb;
    // P5 has one byte a pixel and P6 three. Repeating the gray byte gives both the same length, so
    // a page stored as gray can be compared with the same page stored as colour.
    const bool gray = pnm.size() > 1 && pnm[1] == '5';
    for (size_t i = at; i < pnm.size(); ++i) {
        const int copies = gray ? 3 : 1;
        for (int c = 0; c < copies; ++c) {
            rgb.push_back(static_cast<uint8_t>(pnm[i]));
        }
    }
    return rgb;
}

struct Format {
    const char* name;
    std::vector<std::string> decode;  // tool, file, output PNG
};

class CliModernFormats : public Cli {
protected:
    // Prefers the document with "mb09" in its path, then the first of the folder. An empty string
    // means there are no samples, and the tests skip.
    std::string Sample() const {
        const std::vector<std::string> samples = testsupport::XpsCorpusFiles("minbar");
        for (const std::string& sample : samples) {
            if (sample.find("mb09") != std::string::npos) {
                return sample;
            }
        }
        return samples.empty() ? std::string() : samples.front();
    }
};

TEST_F(CliModernFormats, LosslessIsThePngPixelForPixelAndLossyIsCloseAndSmaller) {
    const std::string sample = Sample();
    if (sample.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    ASSERT_EQ(Convert({"--format", "png", "--dpi", "96", "--output", "png/", sample}).exitCode, 0);
    // The file name without its folder and its four-character extension: in "/c/mb09.xps" the last
    // slash is at 2 and the size is 11, so 11 - 4 - 2 - 1 = 4 characters from 3 on, "mb09".
    const std::string base = sample.substr(sample.rfind('/') + 1, sample.size() - 4 -
                                                                     sample.rfind('/') - 1);
    // There is no page number in this name, which holds only for a document of one page; a longer
    // sample would be written as _001, _002 and so on.
    const std::string png = scratch_.File("png/" + base + ".png");
    // cp stands in for a decoder here, so the reference goes through the same pngtopnm reading as
    // the decoded files.
    const auto reference = DecodedPixels({"cp", png, scratch_.File("copy.png")},
                                         scratch_.File("copy.png"));
    if (!reference) {
        GTEST_SKIP() << "pngtopnm is not installed";
    }
    const size_t pngBytes = testsupport::ReadFile(png).size();
    for (const char* ext : {"webp", "avif", "jxl"}) {
        SCOPED_TRACE(ext);
        for (const bool lossless : {true, false}) {
            // Both modes write the same file name, so each has a folder of its own.
            const std::string folder = std::string(ext) + (lossless ? "-lossless/" : "-lossy/");
            // The quality is given in both modes: --lossless has to be accepted next to it and
            // still bring back every pixel.
            Strings args = {"--format", ext, "--dpi", "96", "--quality", "80", "--output", folder,
                            sample};
            if (lossless) {
                args.push_back("--lossless");
            }
            ASSERT_EQ(Convert(args).exitCode, 0);
            const std::string file = scratch_.File(folder + base + "." + ext);
            const std::string decoded = scratch_.File(folder + "decoded.png");
            const std::string tool = std::string(ext) == "webp"   ? "dwebp"
                                     : std::string(ext) == "avif" ? "avifdec"
                                                                  : "djxl";
            // dwebp takes its output after -o, the other two as a second plain argument. The input
            // stays at index 1 in both, where DecodedPixels looks for the name to put in its
            // message.
            const std::vector<std::string> argv =
                tool == "dwebp" ? std::vector<std::string>{tool, file, "-o", decoded}
                                : std::vector<std::string>{tool, file, decoded};
            const auto pixels = DecodedPixels(argv, decoded);
            if (!pixels) {
                // A skip returns from the whole test, so the formats later in the list are not
                // tried either.
                GTEST_SKIP() << tool << " is not installed";
            }
            if (lossless) {
                // The comparison is made inside EXPECT_TRUE so that a failure prints this sentence
                // and not the bytes of two pages.
                EXPECT_TRUE(*pixels == *reference) << "not every pixel of the page came back";
            } else {
                // With a peak of 255, 30 dB is a mean squared error of about 65 (255 * 255 /
                // 1000).
                EXPECT_GE(testsupport::Psnr(*pixels, *reference), 30.0);
                EXPECT_LT(testsupport::ReadFile(file).size(), pngBytes);
            }
        }
    }
}

TEST_F(CliModernFormats, PdfHoldsEveryPageWithItsText) {
    const std::string sample = Sample();
    if (sample.empty() || FindTool("pdfinfo").empty() || FindTool("pdftotext").empty()) {
        GTEST_SKIP() << "sample documents or poppler-utils not found";
    }
    // Two documents in one run give a PDF each: Two.xps has a known number of pages, the sample
    // has real text.
    ASSERT_EQ(Convert({"--format", "pdf", "--output", "pdf/", sample, "docs/Two.xps"}).exitCode, 0);
    std::string info;
    ASSERT_EQ(RunTool({FindTool("pdfinfo"), scratch_.File("pdf/Two.pdf")}, &info), 0);
    // The run of blanks is pdfinfo's own column alignment and has to match exactly.
    EXPECT_TRUE(Contains(info, "Pages:           2")) << info;
    const std::string base = sample.substr(sample.rfind('/') + 1, sample.size() - 4 -
                                                                     sample.rfind('/') - 1);
    std::string text;
    // The "-" sends the text to standard output, where RunTool collects it.
    ASSERT_EQ(RunTool({FindTool("pdftotext"), scratch_.File("pdf/" + base + ".pdf"), "-"}, &text),
              0);
    // pdftotext ends each page with a form feed even when the page has no text, so a result that
    // is merely not empty would prove nothing.
    EXPECT_GT(text.size(), 20u) << "the sample's text is not text in the PDF";
}

TEST_F(CliModernFormats, OptionsThatDoNotGoWithTheFormatAreUsageErrors) {
    struct Case {
        Strings args;
        const char* words;
    };
    const Case cases[] = {
        {{"--format", "pdf", "--rotate", "90", "docs/One.xps"}, "--rotate does not apply to pdf"},
        {{"--format", "pdf", "--resize", "100x100", "docs/One.xps"},
         "--resize does not apply to pdf"},
        {{"--format", "pdf", "--colour", "256 Grays", "docs/One.xps"},
         "--colour does not apply to pdf"},
        {{"--format", "png", "--lossless", "docs/One.xps"}, "--lossless applies to webp"},
    };
    // The input exists and is readable, so exit code 2 can come only from the options.
    for (const Case& c : cases) {
        const ProgramResult result = Convert(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.words;
        EXPECT_TRUE(Contains(result.err, c.words)) << result.err;
    }
}

// The AVIF and JPEG XL libraries are loaded when a page is first written in their format: a
// machine where one cannot be loaded fails that format's documents with the reason and still
// writes every other format. (WebP's library comes in with libtiff's, so it cannot be broken
// alone.)
TEST_F(CliModernFormats, ACodecLibraryThatCannotBeLoadedFailsOnlyItsFormat) {
    const std::string broken = scratch_.File("broken-libraries/");
    std::filesystem::create_directories(broken);
    // These have to be the very names the program loads. The loader finds the text file first and
    // fails on it; under another name it would go on to the system's library and the test would
    // see a success.
    for (const char* soname : {"libavif.so.15", "libjxl.so.0.7"}) {
        testsupport::WriteFile(broken + soname, "not a shared object");
    }
    std::map<std::string, std::string> env = Environment();
    // Set only in the map handed to the child processes, so the test program and its tools keep
    // their own libraries.
    env["LD_LIBRARY_PATH"] = broken;
    for (const char* ext : {"avif", "jxl"}) {
        const ProgramResult result =
            RunProgram(VELLORA_CONVERT, {"--format", ext, "--output", "out/", "docs/One.xps"},
                       scratch_.Path(), env);
        // Code 1 is a document that failed, unlike the 2 of a usage error: the options are right
        // and the trouble shows only during the work.
        EXPECT_EQ(result.exitCode, 1) << ext << ": " << result.err;
        EXPECT_TRUE(Contains(result.err, "cannot load lib")) << result.err;
        EXPECT_FALSE(testsupport::IsFile(scratch_.File(std::string("out/One.") + ext)));
    }
    // Run with the same broken libraries: it succeeds only as long as the program does not need
    // them to start.
    const ProgramResult png = RunProgram(
        VELLORA_CONVERT, {"--format", "png", "--output", "out/", "docs/One.xps"},
        scratch_.Path(), env);
    EXPECT_EQ(png.exitCode, 0) << png.err;
    EXPECT_TRUE(testsupport::IsFile(scratch_.File("out/One.png")));
}

}  // namespace
}  // namespace clitest

