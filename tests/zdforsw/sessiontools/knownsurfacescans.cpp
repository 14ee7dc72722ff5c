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
//   zdforsw_knownsurfacescans patch NOISE SHARE OUT.stl [DEGREES AX AY AZ TX TY TZ]
//     the host's `bspline-patch 0.06 0.02` body in millimetres, z = 180 u (1 - u) v (1 - v) with
//     u = x / 60, v = y / 60 over [0, 60] x [0, 60] mm, on the same 0.5 mm grid with seeded noise
//     of NOISE mm along the normal; only the SHARE of its area lowest along (1, 0.3, 0.2) is kept,
//     then turned by DEGREES about the axis (AX, AY, AZ) through the kept corners' centre and moved
//     by (TX, TY, TZ) mm. `patch 0 1 REF.stl` is the patch itself, to measure against.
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
#include <numbers>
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

// The host's `bspline-patch 0.06 0.02` in millimetres: a Bezier patch whose inner control points
// are raised by 20, so that its height is 20 (3 u (1 - u)) (3 v (1 - v)).
stPoint Patch(double x, double y, stPoint& normal)
{
    constexpr double side = 60, height = 180;
    const double u = x / side, v = y / side;
    const double fx = height * (1 - 2 * u) * v * (1 - v) / side, fy = height * (1 - 2 * v) * u * (1 - u) / side;
    const double length = std::sqrt(fx * fx + fy * fy + 1);
    normal = {-fx / length, -fy / length, 1 / length};
    return {x, y, height * u * (1 - u) * v * (1 - v)};
}

// The (cells + 1)^2 corners of a grid over a surface, each moved along the surface's normal by seeded
// normal noise of the given deviation. at(i, j, normal) gives the corner at grid place (i, j).
template <typename TAt>
std::vector<stPoint> NoisyGrid(unsigned cells, double noise, unsigned seed, TAt&& at)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<stPoint> corners;
    for (unsigned j = 0; j <= cells; ++j)
        for (unsigned i = 0; i <= cells; ++i)
        {
            stPoint normal{};
            const stPoint p = at(double(i), double(j), normal);
            const double off = noise * gauss(random);
            corners.push_back({p.x + normal.x * off, p.y + normal.y * off, p.z + normal.z * off});
        }
    return corners;
}

// The corners turned by `degrees` about the unit axis through `centre`, then moved by `shift`.
void Pose(std::vector<stPoint>& corners, const stPoint& centre, double degrees, stPoint axis, const stPoint& shift)
{
    const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    axis = {axis.x / length, axis.y / length, axis.z / length};
    const double angle = degrees * std::numbers::pi / 180, c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double r[3][3] = {
        {c + k * axis.x * axis.x, k * axis.x * axis.y - s * axis.z, k * axis.x * axis.z + s * axis.y},
        {k * axis.y * axis.x + s * axis.z, c + k * axis.y * axis.y, k * axis.y * axis.z - s * axis.x},
        {k * axis.z * axis.x - s * axis.y, k * axis.z * axis.y + s * axis.x, c + k * axis.z * axis.z}};
    for (stPoint& p : corners)
    {
        const double q[3] = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
        p = {r[0][0] * q[0] + r[0][1] * q[1] + r[0][2] * q[2] + centre.x + shift.x,
             r[1][0] * q[0] + r[1][1] * q[1] + r[1][2] * q[2] + centre.y + shift.y,
             r[2][0] * q[0] + r[2][1] * q[1] + r[2][2] * q[2] + centre.z + shift.z};
    }
}

