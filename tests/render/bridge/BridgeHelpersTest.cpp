// Page-name ordering and template escaping used by the bridge (its folder creation is
// common::CreateFolders, tested with the other path helpers).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/bridge/FolderPath.h"

namespace {

TEST(NaturalLess, OrdersPageNumbersByValue) {
    std::vector<std::string> names = {"R_1000.bmp", "R_002.bmp",   "R_999.bmp", "Aaa.txt",
                                      "R_001.bmp",  "R_10000.bmp", "R_.bmp",    "r_001.bmp"};
    std::sort(names.begin(), names.end(), render::bridge::NaturalLess);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Aaa.txt", "R_.bmp", "R_001.bmp", "R_002.bmp", "R_999.bmp",
                                        "R_1000.bmp", "R_10000.bmp", "r_001.bmp"}));
    EXPECT_FALSE(render::bridge::NaturalLess("a", "a"));
    EXPECT_NE(render::bridge::NaturalLess("p_01", "p_1"),
              render::bridge::NaturalLess("p_1", "p_01"));
}

TEST(EscapePercent, DoublesEveryPercentSign) {
    EXPECT_EQ(render::bridge::EscapePercent("/t/50%/a%d%%"), "/t/50%%/a%%d%%%%");
    EXPECT_EQ(render::bridge::EscapePercent("plain"), "plain");
}

}  // namespace
