// zdforsw_knownsurfacescans: noisy scans of surfaces known exactly, for the sessions that fit a
// freeform surface to a scan and measure it against the true one; binary STL in millimetres, made
// independently of the add-in.
//
//   zdforsw_knownsurfacescans dome|saddle NOISE OUT.stl
//     z = f(x, y) over [-50, 50] x [-50, 50] mm, scanned on a 0.5 mm grid (two triangles a cell,
//     facing +z) with seeded Gaussian noise of NOISE mm along the true normal: the dome is a
//     sphere of radius 100 mm with its top at the origin, z = sqrt(100^2 - x^2 - y^2) - 100; the
//     saddle the same curvature both ways, z = (x^2 - y^2) / 200.
//
//   zdforsw_knownsurfacescans points dome|saddle STEP
//     the `zyldor run` lines that measure the STEP file's B-spline faces from points of the true
//     surface (in metres): every 5 mm of x and y within 30 mm of the origin.
//
//   zdforsw_knownsurfacescans measure RMS LARGEST
//     reads the output of those lines and prints the points' count, RMS and largest distance in
//     millimetres; fails when a point is missing or either figure is beyond its bound (mm).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr double kHalfSize = 50.0;
constexpr double kSpacing = 0.5;
constexpr double kRadius = 100.0;

struct stPoint
{
    double x, y, z;
};

// The point over (x, y) and the surface's unit normal there.
stPoint Surface(bool dome, double x, double y, stPoint& normal)
{
    double z = 0, fx = 0, fy = 0;
    if (dome)
    {
        const double h = std::sqrt(kRadius * kRadius - x * x - y * y);
        z = h - kRadius;
        fx = -x / h;
        fy = -y / h;
    }
    else
    {
        z = (x * x - y * y) / (2 * kRadius);
        fx = x / kRadius;
        fy = -y / kRadius;
    }
    const double length = std::sqrt(fx * fx + fy * fy + 1);
    normal = {-fx / length, -fy / length, 1 / length};
    return {x, y, z};
}

bool Write(const char* path, const std::vector<stPoint>& corners, unsigned cells)
{
    std::ofstream file(path, std::ios::binary);
    char header[80] = "zdforsw_knownsurfacescans";
    file.write(header, 80);
    const std::uint32_t count = 2 * cells * cells;
    file.write(reinterpret_cast<const char*>(&count), 4);
    const auto triangle = [&](const stPoint& a, const stPoint& b, const stPoint& c) {
        const float record[12] = {0,          0,          0,          float(a.x), float(a.y), float(a.z),
                                  float(b.x), float(b.y), float(b.z), float(c.x), float(c.y), float(c.z)};
        file.write(reinterpret_cast<const char*>(record), sizeof record);
        const std::uint16_t attributes = 0;
        file.write(reinterpret_cast<const char*>(&attributes), 2);
    };
    for (unsigned j = 0; j < cells; ++j)
        for (unsigned i = 0; i < cells; ++i)
        {
            const unsigned a = j * (cells + 1) + i;
            triangle(corners[a], corners[a + 1], corners[a + cells + 2]);
            triangle(corners[a], corners[a + cells + 2], corners[a + cells + 1]);
        }
    std::printf("triangles: %u\n", count);
    return bool(file);
}

int PrintPoints(bool dome, const char* step)
{
    for (int j = -6; j <= 6; ++j)
        for (int i = -6; i <= 6; ++i)
        {
            if (i * i + j * j > 36)
                continue;
            stPoint normal{};
            const stPoint p = Surface(dome, 5.0 * i, 5.0 * j, normal);
            std::printf("step-distance \"%s\" %.6f %.6f %.9f bspline\n", step, p.x / 1000, p.y / 1000, p.z / 1000);
        }
    return 0;
}

int Measure(double rmsBound, double largestBound)
{
    constexpr unsigned kPoints = 113;
    unsigned count = 0;
    double sum = 0, largest = 0;
    const std::string lead = "distance: ";
    for (std::string line; std::getline(std::cin, line);)
        if (line.rfind(lead, 0) == 0)
        {
            const double d = std::atof(line.c_str() + lead.size()) * 1000;
            sum += d * d;
            largest = std::max(largest, d);
            ++count;
        }
    const double rms = count ? std::sqrt(sum / count) : 0;
    std::printf("points: %u rms: %.4f largest: %.4f mm\n", count, rms, largest);
    return count == kPoints && rms <= rmsBound && largest <= largestBound ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const auto isKnown = [](const char* kind) {
        return std::strcmp(kind, "dome") == 0 || std::strcmp(kind, "saddle") == 0;
    };
    if (argc == 4 && std::strcmp(argv[1], "points") == 0 && isKnown(argv[2]))
        return PrintPoints(std::strcmp(argv[2], "dome") == 0, argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "measure") == 0)
        return Measure(std::atof(argv[2]), std::atof(argv[3]));
    const bool known = argc == 4 && isKnown(argv[1]);
    const double noise = known ? std::atof(argv[2]) : -1;
    if (!known || !(noise >= 0 && noise < 1))
    {
        std::fprintf(stderr, "usage: zdforsw_knownsurfacescans dome|saddle NOISE OUT.stl (NOISE in [0, 1) mm) | "
                             "points dome|saddle STEP | measure RMS LARGEST\n");
        return 2;
    }
    const bool dome = std::strcmp(argv[1], "dome") == 0;
    const unsigned cells = unsigned(std::lround(2 * kHalfSize / kSpacing));
    std::mt19937_64 random(135);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<stPoint> corners;
    for (unsigned j = 0; j <= cells; ++j)
        for (unsigned i = 0; i <= cells; ++i)
        {
            stPoint normal{};
            const stPoint p = Surface(dome, -kHalfSize + kSpacing * i, -kHalfSize + kSpacing * j, normal);
            const double off = noise * gauss(random);
            corners.push_back({p.x + normal.x * off, p.y + normal.y * off, p.z + normal.z * off});
        }
    if (!Write(argv[3], corners, cells))
    {
        std::fprintf(stderr, "could not write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
