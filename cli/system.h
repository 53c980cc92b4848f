// What quorvel-gen needs of the system it runs on, one file per system
// (system_posix.cpp, system_win32.cpp): its arguments in UTF-8, standard
// streams that pass bytes unchanged, and files opened by UTF-8 names.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

// The arguments after the program's name, in UTF-8 where the system gives
// them in UTF-16.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Standard input, output and error read and written as bytes: no line end
// rewritten either way.
void UseBinaryStandardStreams();

// Writes `bytes` (UTF-8, or GBK: quorvel-gen writes nothing else) to
// standard output or error and flushes it; false where not all of it
// arrived, errno set. A Windows console is given the text as UTF-16: in
// whatever code page it reads bytes, the Chinese would come out garbled.
bool WriteStandardStream(std::FILE* stream, std::string_view bytes);

// The file named `path` (UTF-8) opened for reading bytes; null, with errno
// set, where it cannot be.
std::FILE* OpenForReading(const std::string& path);

}  // namespace quorvel::cli
