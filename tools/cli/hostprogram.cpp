/*
 * Finds the running executable's folder through /proc/self/exe and builds on it the path of the
 * sample folder and of the host program. Starting the host replaces this process, so control comes
 * back only when that fails.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "tools/cli/command.h"

std::filesystem::path ProgramFolder(std::error_code& error)
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

std::filesystem::path SampleFolder()
{
    std::error_code error;
    const std::filesystem::path folder = ProgramFolder(error);
    // Without a known program folder the samples are looked for under the working folder.
    return (error ? std::filesystem::path(".") : folder) / "sample";
}

int RunInHostProgram(int argc, char** argv)
{
    // The path is this program's own folder's, never one taken from the user or the working folder.
    std::error_code error;
    const std::filesystem::path folder = ProgramFolder(error);
    if (error)
    {
        std::fprintf(stderr, "zyldor: cannot find the host program: %s\n", error.message().c_str());
        return 1;
    }
    const std::string host = (folder / "zyldor_host").string();
    // execv needs an array ended by a null pointer. Slot 0 is overwritten with the host's path, so
    // argc must be at least 1; the other arguments pass through unchanged.
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(host.c_str());
    arguments.push_back(nullptr);
    // Output still in the stdio buffers would be lost when execv replaces the process.
    std::fflush(nullptr);
    execv(host.c_str(), arguments.data());
    PrintFileError(host, std::string("cannot start the host program: ") + std::strerror(errno));
    return 1;
}
