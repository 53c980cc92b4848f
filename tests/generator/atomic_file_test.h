// What the tests of generator/atomic_file share on every platform, and what
// differs between them (atomic_file_test_posix.cpp, atomic_file_test_win32.cpp).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <ostream>
#include <random>
#include <string>

#include "generator/atomic_file.h"
#include "tests/support/rows.h"

namespace quorvel {

inline void PrintTo(const FileFailure& failure, std::ostream* os) { *os << Describe(failure); }

namespace test {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Whether a replaced file keeps its permission bits here (not on Windows,
// where the file system keeps them its own way).
extern const bool kModesCarried;

// A device that is there on every machine: "/dev/null", "NUL".
extern const char* const kNullDevice;

inline const std::string kOld = "old bytes, kept\r\n";
inline const std::string kNew(100000, 'n');

inline std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A fresh folder of the test's own.
class Folder {
public:
    Folder()
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // A name of this run's own: what another run or another user left is not in the way.
        path_ = fs::path(testing::TempDir()) /
                ("quorvel-atomic-" + TestNameOf(std::string(info->test_suite_name()) + " " + info->name()) + "-" +
                 std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path operator/(const std::string& name) const { return path_ / name; }
    Names List() const
    {
        Names names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    fs::path path_;
};


}  // namespace test
}  // namespace quorvel
