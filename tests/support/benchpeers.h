#pragma once
// Where the benchmarks find their peers: Debian's Open3D lives in the system interpreter, which
// need not be the first python3 on PATH, and FreeCAD runs its scripts through freecadcmd. A peer
// that is absent is skipped by the benchmark that wants it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchpeers
{
// The interpreter that imports open3d, or null.
inline const char* Open3DPython()
{
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(python) + " -c 'import open3d' > /dev/null 2>&1").c_str()) == 0)
            return python;
    return nullptr;
}

inline bool HasFreeCAD() { return std::system("command -v freecadcmd > /dev/null 2>&1") == 0; }

// Runs a peer's command whose standard output goes to the log and whose first line there reads
// "seconds: S"; S, or -1 when the command or its log fails.
inline double RunTimedPeer(const std::string& command, const std::string& log)
{
    double seconds = -1;
    if (std::system((command + " > " + log).c_str()) == 0)
        if (std::FILE* f = std::fopen(log.c_str(), "r"))
        {
            if (std::fscanf(f, "seconds: %lf", &seconds) != 1)
                seconds = -1;
            std::fclose(f);
        }
    return seconds;
}
} // namespace benchpeers
