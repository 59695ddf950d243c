/*
 * Writes a page's words in up to three forms: plain text, hOCR and JSON. Each form is built whole
 * in memory by walking the blocks, lines and words in their given order, so reading order is
 * decided before the words arrive here. The writer then pairs each asked kind with its path and
 * stops at the first file that fails.
 */
#include "worker/TextFiles.h"

#include <nlohmann/json.hpp>

#include <cstring>

#include "common/AtomicWrite.h"

namespace worker {
namespace {

// Works on single bytes, which suits UTF-8: bytes of longer characters are never equal to these
// ASCII signs. Going through the input once also keeps the "&" of an added entity from being
// escaped again.
void AppendEscaped(std::string* out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out->append("&amp;");
                break;
            case '<':
                out->append("&lt;");
                break;
            case '>':
                out->append("&gt;");
                break;
            case '"':
                out->append("&quot;");
                break;
            default:
                out->push_back(c);
        }
    }
}

std::string BoxTitle(const PixelBox& box) {
    return "bbox " + std::to_string(box.x0) + " " + std::to_string(box.y0) + " " +
           std::to_string(box.x1) + " " + std::to_string(box.y1);
}

// One decimal place, so 11.96 is written as "12.0".
std::string Size(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points);
    return text;
}

void AppendHocrPage(std::string* out, const PageWords& page, int index,
                    const std::string& imageName) {
    // The page number is part of every id, which keeps ids unique when several pages share a
    // document. It counts from 1, while `ppageno` is the page's index in the document, from 0.
    const std::string p = std::to_string(page.page);
    out->append("  <div class=\"ocr_page\" id=\"page_" + p + "\" title=\"image &quot;");
    // The name sits in quotes inside a title attribute that is itself quoted, hence the &quot;
    // around it and the escaping of the name.
    AppendEscaped(out, imageName);
    out->append("&quot;; " + BoxTitle({0, 0, page.width, page.height}) + "; ppageno " +
                std::to_string(index) + "\">\n");
    int block = 0;
    // Lines and words are numbered through the whole page and do not restart in each block: if
    // page 3's first block has two lines, the next block begins with line_3_3.
    int line = 0;
    int word = 0;
    for (const TextBlock& b : page.blocks) {
        const std::string id = p + "_" + std::to_string(++block);
        out->append("   <div class=\"ocr_carea\" id=\"block_" + id + "\" title=\"" +
                    BoxTitle(b.box) + "\">\n");
        // Each block holds exactly one paragraph, which shares its number and box.
        out->append("    <p class=\"ocr_par\" id=\"par_" + id + "\" title=\"" + BoxTitle(b.box) +
                    "\">\n");
        for (const TextLine& l : b.lines) {
            // A line's font size is that of its largest word; a line without words gets 0.0.
            double size = 0;
            for (const Word& w : l.words) {
                size = std::max(size, w.size);
            }
            out->append("     <span class=\"ocr_line\" id=\"line_" + p + "_" +
                        std::to_string(++line) + "\" title=\"" + BoxTitle(l.box) +
                        "; x_fsize " + Size(size) + "\">");
            for (const Word& w : l.words) {
                out->append("<span class=\"ocrx_word\" id=\"word_" + p + "_" +
                            std::to_string(++word) + "\" title=\"" + BoxTitle(w.box) +
                            "; x_fsize " + Size(w.size) + "\">");
                AppendEscaped(out, w.text);
                // The space after each word keeps words apart when the markup is stripped; the
                // last word of a line has one too.
                out->append("</span> ");
            }
            out->append("</span>\n");
        }
        out->append("    </p>\n   </div>\n");
    }
    out->append("  </div>\n");
}

}  // namespace

std::string PlainText(const PageWords& page) {
    std::string text;
    for (const TextBlock& block : page.blocks) {
        // The separator goes before a block and only once there is text, so the result neither
        // starts nor ends with a blank line when every block has words: "a b" and "c" give "a
        // b\n\nc\n".
        if (!text.empty()) {
            text.push_back('\n');
        }
        for (const TextLine& line : block.lines) {
            for (size_t i = 0; i < line.words.size(); ++i) {
                text.append(i == 0 ? "" : " ").append(line.words[i].text);
            }
            text.push_back('\n');
        }
    }
    return text;
}

std::string HocrDocument(const std::vector<PageWords>& pages,
                         const std::vector<std::string>& imageNames) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
        "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
        " <head>\n"
        "  <title></title>\n"
        "  <meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\"/>\n"
        "  <meta name=\"ocr-system\" content=\"vellora\"/>\n"
        "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line "
        "ocrx_word ocrp_font\"/>\n"
        "  <meta name=\"ocr-number-of-pages\" content=\"" +
        std::to_string(pages.size()) +
        "\"/>\n"
        " </head>\n"
        " <body>\n";
    // Names are matched to pages by position; a page beyond the end of the list gets an empty
    // image name.
    for (size_t i = 0; i < pages.size(); ++i) {
        AppendHocrPage(&out, pages[i], static_cast<int>(i),
                       i < imageNames.size() ? imageNames[i] : std::string());
    }
    out.append(" </body>\n</html>\n");
    return out;
}

std::string WordsJson(const PageWords& page) {
    using nlohmann::json;
    json words = json::array();
    int block = 0;
    for (const TextBlock& b : page.blocks) {
        ++block;
        // Unlike in the hOCR form, line numbers restart at 1 in every block, so a line is
        // identified only by block and line together.
        int line = 0;
        for (const TextLine& l : b.lines) {
            ++line;
            for (const Word& w : l.words) {
                // A list of pairs that each begin with a string becomes a JSON object, while the
                // four plain numbers of the box become an array. Sizes are rounded to two
                // decimals, 11.954 to 11.95.
                words.push_back({{"text", w.text},
                                 {"bbox", {w.box.x0, w.box.y0, w.box.x1, w.box.y1}},
                                 {"size", std::round(w.size * 100) / 100},
                                 {"block", block},
                                 {"line", line}});
            }
        }
    }
    // This json type keeps its keys sorted, so the file lists height, page, width and words,
    // whatever the order here.
    const json object{{"page", page.page},
                      {"width", page.width},
                      {"height", page.height},
                      {"words", words}};
    // By default dump throws on invalid UTF-8; with `replace` a bad byte becomes U+FFFD and the
    // file is still written.
    return object.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string PageTextFile(job::TextKind kind, const PageWords& page,
                         const std::string& imageName) {
    switch (kind) {
        case job::TextKind::Plain:
            return PlainText(page);
        case job::TextKind::Hocr:
            return HocrDocument({page}, {imageName});
        case job::TextKind::Json:
            return WordsJson(page);
    }
    // Reached only by a value outside the three kinds, which gives empty contents.
    return {};
}

bool WriteTextFiles(const PageWords& page, const std::vector<job::TextKind>& kinds,
                    const std::vector<std::string>& paths, const std::string& imageName,
                    std::string* why) {
    // The two lists run in parallel, and any entry without a partner in the other is left out.
    for (size_t i = 0; i < kinds.size() && i < paths.size(); ++i) {
        const std::string contents = PageTextFile(kinds[i], page, imageName);
        // The result is 0 or an error number, which strerror turns into the reason.
        if (const int failed =
                common::WriteFileAtomically(paths[i], contents, common::NewFileMode());
            failed != 0) {
            *why = "cannot write " + paths[i] + ": " + std::strerror(failed);
            return false;
        }
    }
    return true;
}

}  // namespace worker
