// What Windows reads from the executables themselves: the subsystem (a
// console program, or a window that opens no console), the version resource
// Explorer shows, and the icon.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "generator/win32_util.h"
#include "generator/version.h"
#include "tests/support/rows.h"

namespace quorvel {
namespace {

using test::RowName;

struct ExecutableRow {
    const char* name;
    const char* path;
    WORD subsystem;
    const char* description;
    int iconSizes;  // renderings in its icon; 0: no icon
    friend void PrintTo(const ExecutableRow& row, std::ostream* os) { *os << row.name; }
};

// The Subsystem field of the file's PE header; 0 when it is no PE file.
WORD Subsystem(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    file.read(reinterpret_cast<char*>(&dos), sizeof dos);
    if (!file || dos.e_magic != IMAGE_DOS_SIGNATURE)
        return 0;
    IMAGE_NT_HEADERS64 nt{};
    file.seekg(dos.e_lfanew);
    file.read(reinterpret_cast<char*>(&nt), sizeof nt);
    if (!file || nt.Signature != IMAGE_NT_SIGNATURE)
        return 0;
    return nt.OptionalHeader.Subsystem;
}

// A string of the version resource's block for US English, UTF-16.
std::string VersionString(const char* path, const char* key)
{
    const std::wstring file = win32::Utf16(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return "(no version resource)";
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return "(unreadable version resource)";
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + win32::Utf16(key);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "(no " + std::string(key) + ")";
    return win32::Utf8(value);
}

// How many renderings the file's first icon group holds.
int IconSizes(const char* path)
{
    const HMODULE module = LoadLibraryExW(win32::Utf16(path).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return -1;
    HRSRC found = nullptr;
    EnumResourceNamesW(
        module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */,
        [](HMODULE of, LPCWSTR type, LPWSTR name, LONG_PTR param) -> BOOL {
            *reinterpret_cast<HRSRC*>(param) = FindResourceW(of, name, type);
            return FALSE;  // the first one
        },
        reinterpret_cast<LONG_PTR>(&found));
    int sizes = 0;
    if (found) {
        // GRPICONDIR: reserved, type, then the count of its entries.
        const auto* group = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
        sizes = group ? group[2] : -1;
    }
    FreeLibrary(module);
    return sizes;
}

class Executable : public testing::TestWithParam<ExecutableRow> {};

TEST_P(Executable, SubsystemVersionAndIcon)
{
    const ExecutableRow& row = GetParam();
    if (*row.path == '\0')
        GTEST_SKIP() << "built without the window";
    EXPECT_EQ(Subsystem(row.path), row.subsystem);
    EXPECT_EQ(VersionString(row.path, "FileVersion"), kVersion);
    EXPECT_EQ(VersionString(row.path, "ProductVersion"), kVersion);
    EXPECT_EQ(VersionString(row.path, "ProductName"), "Quorvel");
    EXPECT_EQ(VersionString(row.path, "FileDescription"), row.description);
    EXPECT_EQ(VersionString(row.path, "OriginalFilename"), std::string(row.name) + ".exe");
    EXPECT_EQ(IconSizes(row.path), row.iconSizes);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Executable,
    testing::Values(
        ExecutableRow{"quorvel", QUORVEL_PATH, IMAGE_SUBSYSTEM_WINDOWS_GUI, QUORVEL_DESCRIPTION, 7},
        ExecutableRow{"quorvel-gen", QUORVEL_GEN_PATH, IMAGE_SUBSYSTEM_WINDOWS_CUI,
                      QUORVEL_DESCRIPTION ": the command line", 0}),
    RowName{});

}  // namespace
}  // namespace quorvel
