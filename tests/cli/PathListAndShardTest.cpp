// Lists of paths as find writes them, and the split of documents into shards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/DocumentList.h"
#include "cli/PathList.h"
#include "cli/Shard.h"
#include "tests/support/ScratchDir.h"

namespace {

using Strings = std::vector<std::string>;

// The stream is built from the whole std::string, so NUL bytes inside `bytes` reach SplitPathList
// instead of cutting the input short.
Strings Split(const std::string& bytes, bool nullSeparated) {
    std::istringstream in(bytes);
    return cli::SplitPathList(in, nullSeparated);
}

TEST(PathList, LinesOrNulTerminatedEntries) {
    struct Case {
        std::string bytes;
        bool nul;
        Strings paths;
    };
    // The NUL cases pass a length because a literal alone would stop at its first NUL. The 7 of
    // the "end \r" case counts five characters, the written NUL and the literal's own terminator,
    // so the list closes with an empty entry, which must not become a path. The 8 of "last.xps"
    // leaves the terminator out: a last name without its NUL still counts.
    const Case cases[] = {
        {"a.xps\nsub dir/b.xps\n", false, {"a.xps", "sub dir/b.xps"}},
        {"a.xps\n\n\nb.xps", false, {"a.xps", "b.xps"}},  // blank lines; no final newline
        // A Windows list, trailing blanks: dropped at the end, kept inside and in front.
        {" lead.xps\ttab.xps \r\nb.xps\r\n", false, {" lead.xps\ttab.xps", "b.xps"}},
        {"c.xps \t \r\n \r\n", false, {"c.xps"}},
        {std::string("end \r\0", 7), true, {"end \r"}},  // NUL-ended names stay exact
        {"", false, {}},
        {std::string("new\nline.xps\0b.xps\0\0", 21), true, {"new\nline.xps", "b.xps"}},
        {std::string("last.xps", 8), true, {"last.xps"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.bytes, c.nul), c.paths) << c.bytes;
    }
}

TEST(PathList, FileAndMissingFile) {
    const testsupport::ScratchDir scratch;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before ReadPathList opens it.
    std::ofstream(scratch.File("list")) << "x.xps\ny.xps\n";
    const cli::PathList list = cli::ReadPathList(scratch.File("list"), false);
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.paths, (Strings{"x.xps", "y.xps"}));

    // The message is compared whole, path and system error text included, so any change of wording
    // fails here.
    const cli::PathList missing = cli::ReadPathList(scratch.File("none"), false);
    EXPECT_EQ(missing.error, "cannot read the list of paths " + scratch.File("none") +
                                 ": No such file or directory");
}

