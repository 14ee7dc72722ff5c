// zyldor: the command line through which a user of this machine drives the product.
#include <cstdio>
#include <string>

#include "tools/cli/command.h"
#include "tools/cli/fileformats.h"

namespace
{

// One row per subcommand: PrintHelp prints its texts and main finds it by name. A row with a null
// run and continuesInHost false would do nothing and return 0.
struct stCommand
{
    const char* name;
    const char* arguments;
    const char* summary;
    // What runs here; null for a subcommand that runs in the host program alone.
    int (*run)(int argc, char** argv);
    // After a run here that succeeded, the host program takes the same command line.
    bool continuesInHost = false;
};

// Help lists the rows in this order, and main takes the first whose name matches. A row that
// leaves out the last field keeps continuesInHost false.
const stCommand kCommands[] = {
    {"info", "[--points] FILE...", "import each file and print what it holds", RunInfo},
    {"convert", "IN OUT [--ascii] [--points]", "import IN and write OUT by its extension", RunConvert},
    {"render", "FILE --png OUT [--size WxH] [--view iso|front|top|right]", "draw FILE into a PNG image", RunRender},
    {"fit", "FILE --shape plane|sphere|cylinder|cone|freeform --box X0 Y0 Z0 X1 Y1 Z1",
     "fit a shape to the scan's vertices inside the box", RunFit},
    {"compare", "SCAN REFERENCE [--png OUT] [--tolerance T]", "measure the scan's deviation from a reference mesh",
     RunCompare},
    {"align", "SCAN REFERENCE OUT [--search-distance D]", "best fit the scan to a reference mesh and write it aligned",
     RunAlign},
    {"run", "SCRIPT", "run a scripted session in the host stand-in", nullptr, true},
    {"simplify", "IN OUT --triangles N | --ratio R [--scale S]",
     "reduce the scan's mesh to a number of triangles and write it", RunSimplify},
    {"autosurface", "SCAN OUT.zdt --remesher PROGRAM [--quad] [--faces N] [--time-limit S]",
     "make a freeform cage of the scan through an external quad remesher", RunAutoSurface},
    {"demo", "", "run the main job on the bundled sample scan", RunDemo, true},
};

// The caller picks the stream: stdout when help was asked for, stderr after a usage error. The 0
// suits only the first case, so main ignores it in the other and returns 1.
int PrintHelp(std::FILE* out)
{
    std::fprintf(out, "usage: zyldor [--version] [--help] COMMAND [ARGS]\n\ncommands:\n");
    for (const stCommand& command : kCommands)
    {
        const std::string call = std::string(command.name) + " " + command.arguments;
        // The width pads but does not cut: "info [--points] FILE..." has 23 characters and gets 3
        // spaces, while a longer call pushes its summary to the right.
        std::fprintf(out, "  %-26s %s\n", call.c_str(), command.summary);
    }
    std::fprintf(out, "\nfile types:\n");
    // The dot and the 25-wide field fill the same 26 columns as the commands above.
    for (const stFileFormat& format : GetFileFormats())
        std::fprintf(out, "  .%-25s %s (%s)\n", format.extension, format.description,
                     format.import && format.write ? "read, write"
                     : format.import               ? "read"
                                                   : "write");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        PrintHelp(stderr);
        return 1;
    }
    const std::string name = argv[1];
    if (name == "--version")
    {
        std::printf("zyldor %s\n", ZYLDOR_VERSION);
        return 0;
    }
    if (name == "--help" || name == "-h")
        return PrintHelp(stdout);
    for (const stCommand& command : kCommands)
        if (name == command.name)
        {
            // The program and subcommand names are dropped: with "zyldor info a b", argc 4 becomes
            // 2 and argv + 2 starts at "a".
            const int status = command.run ? RunGuarded(command.name, command.run, argc - 2, argv + 2) : 0;
            // The full command line is passed on because the host program reads the subcommand
            // from argv[1] again. A failed run stops here with its own status.
            return status == 0 && command.continuesInHost ? RunInHostProgram(argc, argv) : status;
        }
    std::fprintf(stderr, "zyldor: unknown command '%s'\n", name.c_str());
    PrintHelp(stderr);
    return 1;
}
