// Writes the built-in reg061.h, byte for byte as it is saved, to the path given.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "header/header_lines.h"

// Returns 2 for wrong usage, 1 when the file cannot be written and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_reg061 <path of reg061.h>\n");
        return 2;
    }
    try {
        const std::filesystem::path path = argv[1];
        // A bare file name has an empty parent path and needs no directory.
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        const std::string& bytes = quorvel::BuiltInHeaderLines().gbk;
        // Binary mode keeps Windows from turning each "\r\n" into "\r\r\n".
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing first flushes the buffer, so the check below sees late write errors as well as a
        // failed open.
        file.close();
        if (!file) {
            std::fprintf(stderr, "write_reg061: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_reg061: %s\n", e.what());
        return 1;
    }
    return 0;
}
