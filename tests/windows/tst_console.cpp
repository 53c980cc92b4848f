// What a console shows of quorvel-gen: its Chinese as text, whether it
// writes UTF-8 or GBK, and not as its bytes read in the console's code page.
// It needs a console of its own, which wine gives a program only on a
// display: ctest runs it on a virtual X server. On that display too, what
// quorvel.exe says without a console or a redirected stream, as Explorer
// starts it: a message box.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "generator/win32_util.h"

namespace quorvel {
namespace {

// The text a console shows after quorvel-gen ran on it with `arguments`,
// its lines without their trailing blanks. The console reads bytes in code
// page 437, as an English Windows does.
std::wstring ShownOnAConsole(const std::wstring& arguments)
{
    // A console of the test's own, made once: the one it may have been
    // started with can be one that holds no screen buffer (wine's for a pipe).
    static const DWORD consoleError = [] {
        FreeConsole();
        if (!AllocConsole())
            return GetLastError();
        SetConsoleOutputCP(437);
        return DWORD{0};
    }();
    if (consoleError != 0)
        return L"(no console: error " + std::to_wstring(consoleError) + L")";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    &inherited, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return L"(no console screen buffer: error " + std::to_wstring(GetLastError()) + L")";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    std::wstring command = L"\"" + win32::Utf16(QUORVEL_GEN_PATH) + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(screen);
        return L"(quorvel-gen did not start)";
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    std::wstring shown;
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), {0, row}, &read))
            return L"(the console cannot be read: error " + std::to_wstring(GetLastError()) + L")";
        std::wstring text = line.substr(0, read);
        text.erase(text.find_last_not_of(L' ') + 1);
        shown += text + L'\n';
    }
    CloseHandle(screen);
    return shown;
}

// A console shows the Chinese of quorvel-gen's UTF-8, of its GBK and of
// its messages on standard error as the text it is, not as the bytes read
// in the console's code page.
TEST(Console, ShowsQuorvelGensTextAsText)
{
    const std::wstring clock = L"//PLL\u65F6\u949F\u4E3A:20.48MHz;CPU\u65F6\u949F\u4E3A:Fosc/8;\u81EA\u52A8\u5F31\u632F";
    const struct {
        const wchar_t* arguments;
        std::wstring expected;
    } rows[] = {
        {L"clock --pll 1", clock},
        {L"--gbk clock --pll 1", clock},
        {L"reload --source 4096Hz --freq 0.05", L"quorvel-gen: \u9700\u8981\u9891\u7387\u592A\u4F4E"},  // 需要频率太低
    };
    for (const auto& row : rows) {
        const std::wstring shown = ShownOnAConsole(row.arguments);
        EXPECT_NE(shown.find(row.expected), std::wstring::npos) << win32::Utf8(row.arguments) << " shows:\n"
                                                                << win32::Utf8(shown.c_str());
    }
}

// The text of the first message box the process `id` shows, which is then
// closed; what happened instead when the process ends without one.
std::wstring TextOfItsBox(DWORD id, HANDLE process)
{
    struct Search {
        DWORD id;
        HWND box;
    };
    for (;;) {
        Search search{id, nullptr};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* wanted = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (owner != wanted->id || std::wstring(name) != L"#32770" || !IsWindowVisible(window))
                    return TRUE;
                wanted->box = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.box) {
            wchar_t text[2048] = {};
            GetDlgItemTextW(search.box, 0xFFFF, text, 2048);  // a message box's text
            PostMessageW(search.box, WM_COMMAND, IDOK, 0);
            return text;
        }
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0)
            return L"(it ended without a box)";
    }
}

// Started without standard streams, quorvel.exe shows its help, or why it
// opens no window, in a box, and ends with the status it would have.
TEST(Console, QuorvelWithoutStreamsSaysItInABox)
{
    if (std::string(QUORVEL_PATH).empty())
        GTEST_SKIP() << "built without the window";
    const struct {
        const wchar_t* arguments;
        const wchar_t* shown;
        DWORD status;
    } rows[] = {
        {L"a.c b.c", L"quorvel: one file at a time, not 2: a.c, b.c", 2},
        {L"--help", L"Usage: quorvel [OPTION]", 0},
    };
    for (const auto& row : rows) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;  // and none of them
        std::wstring command = L"\"" + win32::Utf16(QUORVEL_PATH) + L"\" " + row.arguments;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            << "quorvel.exe did not start";
        const std::wstring text = TextOfItsBox(process.dwProcessId, process.hProcess);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_NE(text.find(row.shown), std::wstring::npos) << win32::Utf8(row.arguments) << " shows: "
                                                            << win32::Utf8(text.c_str());
        EXPECT_EQ(status, row.status) << win32::Utf8(row.arguments);
    }
}

}  // namespace
}  // namespace quorvel
