// Text files beside page images through vellora-convert: on the sample documents the plain text
// holds the words pdftotext reads from the vector PDF of the same page, the hOCR is XML whose
// page box is the image's size at any resolution and turn and whose word boxes lie on the
// word's ink, and the JSON gives the same words; the files follow the images' names, the
// --if-exists and --skip-existing rules and the report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliFixture.h"
#include "tests/cli/ReportLines.h"
#include "tests/support/Corpus.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/Tools.h"

namespace clitest {
namespace {

using testsupport::FindTool;
using testsupport::RunTool;

using WordSet = std::multiset<std::string>;

// The words of a text, split at white space and around hyphens. Both readers see the same
// characters, but (1) where a hyphen stands a fifth of an em from its neighbours ("2 - 3" in
// a table) MuPDF counts the gaps as spaces and pdftotext does not, and (2) pdftotext gives the
// document's own soft hyphens and Greek question marks where MuPDF gives their plain forms
// ('-', ';', the same character to a reader); both are evened out here.
WordSet WordsOf(std::string text) {
    const std::pair<std::string, std::string> evened[] = {
        {"\u00AD", "-"}, {"\u2010", "-"}, {"\u2011", "-"}, {"\u037E", ";"}, {"-", " - "}};
    for (const auto& [from, to] : evened) {
        for (size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    WordSet words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

std::multiset<char> Characters(const std::string& text) {
    std::multiset<char> characters;
    for (const std::string& word : WordsOf(text)) {
        characters.insert(word.begin(), word.end());
    }
    return characters;
}

std::string BaseName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.rfind('.'));
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The outputs of each document of a report that end with `extension`, by the document's path
// as given (the report has a line per document, in the order they finish).
std::map<std::string, std::vector<std::string>> ReportedOutputs(const std::string& report,
                                                                const std::string& extension) {
    std::map<std::string, std::vector<std::string>> all;
    for (const nlohmann::json& line : ReadReport(report)) {
        std::vector<std::string>& outputs = all[line["input"].get<std::string>()];
        for (const auto& output : line["outputs"]) {
            if (EndsWith(output.get<std::string>(), extension)) {
                outputs.push_back(output.get<std::string>());
            }
        }
    }
    return all;
}

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The boxes of the elements of `kind` ("ocr_page", "ocrx_word") in an hOCR file, with the
// word's text for words.
std::vector<std::pair<Box, std::string>> HocrBoxes(const std::string& hocr,
                                                   const std::string& kind) {
    const std::regex element("class=\"" + kind +
                             "\"[^>]*title=\"[^\"]*bbox (\\d+) (\\d+) (\\d+) (\\d+)[^\"]*\">([^<]*)");
    std::vector<std::pair<Box, std::string>> boxes;
    for (auto it = std::sregex_iterator(hocr.begin(), hocr.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        boxes.push_back({{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])},
                         m[5].str()});
    }
    return boxes;
}

// The share of the box's pixels that are dark.
double DarkShare(const testsupport::BmpImage& image, const Box& box) {
    int dark = 0;
    int all = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const testsupport::Rgb pixel = image.Pixel(x, y);
            const int sum = int(pixel >> 16 & 255) + int(pixel >> 8 & 255) + int(pixel & 255);
            dark += sum < 3 * 128 ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 0 : double(dark) / all;
}

class CliTextFiles : public Cli {
protected:
    // A page of paragraphs on white: a box away from its word finds no ink.
    static std::string ParagraphSample() {
        for (const std::string& sample : testsupport::XpsCorpusFiles("minbar")) {
            if (sample.find("mb06") != std::string::npos) {
                return sample;
            }
        }
        return {};
    }
};

TEST_F(CliTextFiles, PlainTextHoldsTheWordsOfTheVectorPdfPageByPage) {
    const std::vector<std::string> samples = testsupport::XpsCorpusFiles("minbar");
    if (samples.empty() || FindTool("pdftotext").empty()) {
        GTEST_SKIP() << "sample documents or pdftotext not found";
    }
    Strings args = {"--format", "png", "--dpi", "72", "--text", "txt,json", "--output", "img/",
                    "--report", "img.jsonl"};
    args.insert(args.end(), samples.begin(), samples.end());
    ASSERT_EQ(Convert(args).exitCode, 0);
    args = {"--format", "pdf", "--output", "pdf/"};
    args.insert(args.end(), samples.begin(), samples.end());
    ASSERT_EQ(Convert(args).exitCode, 0);

    auto allTexts = ReportedOutputs(scratch_.File("img.jsonl"), ".txt");
    auto allJsons = ReportedOutputs(scratch_.File("img.jsonl"), ".json");
    ASSERT_EQ(allTexts.size(), samples.size());
    size_t wordsSeen = 0;
    for (size_t d = 0; d < samples.size(); ++d) {
        const std::string pdf = scratch_.File("pdf/" + BaseName(samples[d]) + ".pdf");
        const std::vector<std::string>& texts = allTexts[samples[d]];
        const std::vector<std::string>& jsons = allJsons[samples[d]];
        ASSERT_FALSE(texts.empty()) << samples[d];
        ASSERT_EQ(texts.size(), jsons.size());
        for (size_t p = 0; p < texts.size(); ++p) {
            SCOPED_TRACE(texts[p]);
            const std::string page = std::to_string(p + 1);
            std::string pdfText;
            ASSERT_EQ(RunTool({FindTool("pdftotext"), "-f", page, "-l", page, pdf, "-"}, &pdfText),
                      0);
            const std::string ours = testsupport::ReadFile(texts[p]);
            if (Contains(samples[d], "mb04")) {
                // Its font samples are skewed and mirrored: pdftotext breaks their words
                // ("Ari al", "lairA") where MuPDF keeps them whole, so only the characters
                // must be the same.
                EXPECT_EQ(Characters(ours), Characters(pdfText));
            } else {
                EXPECT_EQ(WordsOf(ours), WordsOf(pdfText));
            }
            wordsSeen += WordsOf(ours).size();
            // The JSON gives the same words, each with a box inside the image.
            const nlohmann::json json =
                nlohmann::json::parse(testsupport::ReadFile(jsons[p]), nullptr, false);
            ASSERT_FALSE(json.is_discarded());
            WordSet jsonWords;
            for (const auto& word : json["words"]) {
                jsonWords.insert(word["text"].get<std::string>());
                const auto& box = word["bbox"];
                EXPECT_TRUE(box[0] <= box[2] && box[2] <= json["width"] && box[1] <= box[3] &&
                            box[3] <= json["height"])
                    << word;
                EXPECT_GT(word["size"].get<double>(), 0);
            }
            std::istringstream plain(ours);
            EXPECT_EQ(jsonWords, WordSet(std::istream_iterator<std::string>(plain), {}));
        }
    }
    EXPECT_GT(wordsSeen, 100u) << "the samples' words were not found";
}

TEST_F(CliTextFiles, HocrPageIsTheImageAndItsWordsLieOnTheirInk) {
    const std::string sample = ParagraphSample();
    if (sample.empty()) {
        GTEST_SKIP() << "sample documents not found";
    }
    struct Case {
        const char* dpi;
        const char* rotate;
        const char* resize;  // empty: the drawn size
    };
    const Case cases[] = {{"72", "0", ""},   {"150", "0", ""},  {"300", "0", ""},
                          {"150", "90", ""}, {"150", "270", ""}, {"100", "0", "700x500"}};
    const bool xmllint = !FindTool("xmllint").empty();
    for (const Case& c : cases) {
        const std::string folder = std::string("hocr-") + c.dpi + "-" + c.rotate + "-" +
                                   (c.resize[0] ? c.resize : "own") + "/";
        SCOPED_TRACE(folder);
        Strings args = {"--format", "bmp", "--dpi", c.dpi, "--rotate", c.rotate, "--text",
                        "hocr", "--pages", "2", "--output", folder, "--report", "r.jsonl"};
        if (c.resize[0]) {
            args.insert(args.end(), {"--resize", c.resize});
        }
        args.push_back(sample);
        ASSERT_EQ(Convert(args).exitCode, 0);
        const std::string hocrPath = ReportedOutputs(scratch_.File("r.jsonl"), ".hocr")[sample].at(0);
        const std::string bmpPath =
            hocrPath.substr(0, hocrPath.size() - std::string(".hocr").size()) + ".bmp";
        if (xmllint) {
            EXPECT_EQ(RunTool({FindTool("xmllint"), "--noout", "--nonet", hocrPath}), 0)
                << "not well-formed XML";
        }
        testsupport::BmpImage image;
        ASSERT_TRUE(testsupport::ReadBmp(bmpPath, &image));
        const std::string hocr = testsupport::ReadFile(hocrPath);
        const auto pages = HocrBoxes(hocr, "ocr_page");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].first.x0, 0);
        EXPECT_EQ(pages[0].first.y0, 0);
        EXPECT_EQ(pages[0].first.x1, image.width);
        EXPECT_EQ(pages[0].first.y1, image.height);
        // Every word of four letters or more has ink in its box, where a box of the same size
        // beside the text block (the page's empty margin) has little.
        const auto words = HocrBoxes(hocr, "ocrx_word");
        int long_words = 0;
        double ink = 0;
        for (const auto& [box, text] : words) {
            if (text.size() < 4 || text.find('&') != std::string::npos) {
                continue;
            }
            ASSERT_TRUE(box.x0 >= 0 && box.x1 <= image.width && box.y0 >= 0 &&
                        box.y1 <= image.height);
            const double share = DarkShare(image, box);
            EXPECT_GT(share, 0.02) << text << " has no ink in its box " << box.x0 << ","
                                   << box.y0 << "-" << box.x1 << "," << box.y1;
            ink += share;
            ++long_words;
        }
        ASSERT_GT(long_words, 5);
        EXPECT_GT(ink / long_words, 0.08) << "the boxes are not on the words";
        const Box corner{0, 0, std::min(image.width, 8), std::min(image.height, 8)};
        EXPECT_LT(DarkShare(image, corner), 0.01) << "the page's corner is not blank";
    }
}

TEST_F(CliTextFiles, PageWithoutTextGivesEmptyFilesAndNamesFollowTheImages) {
    // The test documents are coloured rectangles: no text at all.
    ASSERT_EQ(Convert({"--format", "png", "--text", "txt", "--text", "hocr,json", "--name",
                       "{name}-p{page}", "--output", "out/", "--report", "r.jsonl",
                       "docs/Two.xps"})
                  .exitCode,
              0);
    EXPECT_EQ(testsupport::ListFolder(scratch_.File("out")),
              (Strings{"Two-p1.hocr", "Two-p1.json", "Two-p1.png", "Two-p1.txt", "Two-p2.hocr",
                       "Two-p2.json", "Two-p2.png", "Two-p2.txt"}));
    EXPECT_EQ(testsupport::ReadFile(scratch_.File("out/Two-p1.txt")), "");
    const auto json = nlohmann::json::parse(testsupport::ReadFile(scratch_.File("out/Two-p2.json")));
    EXPECT_EQ(json["page"], 2);
    EXPECT_EQ(json["words"].size(), 0u);
    const std::string hocr = testsupport::ReadFile(scratch_.File("out/Two-p1.hocr"));
    EXPECT_EQ(HocrBoxes(hocr, "ocr_page").size(), 1u);
    EXPECT_EQ(HocrBoxes(hocr, "ocrx_word").size(), 0u);
    const auto report = ReadReport(scratch_.File("r.jsonl"));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["outputs"].size(), 8u) << report[0];
    EXPECT_EQ(report[0]["settings"]["text"], "txt,hocr,json");

