// zyldor_samplescan: writes the bundled sample scan, a noisy triangulated scan of a machined part,
// and the true shapes it was sampled from, so that every fitting step has ground truth.
//
//   zyldor_samplescan OUTDIR   writes OUTDIR/part.stl and OUTDIR/part.shapes.txt
//
// and, for the comparison and alignment against CAD, OUTDIR/part-reference.stl (the part itself,
// without noise or holes) and OUTDIR/part-moved.stl (the scan moved by 2 mm along (0.6, -0.8, 0)
// after a turn of 1 degree about the z axis through the origin), and, for the surface fit,
// OUTDIR/cap.stl: the paraboloid cap z = (x^2 + y^2) / 200 over the 40 x 40 square about the origin,
// sampled at 0.5 mm without noise.
//
//   zyldor_samplescan --examples OUTDIR   writes the example scans of the add-in's "Example Files"
//
// (see WriteExamples), sampled at 1 mm, each NAME.stl with its true shapes in NAME.shapes.txt.
//
// The part (millimetres): a block 120 x 80 x 30 with a cylindrical boss (radius 12, height 15) under
// a spherical dome at (20, 20), and a through hole (radius 5) with a 90-degree conical countersink
// at (100, 60). Every surface is sampled at 0.5 mm; patches share their seam points exactly, so the
// scan is one closed surface but for a few holes cut out of it, as a scanner leaves where it could
// not see. Each vertex moves by seeded Gaussian noise of 0.02 mm on every axis.
//
// part.shapes.txt is plain "key: value" text: a header block, then one block per true shape, each
// starting with "shape:" and ending at a blank line. Vectors are three numbers, angles in degrees;
// lines starting with '#' are comments.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// The sampling distance on every surface: 0.5 mm for the sample, 1 mm for the examples, which a
// user loads to practise on and which need not weigh as much.
double g_Step = 0.5;
constexpr double kNoiseSigma = 0.02;
constexpr uint64_t kSeed = 20261226;

constexpr double kBlockX = 120.0, kBlockY = 80.0, kBlockZ = 30.0;
constexpr double kTile = 40.0; // the top and bottom faces are tiled; boss and hole sit in a tile

constexpr double kBossX = 20.0, kBossY = 20.0, kBossRadius = 12.0, kBossHeight = 15.0;
constexpr double kDomeRadius = 20.0;
constexpr double kHoleX = 100.0, kHoleY = 60.0, kHoleRadius = 5.0, kSinkRadius = 9.0;
constexpr double kSinkDepth = kSinkRadius - kHoleRadius; // 45-degree half angle

struct stPoint
{
    double x, y, z;
};

struct stScanHole
{
    stPoint centre;
    double radius;
};

// Holes left in the scan: discs on planar faces, away from edges and features.
const stScanHole kScanHoles[] = {
    {{70.0, 20.0, kBlockZ}, 2.5},
    {{60.0, 0.0, 15.0}, 3.0},
    {{kBlockX, 30.0, 10.0}, 2.0},
    {{60.0, 40.0, 0.0}, 3.0},
};

