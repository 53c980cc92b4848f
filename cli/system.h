// What quorvel-gen needs of the system it runs on, one file per system
// (system_posix.cpp, system_win32.cpp): its arguments in UTF-8, standard
// streams that pass bytes unchanged, and files opened by UTF-8 names.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::cli {

// The arguments after the program's name, in UTF-8 where the system gives
// them in UTF-16.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

// Standard input, output and error read and written as bytes: no line end
// rewritten either way.
void UseBinaryStandardStreams();

// The file named `path` (UTF-8) opened for reading bytes; null, with errno
// set, where it cannot be.
std::FILE* OpenForReading(const std::string& path);

}  // namespace quorvel::cli
