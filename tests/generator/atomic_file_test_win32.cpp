// The Windows side of generator/atomic_file's tests.
#include <windows.h>

#include <string>

#include "generator/atomic_file.h"
#include "tests/generator/atomic_file_test.h"

namespace quorvel {

namespace test {
const bool kModesCarried = false;
const char* const kNullDevice = "NUL";
}  // namespace test

namespace {

using test::Folder;
using test::Names;

// NUL is a device in every folder: writing it succeeds and leaves no file
// of that name, nor a temporary, in the folder it is named in.
TEST(AtomicFile, TheNullDeviceIsWrittenIntoNotReplaced)
{
    Folder folder;
    EXPECT_EQ(WriteFileAtomically((folder / "NUL").string(), "into nothing"), std::nullopt);
    EXPECT_EQ(WriteFileAtomically("NUL", "into nothing"), std::nullopt);
    EXPECT_EQ(folder.List(), Names{});
}

// A named pipe gets the bytes, as a program reading it expects them.
TEST(AtomicFile, APipeIsWrittenIntoNotReplaced)
{
    const std::string name = "\\\\.\\pipe\\quorvel-atomic-" + std::to_string(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                         0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteFileAtomically(name, "through the pipe"), std::nullopt);
    char got[64] = {};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(pipe, got, sizeof got, &n, nullptr));
    CloseHandle(pipe);
    EXPECT_EQ(std::string(got, n), "through the pipe");
}

}  // namespace
}  // namespace quorvel
