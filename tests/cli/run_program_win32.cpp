#include "tests/cli/run_program.h"

#include <windows.h>

#include <string_view>
#include <thread>

#include "generator/win32_util.h"

namespace quorvel::test {
namespace {

// `arg` added to a command line so that CommandLineToArgvW, and the C
// runtime's reading of it, give it back unchanged: quoted where it holds a
// blank or a quote or is empty, a quote escaped with a backslash, and the
// backslashes before a quote doubled.
void AppendArgument(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
        line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// A handle closed on every way out.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept
    {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
        return *this;
    }

    HANDLE Get() const { return handle_; }
    HANDLE* Out() { return &handle_; }
    void Close()
    {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A pipe whose end `childEnd` (0 read, 1 write) the child inherits.
struct Pipe {
    Handle read;
    Handle write;
    explicit Pipe(int childEnd)
    {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(read.Out(), write.Out(), &inherit, 0))
            return;
        SetHandleInformation(childEnd == 0 ? write.Get() : read.Get(), HANDLE_FLAG_INHERIT, 0);
    }
    bool Valid() const { return read.Get() && write.Get(); }
};

void ReadToEnd(HANDLE from, std::string& into)
{
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0)
        into.append(buffer, n);
}

// A child that stops reading ends the input: the write fails.
void WriteAll(HANDLE to, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD n = 0;
        if (!WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n == 0)
            return;
        bytes.remove_prefix(n);
    }
}

Handle OpenInheritable(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return Handle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, const ProgramIo& io)
{
    ProgramResult result;
    Pipe in(0);
    Pipe out(1);
    Pipe err(1);
    if (!in.Valid() || !out.Valid() || !err.Valid())
        return result;
    Handle nullInput;
    if (!io.input)
        nullInput = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    Handle outputFile;
    if (io.stdoutPath)
        outputFile = OpenInheritable(win32::Utf16(io.stdoutPath), GENERIC_WRITE, OPEN_EXISTING);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = io.input ? in.read.Get() : nullInput.Get();
    startup.hStdOutput = io.stdoutPath ? outputFile.Get() : out.write.Get();
    startup.hStdError = err.write.Get();

    const std::wstring application = win32::Utf16(program);
    std::wstring line;
    AppendArgument(line, application);
    for (const std::string& arg : args)
        AppendArgument(line, win32::Utf16(arg));

    // Wine's CreateProcessW now and then fails with ERROR_INTERNAL_ERROR when
    // thousands of processes are started one after another; the child never
    // ran, so starting it again runs it once.
    PROCESS_INFORMATION process{};
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR)
            break;
    }
    // Only the child's copies stay open, so that each pipe ends when it exits.
    in.read.Close();
    out.write.Close();
    err.write.Close();
    nullInput.Close();
    outputFile.Close();
    if (!started)
        return result;
    const Handle child(process.hProcess);
    CloseHandle(process.hThread);

    // All three at once, so that no pipe can fill and stall the child.
    std::thread feeder([&] {
        WriteAll(in.write.Get(), io.input.value_or(std::string()));
        in.write.Close();
    });
    std::thread errors([&] { ReadToEnd(err.read.Get(), result.err); });
    ReadToEnd(out.read.Get(), result.out);
    errors.join();
    feeder.join();

    DWORD code = 0;
    WaitForSingleObject(child.Get(), INFINITE);
    // An exception code (0xC0000005 and the like) is no exit.
    if (GetExitCodeProcess(child.Get(), &code) && code < 0xC0000000u)
        result.code = static_cast<int>(code);
    return result;
}

// The null device takes every write.
const char* FullDevice() { return nullptr; }

std::optional<std::string> PosixTool(const std::string&) { return std::nullopt; }

// The command line is UTF-16 text.
bool ArgumentsAreBytes() { return false; }

}  // namespace quorvel::test
