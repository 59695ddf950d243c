// Builds small XPS packages: one fixed document with pages of filled rectangles.

#include <algorithm>
#include <cstdio>

#include "tests/support/TestDocuments.h"

namespace testsupport {
namespace {

// StandardPageColour takes its period from the length of this array, so the entries must stay
// different for pages 1 to 6 to be told apart.
constexpr Rgb kPageColours[] = {0xff0000, 0x00a000, 0x0000ff, 0xffc000, 0x800080, 0x00c0c0};

// Three decimals are kept and the rest is rounded: 96 becomes "96.000" and 1.0 / 3 becomes
// "0.333".
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The leading FF is the alpha channel, fully opaque. The mask drops bits above the 24 of the
// colour, so there are exactly six digits after it: 0x00a000 gives "#FF00A000".
std::string ColourText(Rgb colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#FF%06X", unsigned(colour & 0xffffff));
    return text;
}

// Returns the root element without the XML declaration, which XpsPackageEntries puts in front.
// Paths follow the order of rects, so a later rectangle covers an earlier one.
std::string PagePart(const TestPage& page) {
    std::string xml = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" +
                      Number(page.width) + "\" Height=\"" + Number(page.height) +
                      "\" xml:lang=\"en-US\">\n";
    for (const TestRect& r : page.rects) {
        // The corners are added up before they are formatted. For a rectangle at 0,0 of 96 by 48
        // the outline runs from 0.000,0.000 to 96.000,0.000, 96.000,48.000 and 0.000,48.000, then
        // closes.
        const std::string left = Number(r.x);
        const std::string top = Number(r.y);
        const std::string right = Number(r.x + r.width);
        const std::string bottom = Number(r.y + r.height);
        xml += "  <Path Fill=\"" + ColourText(r.colour) + "\" Data=\"M " + left + "," + top +
               " L " + right + "," + top + " L " + right + "," + bottom + " L " + left + "," +
               bottom + " Z\"/>\n";
    }
    xml += "</FixedPage>\n";
    return xml;
}

}  // namespace

Rgb StandardPageColour(int pageNumber) {
    // The size is made an int because an unsigned count would turn a negative left side into a
    // huge number before the remainder is taken.
    const int count = int(std::size(kPageColours));
    // Adding count between the two remainders keeps the index in range for numbers below 1, as %
    // keeps the sign. Page 7 gives 6 % 6 = 0, the first colour; page 0 gives -1, then 5, the last.
    return kPageColours[((pageNumber - 1) % count + count) % count];
}

TestRect StandardRect(int pageNumber, double width, double height) {
    return TestRect{0, 0, width / 2, height / 2, StandardPageColour(pageNumber)};
}

std::vector<TestPage> StandardPages(int count, double width, double height) {
    std::vector<TestPage> pages;
    for (int k = 1; k <= count; ++k) {
        pages.push_back(TestPage{width, height, {StandardRect(k, width, height)}});
    }
    return pages;
}

// The order of the entries matters to WriteImageXpsDocument: content types at 0, relationships at
// 1, the sequence at 2, the document at 3 and page i (from 0) at 4 + i. Put new parts after the
// pages, or adjust the indexes there.
std::vector<ZipEntry> XpsPackageEntries(const std::vector<TestPage>& pages) {
    std::vector<ZipEntry> entries;
    entries.push_back(
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
         "  <Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
         "  <Default Extension=\"fdseq\" "
         "ContentType=\"application/vnd.ms-package.xps-fixeddocumentsequence+xml\"/>\n"
         "  <Default Extension=\"fdoc\" "
         "ContentType=\"application/vnd.ms-package.xps-fixeddocument+xml\"/>\n"
         "  <Default Extension=\"fpage\" "
         "ContentType=\"application/vnd.ms-package.xps-fixedpage+xml\"/>\n"
         "</Types>\n"});
    // A reader starts from this relationship and follows the parts down: sequence, document, then
    // pages. Each Source or Target must match an entry name below.
    entries.push_back({"_rels/.rels",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
                       "  <Relationship Id=\"R0\" "
                       "Type=\"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation\" "
                       "Target=\"/FixedDocumentSequence.fdseq\"/>\n"
                       "</Relationships>\n"});
    entries.push_back(
        {"FixedDocumentSequence.fdseq",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">\n"
         "  <DocumentReference Source=\"/Documents/1/FixedDocument.fdoc\"/>\n"
         "</FixedDocumentSequence>\n"});
    std::string document =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">\n";
    for (size_t i = 0; i < pages.size(); ++i) {
        // This path is relative to the document part in Documents/1/, so Pages/1.fpage means the
        // entry Documents/1/Pages/1.fpage added in the second loop.
        document += "  <PageContent Source=\"Pages/" + std::to_string(i + 1) + ".fpage\"/>\n";
    }
    document += "</FixedDocument>\n";
    entries.push_back({"Documents/1/FixedDocument.fdoc", document});
    for (size_t i = 0; i < pages.size(); ++i) {
        entries.push_back({"Documents/1/Pages/" + std::to_string(i + 1) + ".fpage",
                           "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + PagePart(pages[i])});
    }
    return entries;
}

bool WriteXpsDocument(const std::string& path, const std::vector<TestPage>& pages) {
    return WriteZip(path, XpsPackageEntries(pages));
}

bool WriteImageXpsDocument(const std::string& path, const std::vector<TestImage>& images) {
    // The standard package is built first and the image pages then replace its page parts, so a
    // page without an image name needs no further work.
    std::vector<ZipEntry> entries =
        XpsPackageEntries(StandardPages(static_cast<int>(images.size())));
    // This reference must not be used once resources are added below: push_back can move the
    // elements of entries.
    std::string& types = entries.front().data;
    types.insert(types.find("</Types>"),
                 "  <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
                 "  <Default Extension=\"wdp\" ContentType=\"image/vnd.ms-photo\"/>\n"
                 "  <Default Extension=\"jxr\" ContentType=\"image/vnd.ms-photo\"/>\n");
    for (size_t i = 0; i < images.size(); ++i) {
        const TestImage& image = images[i];
        if (image.name.empty()) {
            continue;
        }
        const TestRect area = StandardRect(static_cast<int>(i + 1));
        const std::string right = Number(area.x + area.width);
        const std::string bottom = Number(area.y + area.height);
        // Resources are appended behind the pages, so this index stays right throughout the loop.
        // With the default size, a Viewbox of 16 by 8 is stretched over 96 by 48, six times in
        // each direction.
        entries[4 + i].data =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"192\" "
            "Height=\"96\" xml:lang=\"en-US\">\n"
            "  <Path Data=\"M 0,0 L " + right + ",0 L " + right + "," + bottom + " L 0," + bottom +
            " Z\">\n"
            "    <Path.Fill>\n"
            "      <ImageBrush ImageSource=\"../Resources/" + image.name + "\" Viewbox=\"0,0," +
            Number(image.width) + "," + Number(image.height) +
            "\" ViewboxUnits=\"Absolute\" Viewport=\"0,0," + right + "," + bottom +
            "\" ViewportUnits=\"Absolute\"/>\n"
            "    </Path.Fill>\n"
            "  </Path>\n"
            "</FixedPage>\n";
        // The page names ../Resources/<name> from Documents/1/Pages/, which resolves to this
        // entry. Leaving it out gives a page whose image cannot be found.
        if (image.stored) {
            entries.push_back({"Documents/1/Resources/" + image.name, image.bytes});
        }
    }
    return WriteZip(path, entries);
}

}  // namespace testsupport