// An empty key runs no byte step and returns the starting value itself. The last check spells out
// two steps, each an exclusive or followed by a multiplication modulo 2^64; a signed char would
// widen 0xC3 to 0xFFFFFFFFFFFFFFC3 and change the upper bits too.
TEST(Shard, HashIsSixtyFourBitFnv1a) {
    // Published FNV-1a test values; the manual promises this exact function.
    EXPECT_EQ(cli::ShardHash(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(cli::ShardHash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(cli::ShardHash("foobar"), 0x85944171f73967e8ull);
    // Bytes above 0x7F count as unsigned (UTF-8 names).
    EXPECT_EQ(cli::ShardHash("\xC3\xA9"),
              (((0xcbf29ce484222325ull ^ 0xC3) * 1099511628211ull) ^ 0xA9) * 1099511628211ull);
}

TEST(Shard, EveryDocumentFallsInExactlyOneShardAndTheyAreEven) {
    Strings keys;
    for (int i = 0; i < 3000; ++i) {
        keys.push_back("scan-" + std::to_string(i) + ".xps");
    }
    for (const uint64_t count : {1u, 2u, 3u, 7u, 16u}) {
        std::vector<int> sizes(count, 0);
        for (const std::string& key : keys) {
            int owners = 0;
            // Every index is tried instead of stopping at the first match, so a key claimed by two
            // shards is caught as surely as one claimed by none.
            for (uint64_t index = 0; index < count; ++index) {
                if (cli::InShard(key, cli::Shard{index, count})) {
                    ++owners;
                    ++sizes[index];
                }
            }
            ASSERT_EQ(owners, 1) << key << " in " << count << " shards";
        }
        // With 16 shards the even share is 3000 / 16 = 187.5, so each size must lie between 150
        // and 225.
        const double even = double(keys.size()) / double(count);
        for (const int size : sizes) {
            EXPECT_NEAR(size, even, even * 0.2) << count << " shards";
        }
    }
}

// Two machines mounting the same share at different places agree on every document's shard.
TEST(Shard, FolderMembersAreKeyedByTheirNameWithinTheFolder) {
    const testsupport::ScratchDir scratch;
    std::filesystem::create_directories(scratch.File("share/in"));
    for (const char* name : {"a.xps", "b.oxps", "c.XPS", "d.xps", "e.xps", "f.xps", "skip.txt"}) {
        std::ofstream(scratch.File(std::string("share/in/") + name)) << "x";
    }
    std::ofstream(scratch.File("share/g.xps")) << "x";
    // A relative name is resolved against the second argument, so "in" here and the full path
    // below reach the same folder.
    const cli::DocumentList relative = cli::CollectDocuments({"in"}, scratch.File("share"));
    const cli::DocumentList absolute =
        cli::CollectDocuments({scratch.File("share/in/"), "g.xps"}, scratch.File("share"));
    EXPECT_EQ(relative.keys, (Strings{"a.xps", "b.oxps", "c.XPS", "d.xps", "e.xps", "f.xps"}));
    EXPECT_EQ(relative.shown[0], "in/a.xps");
    Strings absoluteKeys = absolute.keys;
    EXPECT_EQ(absoluteKeys.back(), "g.xps") << "a document named directly: the path as given";
    absoluteKeys.pop_back();
    EXPECT_EQ(absoluteKeys, relative.keys);

    // KeepShard keeps paths, names shown and keys together, in order.
    std::set<std::string> seen;
    // KeepShard cuts the list down in place, so each shard starts from a fresh copy. A failed
    // insert would show a document in two shards, and the final count one that fell in none.
    for (uint64_t index = 0; index < 3; ++index) {
        cli::DocumentList part = relative;
        cli::KeepShard(part, cli::Shard{index, 3});
        ASSERT_EQ(part.paths.size(), part.keys.size());
        ASSERT_EQ(part.shown.size(), part.keys.size());
        for (size_t i = 0; i < part.keys.size(); ++i) {
            EXPECT_EQ(part.paths[i], scratch.File("share/in/") + part.keys[i]);
            EXPECT_EQ(part.shown[i], "in/" + part.keys[i]);
            EXPECT_TRUE(cli::InShard(part.keys[i], cli::Shard{index, 3}));
            EXPECT_TRUE(seen.insert(part.keys[i]).second);
            if (i > 0) {
                EXPECT_LT(part.keys[i - 1], part.keys[i]);
            }
        }
    }
    EXPECT_EQ(seen.size(), relative.keys.size());
}

// Descending a tree, a document's key is its path within the folder given, whatever path named
// the folder, so machines that mount an archive at different places split it alike and their
// mirrored outputs never meet.
TEST(Shard, TreeMembersAreKeyedByTheirPathWithinTheFolderGiven) {
    const testsupport::ScratchDir scratch;
    for (const char* name : {"m/2024/01/a.xps", "m/2024/02/a.xps", "m/b.xps", "m/.hidden/c.xps"}) {
        std::filesystem::create_directories(
            std::filesystem::path(scratch.File(name)).parent_path());
        std::ofstream(scratch.File(name)) << "x";
    }
    // The first link points back at its own ancestor, so a walk that followed it every time would
    // not end; the second gives the same tree another name from outside.
    std::filesystem::create_directory_symlink(scratch.File("m"), scratch.File("m/2024/loop"));
    std::filesystem::create_directory_symlink(scratch.File("m"), scratch.File("elsewhere"));
    const cli::DocumentList here = cli::CollectDocuments({"m"}, scratch.Path(), true);
    const cli::DocumentList there =
        cli::CollectDocuments({scratch.File("elsewhere")}, "/", true);
    EXPECT_EQ(here.keys, (Strings{"2024/01/a.xps", "2024/02/a.xps", "b.xps"}))
        << "hidden folders are passed over, a link back up the tree is not followed again";
    // Each entry is the key without its file name, closing slash kept, and is empty for a document
    // directly in the folder given.
    EXPECT_EQ(here.subFolders, (Strings{"2024/01/", "2024/02/", ""}));
    EXPECT_EQ(there.keys, here.keys);
    EXPECT_EQ(here.refusals, (Strings{"", "", ""}));
    // Without the third argument the walk stays in the top folder, which leaves b.xps alone.
    EXPECT_EQ(cli::CollectDocuments({"m"}, scratch.Path()).keys, Strings{"b.xps"});
}

}  // namespace
