// zdforsw_farcloud OUT.e57 [X Y Z]: a point cloud far from the origin, as a surveyed site gives
// one, for the sessions that read its sizes back. Its coordinates are millimetres (imported as
// such): a grid of 11 x 11 x 3 points filling the box from its minimum, by default (300000, -1000,
// 2000), about 300 m from the origin, with an extent of 3005.292 x 1499.5 x 750.4 mm.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/e57/e57exception.h"
#include "platform/e57/e57writer.h"

namespace
{

constexpr int kSide = 11;
constexpr int kLayers = 3;
double g_Minimum[3] = {300000.0, -1000.0, 2000.0};
constexpr double kExtent[3] = {3005.292, 1499.5, 750.4};

// The coordinate `axis` of point i: the grid steps evenly from the box's minimum to its maximum.
double Coordinate(std::uint64_t i, std::size_t axis)
{
    const std::uint64_t index[3] = {i % kSide, (i / kSide) % kSide, i / (kSide * kSide)};
    const int steps = axis == 2 ? kLayers - 1 : kSide - 1;
    return g_Minimum[axis] + kExtent[axis] * double(index[axis]) / steps;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5)
    {
        std::fprintf(stderr, "usage: zdforsw_farcloud OUT.e57 [X Y Z]\n");
        return 2;
    }
    for (int axis = 0; argc == 5 && axis < 3; ++axis)
    {
        char* end = nullptr;
        g_Minimum[axis] = std::strtod(argv[2 + axis], &end);
        if (end == argv[2 + axis] || *end != '\0')
        {
            std::fprintf(stderr, "zdforsw_farcloud: bad coordinate '%s'\n", argv[2 + axis]);
            return 2;
        }
    }
    e57::E57WriterScan scan;
    scan.guid = "{far-cloud}";
    scan.name = "far";
    scan.recordCount = kSide * kSide * kLayers;
    for (const char* name : {"cartesianX", "cartesianY", "cartesianZ"})
    {
        e57::E57WriterField field;
        field.name = name;
        field.kind = e57::E57WriterField::Kind::Double;
        scan.fields.push_back(field);
    }
    scan.values = [](size_t field, std::uint64_t first, size_t count, double* floats, std::int64_t*) {
        for (size_t k = 0; k < count; ++k)
            floats[k] = Coordinate(first + k, field);
    };
    try
    {
        e57::E57Writer writer(argv[1]);
        writer.addScan(scan);
        writer.close();
    }
    catch (const e57::E57Exception& failure)
    {
        std::fprintf(stderr, "zdforsw_farcloud: %s\n", failure.what());
        return 1;
    }
    return 0;
}
