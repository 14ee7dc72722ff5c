/*
 * Runs a command so that a standard exception ends as one line on stderr and exit status 1, and
 * prints file errors in the same style.
 */
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "tools/cli/command.h"

void PrintFileError(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "zyldor: %s: %s\n", path.c_str(), reason.c_str());
}

int RunGuarded(const char* name, int (*run)(int argc, char** argv), int argc, char** argv)
{
    // bad_alloc derives from std::exception, so its handler has to come first to be reached.
    try
    {
        return run(argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf(stderr, "zyldor: %s: out of memory\n", name);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "zyldor: %s: %s\n", name, error.what());
    }
    return 1;
}