// Vertices are shared by exact coordinates: seams are computed once and reused by both patches.
class cMeshBuilder
{
public:
    int Vertex(const stPoint& p)
    {
        const Key key{p.x, p.y, p.z};
        auto [it, inserted] = m_Index.try_emplace(key, static_cast<int>(m_Points.size()));
        if (inserted)
            m_Points.push_back(p);
        return it->second;
    }
    void Triangle(int a, int b, int c) { m_Triangles.push_back({a, b, c}); }
    void Quad(int a, int b, int c, int d) // a, b, c, d counter-clockwise seen from outside
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    const std::vector<stPoint>& Points() const { return m_Points; }
    const std::vector<std::array<int, 3>>& Triangles() const { return m_Triangles; }

private:
    struct Key
    {
        double x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            uint64_t h = 0;
            for (double v : {k.x, k.y, k.z})
            {
                uint64_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                h = (h ^ bits) * 0x100000001b3ull + 0x9E3779B97F4A7C15ull;
            }
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_map<Key, int, KeyHash> m_Index;
    std::vector<stPoint> m_Points;
    std::vector<std::array<int, 3>> m_Triangles;
};

using tRing = std::vector<stPoint>;

double GridCoordinate(int i) { return i * g_Step; }

int TileSteps() { return static_cast<int>(std::lround(kTile / g_Step)); }

// A planar rectangle sampled on the grid: origin plus i steps along u and j steps along v, u x v
// pointing outwards.
void AddGridPatch(cMeshBuilder& mesh, stPoint origin, stPoint u, stPoint v, int nu, int nv)
{
    std::vector<int> ids((nu + 1) * (nv + 1));
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
            ids[j * (nu + 1) + i] = mesh.Vertex({origin.x + u.x * GridCoordinate(i) + v.x * GridCoordinate(j),
                                                 origin.y + u.y * GridCoordinate(i) + v.y * GridCoordinate(j),
                                                 origin.z + u.z * GridCoordinate(i) + v.z * GridCoordinate(j)});
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
        {
            const int a = ids[j * (nu + 1) + i];
            mesh.Quad(a, ids[j * (nu + 1) + i + 1], ids[(j + 1) * (nu + 1) + i + 1], ids[(j + 1) * (nu + 1) + i]);
        }
}

// The boundary of a tile, counter-clockwise seen from +z, on the same grid points as its neighbours.
tRing TileBoundary(double x0, double y0, double z)
{
    tRing ring;
    for (int k = 0; k < TileSteps(); ++k)
        ring.push_back({x0 + GridCoordinate(k), y0, z});
    for (int k = 0; k < TileSteps(); ++k)
        ring.push_back({x0 + kTile, y0 + GridCoordinate(k), z});
    for (int k = 0; k < TileSteps(); ++k)
        ring.push_back({x0 + kTile - GridCoordinate(k), y0 + kTile, z});
    for (int k = 0; k < TileSteps(); ++k)
        ring.push_back({x0, y0 + kTile - GridCoordinate(k), z});
    return ring;
}

// Unit directions from the tile centre towards its boundary points: every circle of a feature in
// that tile is sampled along these rays, so the circles of one feature line up exactly.
std::vector<stPoint> RayDirections(const tRing& boundary, double cx, double cy)
{
    std::vector<stPoint> dirs;
    for (const stPoint& p : boundary)
    {
        const double dx = p.x - cx, dy = p.y - cy, length = std::hypot(dx, dy);
        dirs.push_back({dx / length, dy / length, 0.0});
    }
    return dirs;
}

tRing Circle(const std::vector<stPoint>& dirs, double cx, double cy, double radius, double z)
{
    tRing ring;
    for (const stPoint& d : dirs)
        ring.push_back({cx + radius * d.x, cy + radius * d.y, z});
    return ring;
}

// Strip between two rings of equal count: quads a[k], a[k+1], b[k+1], b[k], or the other way round
// when flipped. With both rings counter-clockwise about +z, the normal is tangent x (b - a).
void AddStrip(cMeshBuilder& mesh, const tRing& a, const tRing& b, bool flip)
{
    const size_t n = a.size();
    for (size_t k = 0; k < n; ++k)
    {
        const size_t k1 = (k + 1) % n;
        const int a0 = mesh.Vertex(a[k]), a1 = mesh.Vertex(a[k1]);
        const int b0 = mesh.Vertex(b[k]), b1 = mesh.Vertex(b[k1]);
        if (flip)
            mesh.Quad(a0, b0, b1, a1);
        else
            mesh.Quad(a0, a1, b1, b0);
    }
}

// Strip from a ring of n points to one of n / 2 (every other point of a kept, in between merged).
void AddHalvingStrip(cMeshBuilder& mesh, const tRing& outer, const tRing& inner)
{
    const size_t m = inner.size();
    for (size_t k = 0; k < m; ++k)
    {
        const int o0 = mesh.Vertex(outer[2 * k]), o1 = mesh.Vertex(outer[2 * k + 1]);
        const int o2 = mesh.Vertex(outer[(2 * k + 2) % outer.size()]);
        const int i0 = mesh.Vertex(inner[k]), i1 = mesh.Vertex(inner[(k + 1) % m]);
        mesh.Triangle(o0, o1, i0);
        mesh.Triangle(o1, o2, i1);
        mesh.Triangle(o1, i1, i0);
    }
}

// A tile with a circular opening: rings interpolated along the rays from the circle to the square.
void AddPiercedTile(cMeshBuilder& mesh, const tRing& boundary, const tRing& circle, double radius, bool up)
{
    const int rings = std::max(1, static_cast<int>(std::lround((kTile / 2 - radius) / g_Step)));
    tRing previous = circle;
    for (int j = 1; j <= rings; ++j)
    {
        tRing next = boundary;
        if (j < rings)
            for (size_t k = 0; k < next.size(); ++k)
            {
                const double t = static_cast<double>(j) / rings;
                next[k] = {circle[k].x + (boundary[k].x - circle[k].x) * t,
                           circle[k].y + (boundary[k].y - circle[k].y) * t, boundary[k].z};
            }
        // Inner ring towards outer ring with the rings counter-clockwise: the normal points down
        // unless flipped.
        AddStrip(mesh, previous, next, up);
        previous = std::move(next);
    }
}

// Which of the sample's features a block carries: the example prismatic parts are the sample with
// one of them left out.
struct stPartFeatures
{
    bool boss = true;
    bool hole = true;
};

void AddFace(cMeshBuilder& mesh, const stPartFeatures& features, bool top, double z)
{
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 3; ++tx)
        {
            const double x0 = tx * kTile, y0 = ty * kTile;
            const double cx = x0 + kTile / 2, cy = y0 + kTile / 2;
            const bool boss = features.boss && top && cx == kBossX && cy == kBossY;
            const bool hole = features.hole && cx == kHoleX && cy == kHoleY;
            if (boss || hole)
            {
                const tRing boundary = TileBoundary(x0, y0, z);
                const double radius = boss ? kBossRadius : (top ? kSinkRadius : kHoleRadius);
                AddPiercedTile(mesh, boundary, Circle(RayDirections(boundary, cx, cy), cx, cy, radius, z), radius, top);
            }
            else if (top)
            {
                AddGridPatch(mesh, {x0, y0, z}, {1, 0, 0}, {0, 1, 0}, TileSteps(), TileSteps());
            }
            else
            {
                AddGridPatch(mesh, {x0, y0, z}, {0, 1, 0}, {1, 0, 0}, TileSteps(), TileSteps());
            }
        }
}

