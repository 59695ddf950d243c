// PDF of page images through vellora-convert, read back by poppler's tools: one picture per
// page at the resolution and in the coding of the colour mode chosen, the pages the size of the
// XPS pages, the words the same as in the vector PDF of the document and laid invisibly over
// the pictures; the file follows the page choice, the name rules and the report, and appears
// only complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/Corpus.h"
#include "tests/support/Tools.h"

namespace clitest {
namespace {

using testsupport::FindTool;
using testsupport::RunTool;

std::string BaseName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

std::string ToolOutput(const Strings& argv) {
    std::string out;
    EXPECT_EQ(RunTool(argv, &out), 0) << argv.front() << " " << argv.back();
    return out;
}

std::multiset<std::string> Words(const std::string& text) {
    std::multiset<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

std::multiset<char> Characters(const std::multiset<std::string>& words) {
    std::multiset<char> characters;
    for (const std::string& word : words) {
        characters.insert(word.begin(), word.end());
    }
    return characters;
}

struct PageSize {
    double width = 0;
    double height = 0;
};

// Every page's size in points, as pdfinfo gives it.
std::vector<PageSize> PageSizes(const std::string& pdf) {
    const std::string info = ToolOutput({FindTool("pdfinfo"), "-f", "1", "-l", "100000", pdf});
    std::vector<PageSize> sizes;
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);) {
        double width = 0;
        double height = 0;
        if (line.rfind("Page", 0) == 0 && line.find("size:") != std::string::npos &&
            std::sscanf(line.c_str() + line.find("size:") + 5, " %lf x %lf", &width, &height) == 2) {
            sizes.push_back({width, height});
        }
    }
    return sizes;
}

// One row of pdfimages -list.
struct ListedImage {
    int page = 0;
    int width = 0;
    int height = 0;
    std::string colour;
    std::string coding;
    int xPpi = 0;
    int yPpi = 0;
};

std::vector<ListedImage> ListImages(const std::string& pdf) {
    const std::string list = ToolOutput({FindTool("pdfimages"), "-list", pdf});
    std::vector<ListedImage> images;
    std::istringstream in(list);
    std::string line;
    std::getline(in, line);  // the heading
    std::getline(in, line);  // its rule
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ListedImage image;
        std::string num, type, comp, bpc, interp, object, id, size, ratio;
        fields >> image.page >> num >> type >> image.width >> image.height >> image.colour >> comp >>
            bpc >> image.coding >> interp >> object >> id >> image.xPpi >> image.yPpi;
        if (fields) {
            images.push_back(image);
        }
    }
    return images;
}

class CliImagePdf : public Cli {
protected:
    static bool ToolsFound() {
        return !FindTool("pdfimages").empty() && !FindTool("pdfinfo").empty() &&
               !FindTool("pdftotext").empty() && !FindTool("mutool").empty();
    }
};

// Every colour mode's coding on the samples: one picture per page, as large as the page at
// the resolution, in the page's size, and the same words as the vector PDF.
TEST_F(CliImagePdf, EachPageIsOnePictureWithTheWordsOfTheVectorPdf) {
    const std::vector<std::string> samples = testsupport::XpsCorpusFiles("minbar");
    if (samples.empty() || !ToolsFound()) {
        GTEST_SKIP() << "sample documents or poppler's tools not found";
    }
    Strings args = {"--format", "pdf", "--output", "vector/"};
    args.insert(args.end(), samples.begin(), samples.end());
    ASSERT_EQ(Convert(args).exitCode, 0);

    struct Mode {
        const char* colour;
        const char* dpi;
        const char* coding;  // pdfimages' names
        const char* space;
    };
    const Mode modes[] = {
        {"True Color", "100", "jpeg", "rgb"},
        {"256 Grays", "72", "image", "gray"},
        {"16 Color", "90", "image", "index"},
        {"B&W", "150", "ccitt", "gray"},
    };
    size_t wordsSeen = 0;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.colour);
        const std::string folder = std::string("images-") + mode.dpi + "/";
        args = {"--format", "pdf-image", "--colour", mode.colour, "--dpi", mode.dpi,
                "--output", folder};
        // Every sample in true colour; the other codings on two of them, to keep the time.
        const size_t count =
            &mode == &modes[0] ? samples.size() : std::min<size_t>(2, samples.size());
        const std::vector<std::string> chosen(samples.begin(), samples.begin() + ptrdiff_t(count));
        args.insert(args.end(), chosen.begin(), chosen.end());
        const ProgramResult run = Convert(args);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const int dpi = std::stoi(mode.dpi);
        for (const std::string& sample : chosen) {
            SCOPED_TRACE(sample);
            const std::string vector = scratch_.File("vector/" + BaseName(sample) + ".pdf");
            const std::string images = scratch_.File(folder + BaseName(sample) + ".pdf");
            const std::vector<PageSize> sizes = PageSizes(vector);
            ASSERT_FALSE(sizes.empty());
            const std::vector<PageSize> imageSizes = PageSizes(images);
            ASSERT_EQ(imageSizes.size(), sizes.size());
            const std::vector<ListedImage> listed = ListImages(images);
            ASSERT_EQ(listed.size(), sizes.size());
            for (size_t p = 0; p < sizes.size(); ++p) {
                EXPECT_NEAR(imageSizes[p].width, sizes[p].width, 0.01);
                EXPECT_NEAR(imageSizes[p].height, sizes[p].height, 0.01);
                const ListedImage& image = listed[p];
                EXPECT_EQ(image.page, int(p + 1));
                EXPECT_NEAR(image.width, sizes[p].width * dpi / 72, 1.0);
                EXPECT_NEAR(image.height, sizes[p].height * dpi / 72, 1.0);
                EXPECT_NEAR(image.xPpi, dpi, 1);
                EXPECT_NEAR(image.yPpi, dpi, 1);
                EXPECT_EQ(image.coding, mode.coding);
                EXPECT_EQ(image.colour, mode.space);
            }
            const auto words = Words(ToolOutput({FindTool("pdftotext"), images, "-"}));
            const auto vectorWords = Words(ToolOutput({FindTool("pdftotext"), vector, "-"}));
            if (Contains(sample, "mb04")) {
                // Its font samples are skewed and mirrored: pdftotext breaks their words at
                // other places in either file ("a l" for "al"), so only the characters must be
                // the same.
                EXPECT_EQ(Characters(words), Characters(vectorWords));
            } else {
                EXPECT_EQ(words, vectorWords);
            }
            wordsSeen += words.size();
        }
    }
    EXPECT_GT(wordsSeen, 400u) << "the samples' words were not found";
}

