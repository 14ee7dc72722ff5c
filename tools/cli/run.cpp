// zyldor run SCRIPT: a session in the host stand-in driven by a script, one action per line (the
// language is in the README). Each action prints "key: value" lines; the first failure stops the
// run with "zyldor: SCRIPT: line N: reason" and exit status 1. What the progress displays show
// goes to standard error as "progress: ..." lines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/host/script/chostsession.h"
#include "tools/cli/command.h"

int RunScript(int argc, char** argv)
{
    if (argc != 1)
    {
        std::fprintf(stderr, "usage: zyldor run SCRIPT\n");
        return 1;
    }
    const std::string path = argv[0];
    std::error_code failed;
    if (std::filesystem::is_directory(path, failed))
    {
        PrintFileError(path, "is a directory");
        return 1;
    }
    errno = 0;
    std::ifstream script(path);
    if (!script)
    {
        // The system's reason: no such file, no permission, ...
        const int reason = errno;
        PrintFileError(path, std::string("cannot open the script") +
                                 (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()));
        return 1;
    }
    std::string error;
    bool ok = false;
    {
        cHostSession session(std::cout, std::filesystem::absolute(path).parent_path(), &std::cerr);
        ok = session.Run(script, error);
    }
    std::cout.flush();
    if (!ok)
    {
        PrintFileError(path, error);
        return 1;
    }
    return 0;
}
