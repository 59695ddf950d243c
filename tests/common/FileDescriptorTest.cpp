/*
 * Checks that an owning descriptor closes its file when its scope ends, and that one holding -1
 * leaves other descriptors alone.
 */
#include "common/FileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

bool IsOpen(int fd) {
    // F_GETFD fails on a closed number.
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(FileDescriptor, ClosesWhatItOwnsAndNothingElse) {
    int fd = -1;
    {
        const common::FileDescriptor owned(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        fd = owned.get();
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_FALSE(IsOpen(fd));
    { const common::FileDescriptor none(-1); }  // owns nothing, closes nothing
    EXPECT_TRUE(IsOpen(STDERR_FILENO));
}

}  // namespace
