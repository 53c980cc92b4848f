#include "generator/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <random>

#include "generator/atomic_file_steps.h"

namespace quorvel {

std::string SystemReason(int error) { return std::strerror(error); }

std::string Describe(const FileFailure& failure)
{
    const std::string reason = ": " + SystemReason(failure.error);
    switch (failure.step) {
    case FileStep::Read:
        return "cannot read " + failure.path + reason;
    case FileStep::Create:
        return "cannot create a file beside " + failure.path + reason;
    case FileStep::Mode:
        return "cannot set the permissions of the new " + failure.path + reason;
    case FileStep::Write:
    case FileStep::Sync:
        return "cannot write the new " + failure.path + reason;
    case FileStep::Changed:
        return failure.path + " changed on disk since it was read; it is left as it is now";
    case FileStep::Backup:
        return "cannot keep the old file as " + failure.path + reason;
    case FileStep::Replace:
        return "cannot replace " + failure.path + reason;
    }
    return failure.path + reason;
}

namespace atomic_file {

namespace {
constexpr std::string_view kMarker = ".quorvel-";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
}  // namespace

std::string TemporaryPrefix(std::string_view name) { return '.' + std::string(name) + std::string(kMarker); }

std::string RandomName(std::string_view prefix)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    std::string name(prefix);
    for (std::size_t i = 0; i < kRandomLength; ++i)
        name += kLetters[letter(random)];
    return name;
}

bool IsTemporaryOf(std::string_view candidate, std::string_view prefix)
{
    return candidate.size() == prefix.size() + kRandomLength && candidate.starts_with(prefix) &&
           candidate.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

bool Injected(const WriteSeam& seam, FileStep step)
{
    if (!seam.fail)
        return false;
    const int error = seam.fail(step);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

}  // namespace atomic_file
}  // namespace quorvel