void AddSides(cMeshBuilder& mesh)
{
    const int nx = static_cast<int>(kBlockX / g_Step), ny = static_cast<int>(kBlockY / g_Step);
    const int nz = static_cast<int>(kBlockZ / g_Step);
    AddGridPatch(mesh, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, nx, nz);       // y = 0, normal -y
    AddGridPatch(mesh, {0, kBlockY, 0}, {0, 0, 1}, {1, 0, 0}, nz, nx); // y = 80, normal +y
    AddGridPatch(mesh, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, nz, ny);       // x = 0, normal -x
    AddGridPatch(mesh, {kBlockX, 0, 0}, {0, 1, 0}, {0, 0, 1}, ny, nz); // x = 120, normal +x
}

void AddBossAndDome(cMeshBuilder& mesh)
{
    const tRing boundary = TileBoundary(0, 0, kBlockZ);
    const std::vector<stPoint> dirs = RayDirections(boundary, kBossX, kBossY);
    const int steps = static_cast<int>(kBossHeight / g_Step);
    tRing previous = Circle(dirs, kBossX, kBossY, kBossRadius, kBlockZ);
    for (int j = 1; j <= steps; ++j)
    {
        tRing next = Circle(dirs, kBossX, kBossY, kBossRadius, kBlockZ + GridCoordinate(j));
        AddStrip(mesh, previous, next, false);
        previous = std::move(next);
    }
    // The dome: a spherical cap meeting the boss's top circle, sampled in rings of polar angle.
    const double top = kBlockZ + kBossHeight;
    const double centreZ = top - std::sqrt(kDomeRadius * kDomeRadius - kBossRadius * kBossRadius);
    const double maxAngle = std::asin(kBossRadius / kDomeRadius);
    const int rings = static_cast<int>(std::lround(kDomeRadius * maxAngle / g_Step));
    std::vector<stPoint> ringDirs = dirs;
    for (int j = 1; j < rings; ++j)
    {
        const double angle = maxAngle * (rings - j) / rings;
        const double radius = kDomeRadius * std::sin(angle);
        if (ringDirs.size() >= 16 && 2 * std::numbers::pi * radius / ringDirs.size() < g_Step / 2)
        {
            std::vector<stPoint> halved;
            for (size_t k = 0; k < ringDirs.size(); k += 2)
                halved.push_back(ringDirs[k]);
            tRing next = Circle(halved, kBossX, kBossY, radius, centreZ + kDomeRadius * std::cos(angle));
            AddHalvingStrip(mesh, previous, next);
            ringDirs = std::move(halved);
            previous = std::move(next);
            continue;
        }
        tRing next = Circle(ringDirs, kBossX, kBossY, radius, centreZ + kDomeRadius * std::cos(angle));
        AddStrip(mesh, previous, next, false);
        previous = std::move(next);
    }
    const int apex = mesh.Vertex({kBossX, kBossY, centreZ + kDomeRadius});
    for (size_t k = 0; k < previous.size(); ++k)
        mesh.Triangle(mesh.Vertex(previous[k]), mesh.Vertex(previous[(k + 1) % previous.size()]), apex);
}

