// Load files: the Opticon and Concordance texts for hand-made documents, the fields they
// cannot hold, their names and their writing as a whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "job/LoadFile.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using job::LoadDocument;

// The lines of a text whose lines end with CR LF; a line end missing at the end is a fault.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the text does not end with CR LF";
    return lines;
}

// A Concordance line's fields: each between thorns, apart by ASCII 20.
std::vector<std::string> DatFields(const std::string& line) {
    const std::string thorn = "\xC3\xBE";
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\x14');) {
        EXPECT_GE(field.size(), 2 * thorn.size());
        EXPECT_EQ(field.substr(0, thorn.size()), thorn) << field;
        EXPECT_EQ(field.substr(field.size() - thorn.size()), thorn) << field;
        fields.push_back(field.substr(thorn.size(), field.size() - 2 * thorn.size()));
    }
    return fields;
}

std::vector<LoadDocument> TwoDocuments() {
    return {
        {"/in/A.xps", {"/out/VOL1/A_001.tif", "/out/VOL1/A_002.tif", "/out/VOL1/sub/A_003.tif"},
         {"ABC0000001", "ABC0000002", "ABC0000003"}},
        {"/in/B.xps", {"/out/VOL1/B_001.tif", "/out/VOL1/B_002.tif"}, {"ABC0000004", "ABC0000005"}},
    };
}

TEST(LoadFile, OpticonHasALinePerImageWithDocumentBreaks) {
    const job::LoadFileText opt = job::OptText(TwoDocuments(), "/out/VOL1/", "VOL1");
    EXPECT_TRUE(opt.leftOut.empty());
    EXPECT_EQ(CrLfLines(opt.text), (std::vector<std::string>{
                                        "ABC0000001,VOL1,A_001.tif,Y,,,3",
                                        "ABC0000002,VOL1,A_002.tif,,,,",
                                        "ABC0000003,VOL1,sub/A_003.tif,,,,",
                                        "ABC0000004,VOL1,B_001.tif,Y,,,2",
                                        "ABC0000005,VOL1,B_002.tif,,,,",
                                    }));
    // Without stamps the key is the image's name.
    std::vector<LoadDocument> plain = TwoDocuments();
    plain[1].stamps.clear();
    EXPECT_EQ(CrLfLines(job::OptText(plain, "/out/VOL1", "VOL1").text)[3],
              "B_001,VOL1,B_001.tif,Y,,,2");
}

TEST(LoadFile, ConcordanceHasADocumentALineOfQuotedFields) {
    const job::LoadFileText dat = job::DatText(TwoDocuments());
    ASSERT_EQ(dat.text.substr(0, 3), "\xEF\xBB\xBF");
    const std::vector<std::string> lines = CrLfLines(dat.text.substr(3));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(DatFields(lines[0]), (std::vector<std::string>{"BEGBATES", "ENDBATES", "FILENAME",
                                                            "PAGECOUNT", "SOURCEPATH"}));
    EXPECT_EQ(DatFields(lines[1]), (std::vector<std::string>{"ABC0000001", "ABC0000003", "A.xps",
                                                            "3", "/in/A.xps"}));
    EXPECT_EQ(DatFields(lines[2]), (std::vector<std::string>{"ABC0000004", "ABC0000005", "B.xps",
                                                            "2", "/in/B.xps"}));
}

TEST(LoadFile, ADocumentWhoseFieldsTheFormatCannotHoldIsLeftOutAndNamed) {
    std::vector<LoadDocument> documents = TwoDocuments();
    documents[0].stamps[1] = "Smith, J 2";  // a comma ends an Opticon field
    documents[1].source = "/in/B\xC3\xBE.xps";  // a thorn ends a Concordance field
    const job::LoadFileText opt = job::OptText(documents, "/out/VOL1/", "VOL1");
    ASSERT_EQ(opt.leftOut.size(), 1u);
    EXPECT_NE(opt.leftOut[0].find("/in/A.xps: the image key 'Smith, J 2'"), std::string::npos);
    EXPECT_EQ(CrLfLines(opt.text).size(), 2u);  // B's lines only
    EXPECT_EQ(CrLfLines(opt.text)[0], "ABC0000004,VOL1,B_001.tif,Y,,,2");
    const job::LoadFileText dat = job::DatText(documents);
    ASSERT_EQ(dat.leftOut.size(), 1u);
    EXPECT_NE(dat.leftOut[0].find("B\xC3\xBE.xps"), std::string::npos);
    EXPECT_EQ(CrLfLines(dat.text.substr(3)).size(), 2u);  // the header and A (its comma is fine)
}

TEST(LoadFile, KindsNamesAndWriting) {
    std::vector<job::LoadFileKind> kinds;
    std::string why;
    ASSERT_TRUE(job::ParseLoadFileKinds(" DAT , opt,dat", &kinds, &why));
    EXPECT_EQ(kinds, (std::vector<job::LoadFileKind>{job::LoadFileKind::Opt, job::LoadFileKind::Dat}));
    EXPECT_FALSE(job::ParseLoadFileKinds("opt,lfp", &kinds, &why));
    EXPECT_NE(why.find("'lfp'"), std::string::npos);

    EXPECT_EQ(job::VolumeOf("/x/VOL001/"), "VOL001");
    EXPECT_EQ(job::LoadFilePath("/x/VOL001/", job::LoadFileKind::Opt, ""), "/x/VOL001/VOL001.opt");
    EXPECT_EQ(job::LoadFilePath("/x/VOL001", job::LoadFileKind::Dat, ".shard-2-of-8"),
              "/x/VOL001/VOL001.shard-2-of-8.dat");

    testsupport::ScratchDir scratch;
    const std::string path = scratch.Path() + "/VOL.opt";
    ASSERT_TRUE(job::WriteLoadFile(path, "one\r\n", &why)) << why;
    EXPECT_EQ(testsupport::ReadFile(path), "one\r\n");
    // A folder that is not there: the reason names the file, nothing is left behind.
    EXPECT_FALSE(job::WriteLoadFile(scratch.Path() + "/missing/VOL.opt", "x", &why));
    EXPECT_NE(why.find("missing/VOL.opt could not be written"), std::string::npos) << why;
}

}  // namespace
