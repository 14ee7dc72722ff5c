// The host road of zyldor demo, in zyldor_host: the add-in loaded into the host stand-in, a new
// part, the sample brought in by the add-in's Import command (Millimetres, centred, Z up kept), the
// part saved and opened again, and its view drawn into a PNG.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/host/script/chostsession.h"
#include "tools/cli/command.h"

namespace
{

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// False with the reason when one of its steps fails.
bool RunHostRoad(const std::filesystem::path& sample, std::string& error)
{
    const std::filesystem::path folder = sample.parent_path();
    const std::filesystem::path part = folder / "part-demo.SLDPRT";
    std::istringstream script("register " + Quoted(ZYLDOR_ADDIN_MODULE) +
                              "\n"
                              "load-addin ZDForSW.SwAddin\n"
                              "new part\n"
                              "answer-file " +
                              Quoted(sample) +
                              "\n"
                              "answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=on "
                              "\"Map Z to Y Axis\"=off\n"
                              "click Import\n"
                              "save " +
                              Quoted(part) +
                              "\n"
                              "close\n"
                              "open " +
                              Quoted(part) +
                              "\ntree\n"
                              // The host keeps no view with the part: the reopened part is shown as
                              // a user would look at it.
                              "view isometric\n"
                              "view zoom-to-fit\n");
    cHostSession session(std::cout, folder);
    if (!session.Run(script, error))
        return false;
    // The drawing needs an OpenGL context; without one the demo still stands on its import.
    const std::filesystem::path image = folder / "part-iso.png";
    std::string drawError;
    if (!session.RunAction("write-image " + Quoted(image), drawError))
        std::cout << "image: none (" << drawError << ")\n";
    return true;
}

} // namespace

int RunDemoHostRoad(int argc, char**)
{
    if (argc != 0)
    {
        std::fprintf(stderr, "usage: zyldor demo\n");
        return 1;
    }
    const std::filesystem::path sample = SampleFolder() / "part.stl";
    std::string error;
    const bool ok = RunHostRoad(sample, error);
    std::cout.flush();
    if (!ok)
    {
        PrintFileError(sample.string(), error);
        return 1;
    }
    return 0;
}
