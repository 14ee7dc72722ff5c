// A stand-in for the instant-meshes remesher: "-o RESULT -t N -r 4 -p 4 -f COUNT [-b] INPUT", a
// binary little-endian PLY of float positions and triangle lists in, an OBJ of quads out.

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fakeremesher.h"

namespace
{
// Takes the vertex count from the text header's "element vertex" line, then reads the bytes right
// after "end_header" as three floats a vertex. Property lines are skipped unread, so the positions
// must come first and a vertex must hold nothing else: 129 vertices make 387 floats, or 1548
// bytes.
bool ReadPlyPositions(const std::string& path, std::vector<float>& positions)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long long vertices = -1;
    while (std::getline(in, line) && line != "end_header")
        if (line.rfind("element vertex ", 0) == 0)
            vertices = std::stoll(line.substr(15));
    // A header that never reaches "end_header" leaves the stream failed, and one without a vertex
    // line leaves the count at -1.
    if (!in || vertices < 0)
        return false;
    positions.resize(std::size_t(vertices) * 3);
    in.read(reinterpret_cast<char*>(positions.data()), std::streamsize(positions.size() * 4));
    return bool(in) || vertices == 0;
}
} // namespace

int main(int argc, char** argv)
{
    fake::LogArguments(argc, argv);
    fake::HangIfAsked();
    std::string result;
    long long faces = 0;
    // Stopping one short of the end keeps argv[i + 1] within the arguments.
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "-o") == 0)
            result = argv[i + 1];
        if (std::strcmp(argv[i], "-f") == 0)
            faces = std::atoll(argv[i + 1]);
    }
    std::vector<float> input;
    if (result.empty() || argc < 2 || !ReadPlyPositions(argv[argc - 1], input))
        return 2;
    const std::string mode = fake::Mode();
    // Tested after the input was read, so an unreadable input ends with 2 in these modes too.
    if (mode == "fail")
        return 3;
    if (mode == "noresult")
        return 0;
    fake::stGrid grid = fake::MakeGrid(input, faces);
    fake::ApplyShapeMode(grid, mode);
    std::ofstream out(result, std::ios::binary | std::ios::trunc);
    out << "# quad grid\n";
    for (std::size_t i = 0; i < grid.positions.size(); i += 3)
        out << "v " << grid.positions[i] << ' ' << grid.positions[i + 1] << ' ' << grid.positions[i + 2] << '\n';
    for (std::size_t q = 0; q < grid.quads.size(); q += 4)
    {
        out << 'f';
        const int corners = mode == "triangles" ? 3 : 4;
        // OBJ counts vertices from 1, the grid from 0. With three corners the quad's last node is
        // left out.
        for (int k = 0; k < corners; ++k)
            out << ' ' << grid.quads[q + k] + 1;
        out << '\n';
    }
    return out ? 0 : 4;
}
