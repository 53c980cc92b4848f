// The POSIX side of generator/atomic_file's tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <variant>

#include "generator/atomic_file.h"
#include "tests/generator/atomic_file_test.h"

namespace quorvel {

namespace test {
const bool kModesCarried = true;
const char* const kNullDevice = "/dev/null";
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

// A named pipe is no file to read whole: it is refused at once, not after
// some other program has opened it for writing (the window would hang until
// then). Should the read wait all the same, a writer is let in after a
// minute, so that the test ends with the failure rather than hanging.
TEST(AtomicFile, ReadingANamedPipeDoesNotWaitForAWriter)
{
    Folder folder;
    const fs::path fifo = folder / "firmware.c";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&fifo] { return ReadWholeFile(fifo.string()); });
    if (reading.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
        ADD_FAILURE() << "the read waited for a writer";
    }
    const auto read = reading.get();
    const FileFailure* failure = std::get_if<FileFailure>(&read);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->step, FileStep::Read);
    EXPECT_EQ(failure->error, EINVAL);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace quorvel
