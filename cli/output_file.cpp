#include "cli/output_file_steps.h"

#include <cerrno>
#include <cstring>

namespace quorvel::cli {
namespace {

std::optional<WriteStep> g_failingStep;
int g_failingError = 0;

}  // namespace

bool Injected(WriteStep step)
{
    if (g_failingStep != step)
        return false;
    errno = g_failingError;
    return true;
}

std::string Reason() { return std::strerror(errno); }

void FailWriteStepForTesting(std::optional<WriteStep> step, int error)
{
    g_failingStep = step;
    g_failingError = error;
}

}  // namespace quorvel::cli