// The words are there to be found, never seen: the only text render mode a page's content sets
// is 3 (neither fill nor stroke), before its first text object.
TEST_F(CliImagePdf, TheWordsAreInvisible) {
    const std::vector<std::string> samples = testsupport::XpsCorpusFiles("minbar");
    if (samples.empty() || !ToolsFound()) {
        GTEST_SKIP() << "sample documents or poppler's tools not found";
    }
    const std::string& sample = samples.front();
    ASSERT_EQ(Convert({"--format", "pdf-image", "--dpi", "72", "--output", "out/", sample}).exitCode,
              0);
    const std::string pdf = scratch_.File("out/" + BaseName(sample) + ".pdf");
    const size_t pages = PageSizes(pdf).size();
    ASSERT_GT(pages, 0u);
    size_t texts = 0;
    for (size_t p = 1; p <= pages; ++p) {
        const std::string content = ToolOutput(
            {FindTool("mutool"), "show", "-b", pdf, "pages/" + std::to_string(p) + "/Contents"});
        std::istringstream in(content);
        std::vector<std::string> operators;
        for (std::string token; in >> token;) {
            operators.push_back(token);
        }
        std::string mode;
        for (size_t i = 0; i < operators.size(); ++i) {
            if (operators[i] == "Tr") {
                ASSERT_GT(i, 0u);
                EXPECT_TRUE(mode.empty()) << "a second text render mode on page " << p;
                mode = operators[i - 1];
            }
            if (operators[i] == "BT") {
                EXPECT_EQ(mode, "3") << "text before render mode 3 on page " << p;
                ++texts;
            }
        }
    }
    EXPECT_GT(texts, 0u) << "no text was laid over the pictures";
}

// The file follows the page choice, the name template, --skip-existing, --if-exists and the
// report as a PDF does, and a file that cannot be put in place leaves nothing behind.
TEST_F(CliImagePdf, FollowsTheOutputRulesAndLeavesNothingHalfWritten) {
    if (!ToolsFound()) {
        GTEST_SKIP() << "poppler's tools not found";
    }
    const Strings run = {"--format", "pdf-image", "--colour", "B&W", "--pages", "2", "--name",
                         "{name}-scan", "--output", "out/", "--report", "r.jsonl", "docs/Two.xps"};
    ASSERT_EQ(Convert(run).exitCode, 0);
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("out")), (Strings{"Two-scan.pdf"}));
    const std::string pdf = scratch_.File("out/Two-scan.pdf");
    EXPECT_EQ(PageSizes(pdf).size(), 1u);
    const std::vector<ListedImage> images = ListImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].coding, "ccitt");
    const auto report = ReadReport(scratch_.File("r.jsonl"));
    ASSERT_EQ(report.size(), 1u);
    ASSERT_EQ(report[0]["outputs"].size(), 1u) << report[0];
    EXPECT_TRUE(Contains(report[0]["outputs"][0].get<std::string>(), "out/Two-scan.pdf"));
    EXPECT_EQ(report[0]["settings"]["format"], "pdf-image");
    EXPECT_EQ(report[0]["settings"]["colour"], "B&W");

    Strings again = run;
    again.push_back("--skip-existing");
    EXPECT_TRUE(Contains(Convert(again).out, "Skipped"));
    again.back() = "--if-exists=rename";
    ASSERT_EQ(Convert(again).exitCode, 0);
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("out")),
              (Strings{"Two-scan (2).pdf", "Two-scan.pdf"}));

    // A folder where the file should go: the finished file cannot be renamed over it.
    std::filesystem::create_directories(scratch_.File("blocked/Two.pdf/inside"));
    const ProgramResult blocked = Convert(
        {"--format", "pdf-image", "--if-exists", "replace", "--output", "blocked/", "docs/Two.xps"});
    EXPECT_NE(blocked.exitCode, 0);
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("blocked")), (Strings{"Two.pdf"}));
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.File("blocked/Two.pdf/inside")));
}

TEST_F(CliImagePdf, ChoicesThatDoNotApplyAreUsageErrors) {
    struct Case {
        Strings args;
        int exitCode;
        const char* words;
    };
    const Case cases[] = {
        {{"--rotate", "90"}, 2, "--rotate does not apply to pdf-image"},
        {{"--resize", "300x400"}, 2, "--resize does not apply to pdf-image"},
        {{"--text", "txt"}, 2, "pdf-image"},
        {{"--compress", "lzw"}, 2, "--compress"},
        // Drawn as pictures are: anti-aliasing and the JPEG quality apply.
        {{"--antialias", "0", "--quality", "40"}, 0, ""},
    };
    for (const Case& c : cases) {
        Strings args = {"--format", "pdf-image", "--output", "out/"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("docs/One.xps");
        const ProgramResult result = Convert(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.front() << result.err;
        EXPECT_TRUE(Contains(result.err, c.words)) << result.err;
    }
}

}  // namespace
}  // namespace clitest
