// zyldor_host: the subcommands of zyldor that drive the host stand-in; zyldor starts it for them
// with its own command line.
#include <cstdio>
#include <string>

#include "polylines/meshobjectpickers.h"
#include "tools/cli/command.h"

int main(int argc, char** argv)
{
    InstallMeshObjectPickers();
    const std::string name = argc >= 2 ? argv[1] : "";
    if (name == "run")
        return RunGuarded("run", RunScript, argc - 2, argv + 2);
    if (name == "demo")
        return RunGuarded("demo", RunDemo, argc - 2, argv + 2);
    std::fprintf(stderr, "usage: zyldor_host run SCRIPT | demo (through zyldor)\n");
    return 1;
}
