// zyldor_host: the subcommands of zyldor that drive the host stand-in (run, and demo after zyldor
// has printed the sample's summary); zyldor starts it for them with its own command line. It holds
// the host and the shared platform only: the engine a session uses is the add-in module's own.
#include <cstdio>
#include <string>

#include "tools/cli/command.h"

int main(int argc, char** argv)
{
    const std::string name = argc >= 2 ? argv[1] : "";
    if (name == "run")
        return RunGuarded("run", RunScript, argc - 2, argv + 2);
    if (name == "demo")
        return RunGuarded("demo", RunDemoHostRoad, argc - 2, argv + 2);
    std::fprintf(stderr, "usage: zyldor_host run SCRIPT | demo (through zyldor)\n");
    return 1;
}