    // Renamed with their image when the image exists...
    ASSERT_EQ(Convert({"--format", "png", "--text", "txt", "--name", "{name}-p{page}", "--pages",
                       "1", "--if-exists", "rename", "--output", "out/", "docs/Two.xps"})
                  .exitCode,
              0);
    EXPECT_TRUE(std::filesystem::exists(scratch_.File("out/Two-p1 (2).png")));
    EXPECT_TRUE(std::filesystem::exists(scratch_.File("out/Two-p1 (2).txt")));

    // ...and a document is skipped only while its text files are there as well.
    const Strings again = {"--format", "png", "--text", "txt", "--name", "{name}-p{page}",
                           "--skip-existing", "--output", "out/", "docs/Two.xps"};
    EXPECT_TRUE(Contains(Convert(again).out, "Skipped"));
    std::filesystem::remove(scratch_.File("out/Two-p2.txt"));
    const ProgramResult redone = Convert(again);
    EXPECT_FALSE(Contains(redone.out, "Skipped")) << redone.out;
    EXPECT_TRUE(std::filesystem::exists(scratch_.File("out/Two-p2.txt")));
}

TEST_F(CliTextFiles, TextThatCannotBeWrittenIsAUsageError) {
    struct Case {
        Strings args;
        const char* words;
    };
    const Case cases[] = {
        {{"--text", "pdf", "docs/One.xps"}, "--text"},
        {{"--text", "", "docs/One.xps"}, "--text"},
        {{"--format", "pdf", "--text", "txt", "docs/One.xps"}, "does not apply to pdf"},
        {{"--format", "tif", "--merge", "--text", "hocr", "docs/One.xps"},
         "does not apply to merged tif"},
    };
    for (const Case& c : cases) {
        const ProgramResult result = Convert(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.words;
        EXPECT_TRUE(Contains(result.err, c.words)) << result.err;
    }
}

}  // namespace
}  // namespace clitest
