// zyldor: the command line through which a user of this machine drives the product.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int PrintHelp(std::FILE* out)
{
    std::fprintf(out,
                 "usage: zyldor [--version] [--help] COMMAND [ARGS]\n"
                 "\n"
                 "commands:\n"
                 "  demo    run the main job on the bundled sample scan\n");
    return 0;
}

int RunDemo()
{
    std::printf("version: %s\n", ZYLDOR_VERSION);
    std::printf("holds: geometry core\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(stderr);
        return 1;
    }
    const std::string command = argv[1];
    if (command == "--version") {
        std::printf("zyldor %s\n", ZYLDOR_VERSION);
        return 0;
    }
    if (command == "--help" || command == "-h")
        return PrintHelp(stdout);
    if (command == "demo")
        return RunDemo();
    std::fprintf(stderr, "zyldor: unknown command '%s'\n", command.c_str());
    PrintHelp(stderr);
    return 1;
}