void AddCountersunkHole(cMeshBuilder& mesh)
{
    const tRing boundary = TileBoundary(kHoleX - kTile / 2, kHoleY - kTile / 2, kBlockZ);
    const std::vector<stPoint> dirs = RayDirections(boundary, kHoleX, kHoleY);
    // Cone from the countersink's rim down to the hole, then the hole down to the bottom face; the
    // rings step downwards, so forwards x tangent points into the hole.
    const int sinkSteps = static_cast<int>(kSinkDepth / g_Step);
    tRing previous = Circle(dirs, kHoleX, kHoleY, kSinkRadius, kBlockZ);
    for (int j = 1; j <= sinkSteps; ++j)
    {
        const double depth = GridCoordinate(j);
        tRing next = Circle(dirs, kHoleX, kHoleY, kSinkRadius - depth, kBlockZ - depth);
        AddStrip(mesh, previous, next, false);
        previous = std::move(next);
    }
    const int holeSteps = static_cast<int>((kBlockZ - kSinkDepth) / g_Step);
    for (int j = 1; j <= holeSteps; ++j)
    {
        tRing next = Circle(dirs, kHoleX, kHoleY, kHoleRadius, kBlockZ - kSinkDepth - GridCoordinate(j));
        AddStrip(mesh, previous, next, false);
        previous = std::move(next);
    }
}

// Box-Muller over a 64-bit linear congruential generator: the same numbers on every platform.
class cNoise
{
public:
    explicit cNoise(uint64_t seed) : m_State(seed) {}
    double Gaussian()
    {
        if (m_HasSpare)
        {
            m_HasSpare = false;
            return m_Spare;
        }
        const double u1 = Uniform(), u2 = Uniform();
        const double r = std::sqrt(-2.0 * std::log(u1));
        m_Spare = r * std::sin(2 * std::numbers::pi * u2);
        m_HasSpare = true;
        return r * std::cos(2 * std::numbers::pi * u2);
    }

private:
    double Uniform() // in (0, 1]
    {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(m_State >> 11) + 1.0) / 9007199254740992.0;
    }
    uint64_t m_State;
    double m_Spare = 0.0;
    bool m_HasSpare = false;
};