// The grid's cells, those `kept` (all when it is empty), two triangles each, facing +z.
bool Write(const char* path, const std::vector<stPoint>& corners, unsigned cells, const std::vector<bool>& kept = {})
{
    std::ofstream file(path, std::ios::binary);
    char header[80] = "zdforsw_knownsurfacescans";
    file.write(header, 80);
    const std::uint32_t count =
        2 * (kept.empty() ? cells * cells : unsigned(std::count(kept.begin(), kept.end(), true)));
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
            if (!kept.empty() && !kept[j * cells + i])
                continue;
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

// The patch scan described at the top, from the arguments after `patch`.
int WritePatch(int argc, char** argv)
{
    // v: NOISE, SHARE, then the pose; argv[4] is the file.
    double v[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    const int given = argc - 2;
    bool valid = (given == 3 || given == 10);
    for (int a = 2, i = 0; valid && a < argc; ++a)
        if (a != 4)
        {
            char* end = nullptr;
            v[i] = std::strtod(argv[a], &end);
            valid = end != argv[a] && *end == '\0' && std::isfinite(v[i++]);
        }
    const double noise = v[0], share = v[1];
    if (!valid || !(noise >= 0 && noise < 1) || !(share > 0 && share <= 1) ||
        (given == 10 && v[3] == 0 && v[4] == 0 && v[5] == 0))
    {
        std::fprintf(stderr,
                     "usage: zdforsw_knownsurfacescans patch NOISE SHARE OUT.stl [DEGREES AX AY AZ TX TY TZ]\n");
        return 2;
    }
    constexpr double side = 60;
    const unsigned cells = unsigned(std::lround(side / kSpacing));
    std::vector<stPoint> corners = NoisyGrid(cells, noise, 134, [](double x, double y, stPoint& normal) {
        return Patch(kSpacing * x, kSpacing * y, normal);
    });
    // The cut along the side that leaves the share of the area below it, by the cells' centres.
    const double sideLength = std::sqrt(1 + 0.09 + 0.04);
    std::vector<std::pair<double, double>> heightAndArea;
    double total = 0;
    for (unsigned j = 0; j < cells; ++j)
        for (unsigned i = 0; i < cells; ++i)
        {
            const stPoint &a = corners[j * (cells + 1) + i], &b = corners[j * (cells + 1) + i + 1],
                          &d = corners[(j + 1) * (cells + 1) + i];
            const stPoint ab{b.x - a.x, b.y - a.y, b.z - a.z}, ad{d.x - a.x, d.y - a.y, d.z - a.z};
            const double cx = ab.y * ad.z - ab.z * ad.y, cy = ab.z * ad.x - ab.x * ad.z, cz = ab.x * ad.y - ab.y * ad.x;
            const double area = std::sqrt(cx * cx + cy * cy + cz * cz);
            const double mx = a.x + 0.5 * (ab.x + ad.x), my = a.y + 0.5 * (ab.y + ad.y), mz = a.z + 0.5 * (ab.z + ad.z);
            heightAndArea.emplace_back((mx + 0.3 * my + 0.2 * mz) / sideLength, area);
            total += area;
        }
    std::vector<std::pair<double, double>> sorted = heightAndArea;
    std::sort(sorted.begin(), sorted.end());
    double cut = sorted.back().first, sum = 0;
    for (const auto& [height, area] : sorted)
        if ((sum += area) >= share * total)
        {
            cut = height;
            break;
        }
    std::vector<bool> kept(heightAndArea.size());
    std::vector<bool> used(corners.size());
    for (unsigned j = 0; j < cells; ++j)
        for (unsigned i = 0; i < cells; ++i)
            if ((kept[j * cells + i] = heightAndArea[j * cells + i].first <= cut))
                for (const unsigned c : {j * (cells + 1) + i, j * (cells + 1) + i + 1, (j + 1) * (cells + 1) + i,
                                         (j + 1) * (cells + 1) + i + 1})
                    used[c] = true;
    stPoint centre{0, 0, 0};
    unsigned usedCount = 0;
    for (std::size_t c = 0; c < corners.size(); ++c)
        if (used[c])
        {
            centre = {centre.x + corners[c].x, centre.y + corners[c].y, centre.z + corners[c].z};
            ++usedCount;
        }
    centre = {centre.x / usedCount, centre.y / usedCount, centre.z / usedCount};
    if (given == 10)
        Pose(corners, centre, v[2], {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
    if (!Write(argv[4], corners, cells, kept))
    {
        std::fprintf(stderr, "could not write %s\n", argv[4]);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto isKnown = [](const char* kind) {
        return std::strcmp(kind, "dome") == 0 || std::strcmp(kind, "saddle") == 0;
    };
    if (argc == 4 && std::strcmp(argv[1], "points") == 0 && isKnown(argv[2]))
        return PrintPoints(std::strcmp(argv[2], "dome") == 0, argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "patch") == 0)
        return WritePatch(argc, argv);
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
    const std::vector<stPoint> corners = NoisyGrid(cells, noise, 135, [dome](double x, double y, stPoint& normal) {
        return Surface(dome, -kHalfSize + kSpacing * x, -kHalfSize + kSpacing * y, normal);
    });
    if (!Write(argv[3], corners, cells))
    {
        std::fprintf(stderr, "could not write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
