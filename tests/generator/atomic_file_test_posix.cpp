// The POSIX side of generator/atomic_file's tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "generator/atomic_file.h"
#include "tests/generator/atomic_file_test.h"

namespace quorvel {

namespace test {
const bool kModesCarried = true;
}  // namespace test

namespace {

using test::Folder;
using test::Names;
namespace fs = std::filesystem;

// A pipe or a device (`-o /dev/stdout`) is written into: a file renamed over
// it would take its place in the folder (as root, in /dev).
TEST(AtomicFile, APipeIsWrittenIntoNotReplaced)
{
    Folder folder;
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end first, so that the writer's open does not wait.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(WriteFileAtomically(fifo.string(), "through the pipe"), std::nullopt);
    EXPECT_TRUE(fs::is_fifo(fifo));
    char got[64] = {};
    const ssize_t n = ::read(reader, got, sizeof got);
    ::close(reader);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
    EXPECT_EQ(folder.List(), Names{"pipe"});
}

}  // namespace
}  // namespace quorvel