// The paraboloid z = (x^2 + y^2) / 200 over [-20, 20] x [-20, 20], its normal towards +z.
void AddParaboloidCap(cMeshBuilder& mesh)
{
    const int n = static_cast<int>(std::lround(40.0 / g_Step));
    std::vector<int> ids((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
        {
            const double x = -20.0 + GridCoordinate(i), y = -20.0 + GridCoordinate(j);
            ids[j * (n + 1) + i] = mesh.Vertex({x, y, (x * x + y * y) / 200.0});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            mesh.Quad(ids[j * (n + 1) + i], ids[j * (n + 1) + i + 1], ids[(j + 1) * (n + 1) + i + 1],
                      ids[(j + 1) * (n + 1) + i]);
}

bool InScanHole(const stPoint& p)
{
    for (const stScanHole& hole : kScanHoles)
    {
        const double dx = p.x - hole.centre.x, dy = p.y - hole.centre.y, dz = p.z - hole.centre.z;
        if (dx * dx + dy * dy + dz * dz < hole.radius * hole.radius)
            return true;
    }
    return false;
}

void PutFloat(unsigned char*& out, double v)
{
    const float f = static_cast<float>(v);
    std::memcpy(out, &f, 4); // little-endian on every machine this builds for
    out += 4;
}

bool WriteStl(const std::filesystem::path& path, const std::vector<stPoint>& points,
              const std::vector<std::array<int, 3>>& triangles)
{
    std::vector<unsigned char> bytes(84 + 50 * triangles.size(), 0);
    const char header[] = "ZYLDOR sample part, millimetres";
    std::memcpy(bytes.data(), header, sizeof header - 1);
    const uint32_t count = static_cast<uint32_t>(triangles.size());
    std::memcpy(bytes.data() + 80, &count, 4);
    unsigned char* out = bytes.data() + 84;
    for (const auto& t : triangles)
    {
        const stPoint &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (length > 0)
        {
            nx /= length;
            ny /= length;
            nz /= length;
        }
        for (double v : {nx, ny, nz, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z})
            PutFloat(out, v);
        out += 2; // attribute word 0
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

std::string Vec(double x, double y, double z)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.6g %.6g %.6g", x, y, z);
    return text;
}

bool WriteShapes(const std::filesystem::path& path, const char* scanName, const stPartFeatures& features,
                 size_t triangleCount, uint64_t seed)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    const double top = kBlockZ + kBossHeight;
    const double domeCentreZ = top - std::sqrt(kDomeRadius * kDomeRadius - kBossRadius * kBossRadius);
    std::fprintf(file,
                 "# True shapes of the sample scan %s, in its units (millimetres).\n"
                 "# A header block, then one block per shape starting with \"shape:\"; vectors are\n"
                 "# three numbers, angles are in degrees, \"extent\" bounds the sampled patch.\n"
                 "file: %s\n"
                 "units: mm\n"
                 "triangles: %zu\n"
                 "noise sigma: %g\n"
                 "seed: %llu\n"
                 "sampling step: %g\n",
                 scanName, scanName, triangleCount, kNoiseSigma, static_cast<unsigned long long>(seed), g_Step);
    for (const stScanHole& hole : kScanHoles)
        std::fprintf(file, "scan hole: %s %g\n", Vec(hole.centre.x, hole.centre.y, hole.centre.z).c_str(), hole.radius);
    struct stPlane
    {
        const char* name;
        stPoint point, normal;
    };
    const stPlane planes[] = {
        {"top", {0, 0, kBlockZ}, {0, 0, 1}},  {"bottom", {0, 0, 0}, {0, 0, -1}}, {"front", {0, 0, 0}, {0, -1, 0}},
        {"back", {0, kBlockY, 0}, {0, 1, 0}}, {"left", {0, 0, 0}, {-1, 0, 0}},   {"right", {kBlockX, 0, 0}, {1, 0, 0}},
    };
    for (const stPlane& p : planes)
        std::fprintf(file, "\nshape: plane\nname: %s\npoint: %s\nnormal: %s\n", p.name,
                     Vec(p.point.x, p.point.y, p.point.z).c_str(), Vec(p.normal.x, p.normal.y, p.normal.z).c_str());
    if (features.boss)
    {
        std::fprintf(file,
                     "\nshape: cylinder\nname: boss\naxis point: %s\naxis direction: 0 0 1\nradius: %g\n"
                     "extent: 0 %g\n",
                     Vec(kBossX, kBossY, kBlockZ).c_str(), kBossRadius, kBossHeight);
        std::fprintf(file, "\nshape: sphere\nname: dome\ncentre: %s\nradius: %g\n",
                     Vec(kBossX, kBossY, domeCentreZ).c_str(), kDomeRadius);
    }
    if (features.hole)
    {
        std::fprintf(file,
                     "\nshape: cylinder\nname: hole\naxis point: %s\naxis direction: 0 0 1\nradius: %g\n"
                     "extent: 0 %g\n",
                     Vec(kHoleX, kHoleY, 0).c_str(), kHoleRadius, kBlockZ - kSinkDepth);
        std::fprintf(file,
                     "\nshape: cone\nname: countersink\napex: %s\naxis direction: 0 0 1\nhalf angle: 45\n"
                     "extent: %g %g\n",
                     Vec(kHoleX, kHoleY, kBlockZ - kSinkRadius).c_str(), kHoleRadius, kSinkRadius);
    }
    return std::fclose(file) == 0;
}

// The Y holder: a freeform ridge along three arms from the origin, a height field over the 80 x 80
// square about it, z = 10 exp(-d^2 / 72) with d the distance to the nearest arm.
constexpr double kRidgeHeight = 10.0, kRidgeWidth = 6.0, kHolderHalfSide = 40.0;

double RidgeHeight(double x, double y)
{
    const std::array<std::array<double, 2>, 3> arms = {{{0.0, -35.0}, {30.0, 25.0}, {-30.0, 25.0}}};
    double nearest = 1e300;
    for (const auto& end : arms)
    {
        const double length2 = end[0] * end[0] + end[1] * end[1];
        const double t = std::clamp((x * end[0] + y * end[1]) / length2, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - t * end[0], y - t * end[1]));
    }
    return kRidgeHeight * std::exp(-nearest * nearest / (2 * kRidgeWidth * kRidgeWidth));
}

void AddRidge(cMeshBuilder& mesh)
{
    const int n = static_cast<int>(2 * kHolderHalfSide / g_Step);
    std::vector<int> ids((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
        {
            const double x = -kHolderHalfSide + GridCoordinate(i), y = -kHolderHalfSide + GridCoordinate(j);
            ids[j * (n + 1) + i] = mesh.Vertex({x, y, RidgeHeight(x, y)});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            mesh.Quad(ids[j * (n + 1) + i], ids[j * (n + 1) + i + 1], ids[(j + 1) * (n + 1) + i + 1],
                      ids[(j + 1) * (n + 1) + i]);
}

cMeshBuilder BuildPart(const stPartFeatures& features)
{
    cMeshBuilder mesh;
    AddFace(mesh, features, true, kBlockZ);
    AddFace(mesh, features, false, 0.0);
    AddSides(mesh);
    if (features.boss)
        AddBossAndDome(mesh);
    if (features.hole)
        AddCountersunkHole(mesh);
    return mesh;
}

std::vector<std::array<int, 3>> WithoutScanHoles(const cMeshBuilder& mesh)
{
    std::vector<std::array<int, 3>> kept;
    const std::vector<stPoint>& points = mesh.Points();
    for (const auto& t : mesh.Triangles())
    {
        const stPoint &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
        if (!InScanHole({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3}))
            kept.push_back(t);
    }
    return kept;
}

std::vector<stPoint> WithNoise(std::vector<stPoint> points, uint64_t seed)
{
    cNoise noise(seed);
    for (stPoint& p : points)
    {
        p.x += kNoiseSigma * noise.Gaussian();
        p.y += kNoiseSigma * noise.Gaussian();
        p.z += kNoiseSigma * noise.Gaussian();
    }
    return points;
}

bool WriteSurfaceShape(const std::filesystem::path& path, const char* scanName, size_t triangleCount, uint64_t seed,
                       const char* shape)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file,
                 "# True shape of the example scan %s, in its units (millimetres).\n"
                 "file: %s\nunits: mm\ntriangles: %zu\nnoise sigma: %g\nseed: %llu\nsampling step: %g\n\n%s",
                 scanName, scanName, triangleCount, kNoiseSigma, static_cast<unsigned long long>(seed), g_Step, shape);
    return std::fclose(file) == 0;
}

// The scans the add-in's "Example Files" import: three prismatic parts (the sample with the boss or
// the hole left out, and the whole sample), the paraboloid cap as a surface of revolution and the
// Y holder's freeform ridge, each with scanner noise and its true shapes in NAME.shapes.txt.
bool WriteExamples(const std::filesystem::path& dir)
{
    struct stPartExample
    {
        const char* name;
        stPartFeatures features;
        uint64_t seed;
    };
    const stPartExample parts[] = {
        {"basic_part", {false, true}, kSeed + 1},
        {"bearinghousing", {true, false}, kSeed + 2},
        {"machine_part", {true, true}, kSeed},
    };
    for (const stPartExample& part : parts)
    {
        const cMeshBuilder mesh = BuildPart(part.features);
        const std::vector<std::array<int, 3>> kept = WithoutScanHoles(mesh);
        const std::string stl = std::string(part.name) + ".stl";
        if (!WriteStl(dir / stl, WithNoise(mesh.Points(), part.seed), kept) ||
            !WriteShapes(dir / (std::string(part.name) + ".shapes.txt"), stl.c_str(), part.features, kept.size(),
                         part.seed))
            return false;
    }
    cMeshBuilder cap;
    AddParaboloidCap(cap);
    cMeshBuilder ridge;
    AddRidge(ridge);
    return WriteStl(dir / "impeller.stl", WithNoise(cap.Points(), kSeed + 3), cap.Triangles()) &&
           WriteSurfaceShape(dir / "impeller.shapes.txt", "impeller.stl", cap.Triangles().size(), kSeed + 3,
                             "shape: paraboloid of revolution\nname: cap\naxis point: 0 0 0\naxis direction: 0 0 "
                             "1\nformula: z = (x^2 + y^2) / 200\nextent: -20 -20 20 20\n") &&
           WriteStl(dir / "yholder.stl", WithNoise(ridge.Points(), kSeed + 4), ridge.Triangles()) &&
           WriteSurfaceShape(dir / "yholder.shapes.txt", "yholder.stl", ridge.Triangles().size(), kSeed + 4,
                             "shape: height field\nname: ridge\narms: 0 -35, 30 25, -30 25\n"
                             "formula: z = 10 exp(-d^2 / 72), d the distance to the nearest arm\n"
                             "extent: -40 -40 40 40\n");
}

} // namespace

int main(int argc, char** argv)
{
    const bool examples = argc == 3 && std::strcmp(argv[1], "--examples") == 0;
    if (argc != 2 && !examples)
    {
        std::fprintf(stderr, "usage: zyldor_samplescan OUTDIR | --examples OUTDIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[argc - 1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (examples)
    {
        g_Step = 1.0;
        if (WriteExamples(dir))
            return 0;
        std::fprintf(stderr, "zyldor_samplescan: %s: cannot write the examples\n", dir.c_str());
        return 1;
    }

    const cMeshBuilder mesh = BuildPart({});
    const std::vector<std::array<int, 3>> kept = WithoutScanHoles(mesh);
    const std::vector<stPoint> noisy = WithNoise(mesh.Points(), kSeed);
    std::vector<stPoint> moved = noisy;
    const double turn = std::numbers::pi / 180.0;
    for (stPoint& p : moved)
        p = {std::cos(turn) * p.x - std::sin(turn) * p.y + 1.2, std::sin(turn) * p.x + std::cos(turn) * p.y - 1.6, p.z};
    if (!WriteStl(dir / "part.stl", noisy, kept) ||
        !WriteShapes(dir / "part.shapes.txt", "part.stl", {}, kept.size(), kSeed) ||
        !WriteStl(dir / "part-reference.stl", mesh.Points(), mesh.Triangles()) ||
        !WriteStl(dir / "part-moved.stl", moved, kept))
    {
        std::fprintf(stderr, "zyldor_samplescan: %s: cannot write the sample\n", dir.c_str());
        return 1;
    }
    cMeshBuilder cap;
    AddParaboloidCap(cap);
    if (!WriteStl(dir / "cap.stl", cap.Points(), cap.Triangles()))
    {
        std::fprintf(stderr, "zyldor_samplescan: %s: cannot write the sample\n", dir.c_str());
        return 1;
    }
    return 0;
}
