// zdforsw_primitivescans: the generated scans the Extract Primitives sessions brush, as binary STL
// in millimetres with seeded noise of 0.02 mm on every corner, made independently of the add-in.
//
//   zdforsw_primitivescans boss-beside-cone OUT.stl
//     a boss of radius 7 mm about (-11, 0), 10 mm high with a flat top, standing 4 mm from a
//     truncated cone about (10, 0) of half angle 35 degrees (radius 10 mm at its foot, a flat top
//     at z = 8 mm), on the floor z = 0 over [-25, 25] x [-15, 15]; triangles of 0.3 to 0.6 mm.
//
//   zdforsw_primitivescans cylinder AROUND ROWS [LENGTH] OUT.stl
//     the side of a cylinder of radius 20 mm and length LENGTH mm (100 unless given) along the z
//     axis from the origin (seen end-on in a front view, which looks from +z), AROUND cells round
//     and ROWS along, two triangles a cell.
//
//   zdforsw_primitivescans shallow-cone NOISE OUT.stl
//     a cone of half angle 78 degrees about the z axis, its apex 5.31 mm above the floor z = 0,
//     from radius 8 mm (a flat top there) down to the floor at radius 25 mm, on a floor out to
//     40 mm; triangles of about 0.6 mm, NOISE mm of noise.
//
//   zdforsw_primitivescans narrow-cone NOISE OUT.stl
//     a countersink of half angle 15 degrees about the z axis, its apex at the origin, opening
//     upwards over 10 mm of its surface from radius 8 mm, with a plate round its rim out to radius
//     16 mm; triangles of about 0.5 mm, NOISE mm of noise.
//
//   zdforsw_primitivescans cylinder-patch RADIUS NOISE OUT.stl
//     120 mm of arc (across x) and 100 mm (along y) of the top of a cylinder of that radius about
//     the y axis, its top at z = 0; triangles of about 1 mm, NOISE mm of noise.
//
//   zdforsw_primitivescans sphere-cap RADIUS NOISE OUT.stl
//     the cap of a sphere of that radius about the z axis, 120 mm across, its top at z = 0;
//     triangles of about 1 mm, NOISE mm of noise.
//
//   zdforsw_primitivescans filleted-boss NOISE OUT.stl
//     a boss of radius 15 mm about the z axis, 20 mm high, with a fillet of 4 mm round its top and
//     one of 3 mm round its foot on the floor z = 0 (out to 30 mm); triangles of about 0.4 mm,
//     NOISE mm of noise.
//
//   zdforsw_primitivescans bore-cap NOISE OUT.stl
//     a plate z = 0 out to radius 20 mm about the z axis with a bore of radius 8 mm, 10 mm deep,
//     whose bottom is a concave cap of a sphere of radius 25 mm (its centre on the axis, the cap
//     meeting the wall at z = -10 mm); triangles of about 0.5 mm, NOISE mm of noise.
//
//   zdforsw_primitivescans plate-hole NOISE OUT.stl
//     a plate z = 0 out to radius 12 mm about the z axis with a hole of radius 1.5 mm through it,
//     its wall 3 mm deep; triangles of about 0.3 mm, NOISE mm of noise.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kNoise = 0.02;
constexpr double kDegree = kPi / 180;

struct stPoint
{
    double x, y, z;
};

stPoint operator-(const stPoint& a, const stPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
stPoint Cross(const stPoint& a, const stPoint& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const stPoint& a, const stPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

class cScan
{
public:
    explicit cScan(double noise = kNoise) : m_Noise(0.0, noise) {}

    // A grid of (across + 1) x (down + 1) corners of surface(s, t), s and t in [0, 1], two
    // triangles a cell facing along outward(s, t), cells for which keep(s, t) at their middle is
    // false left out.
    void Add(unsigned across, unsigned down, const std::function<stPoint(double, double)>& surface,
             const std::function<stPoint(double, double)>& outward,
             const std::function<bool(double, double)>& keep = nullptr)
    {
        std::vector<stPoint> corners;
        for (unsigned j = 0; j <= down; ++j)
            for (unsigned i = 0; i <= across; ++i)
            {
                stPoint p = surface(double(i) / across, double(j) / down);
                corners.push_back({p.x + m_Noise(m_Random), p.y + m_Noise(m_Random), p.z + m_Noise(m_Random)});
            }
        for (unsigned j = 0; j < down; ++j)
            for (unsigned i = 0; i < across; ++i)
            {
                const double s = (i + 0.5) / across, t = (j + 0.5) / down;
                if (keep && !keep(s, t))
                    continue;
                const unsigned a = j * (across + 1) + i, b = a + 1, c = a + across + 2, d = a + across + 1;
                const stPoint out = outward(s, t);
                Triangle(corners[a], corners[b], corners[c], out);
                Triangle(corners[a], corners[c], corners[d], out);
            }
    }

    bool Write(const char* path) const
    {
        std::ofstream file(path, std::ios::binary);
        char header[80] = "zdforsw_primitivescans";
        file.write(header, 80);
        const std::uint32_t count = std::uint32_t(m_Triangles.size() / 9);
        file.write(reinterpret_cast<const char*>(&count), 4);
        for (std::size_t k = 0; k < m_Triangles.size(); k += 9)
        {
            const float record[12] = {0,
                                      0,
                                      0,
                                      float(m_Triangles[k]),
                                      float(m_Triangles[k + 1]),
                                      float(m_Triangles[k + 2]),
                                      float(m_Triangles[k + 3]),
                                      float(m_Triangles[k + 4]),
                                      float(m_Triangles[k + 5]),
                                      float(m_Triangles[k + 6]),
                                      float(m_Triangles[k + 7]),
                                      float(m_Triangles[k + 8])};
            file.write(reinterpret_cast<const char*>(record), sizeof record);
            const std::uint16_t attributes = 0;
            file.write(reinterpret_cast<const char*>(&attributes), 2);
        }
        std::printf("triangles: %u\n", count);
        return bool(file);
    }

private:
    void Triangle(const stPoint& a, const stPoint& b, const stPoint& c, const stPoint& outward)
    {
        const bool flip = Dot(Cross(b - a, c - a), outward) < 0;
        for (const stPoint* p : {&a, flip ? &c : &b, flip ? &b : &c})
            m_Triangles.insert(m_Triangles.end(), {p->x, p->y, p->z});
    }

    std::vector<double> m_Triangles;
    std::mt19937_64 m_Random{125};
    std::normal_distribution<double> m_Noise;
};

// An upright disc's ring of radii [inner, outer] about (cx, cy) at height z, facing up.
void AddDisc(cScan& scan, double cx, double cy, double inner, double outer, double z)
{
    const unsigned around = unsigned(std::ceil(2 * kPi * outer / 0.45)),
                   rings = unsigned(std::ceil((outer - inner) / 0.45));
    scan.Add(
        around, rings,
        [=](double s, double t) {
            const double a = 2 * kPi * s, r = inner + (outer - inner) * t;
            return stPoint{cx + r * std::cos(a), cy + r * std::sin(a), z};
        },
        [](double, double) {
            return stPoint{0, 0, 1};
        });
}

void BossBesideCone(cScan& scan)
{
    constexpr double bossX = -11, bossRadius = 7, bossHeight = 10;
    constexpr double coneX = 10, footRadius = 10, coneHeight = 8, halfAngle = 35 * kPi / 180;
    const double topRadius = footRadius - coneHeight * std::tan(halfAngle);
    scan.Add(
        unsigned(std::ceil(2 * kPi * bossRadius / 0.45)), unsigned(std::ceil(bossHeight / 0.45)),
        [=](double s, double t) {
            const double a = 2 * kPi * s;
            return stPoint{bossX + bossRadius * std::cos(a), bossRadius * std::sin(a), bossHeight * t};
        },
        [](double s, double) {
            return stPoint{std::cos(2 * kPi * s), std::sin(2 * kPi * s), 0};
        });
    AddDisc(scan, bossX, 0, 0.3, bossRadius, bossHeight);
    const double slant = coneHeight / std::cos(halfAngle);
    scan.Add(
        unsigned(std::ceil(2 * kPi * footRadius / 0.45)), unsigned(std::ceil(slant / 0.45)),
        [=](double s, double t) {
            const double a = 2 * kPi * s, r = footRadius - (footRadius - topRadius) * t;
            return stPoint{coneX + r * std::cos(a), r * std::sin(a), coneHeight * t};
        },
        [=](double s, double) {
            const double a = 2 * kPi * s;
            return stPoint{std::cos(halfAngle) * std::cos(a), std::cos(halfAngle) * std::sin(a), std::sin(halfAngle)};
        });
    AddDisc(scan, coneX, 0, 0.3, topRadius, coneHeight);
    // The floor, its cells under the boss and the cone left out.
    scan.Add(
        110, 66,
        [](double s, double t) {
            return stPoint{-25 + 50 * s, -15 + 30 * t, 0};
        },
        [](double, double) {
            return stPoint{0, 0, 1};
        },
        [=](double s, double t) {
            const double x = -25 + 50 * s, y = -15 + 30 * t;
            return std::hypot(x - bossX, y) > bossRadius && std::hypot(x - coneX, y) > footRadius;
        });
}

void Cylinder(cScan& scan, unsigned around, unsigned rows, double height)
{
    constexpr double radius = 20;
    scan.Add(
        around, rows,
        [=](double s, double t) {
            const double a = 2 * kPi * s;
            return stPoint{radius * std::cos(a), radius * std::sin(a), height * t};
        },
        [](double s, double) {
            return stPoint{std::cos(2 * kPi * s), std::sin(2 * kPi * s), 0};
        });
}

// A surface of revolution about the z axis through the profile (r(t), z(t)), t in [0, 1], with
// cells of about `cell` mm; `outward` is the profile's outward normal (nr, nz) at t.
void AddRevolution(cScan& scan, double cell, double length, double largest,
                   const std::function<stPoint(double)>& profile, const std::function<stPoint(double)>& outward)
{
    scan.Add(
        unsigned(std::ceil(2 * kPi * largest / cell)), unsigned(std::max(1.0, std::ceil(length / cell))),
        [=](double s, double t) {
            const stPoint p = profile(t);
            return stPoint{p.x * std::cos(2 * kPi * s), p.x * std::sin(2 * kPi * s), p.z};
        },
        [=](double s, double t) {
            const stPoint n = outward(t);
            return stPoint{n.x * std::cos(2 * kPi * s), n.x * std::sin(2 * kPi * s), n.z};
        });
}

void ShallowCone(cScan& scan)
{
    const double halfAngle = 78 * kDegree, apex = 25 / std::tan(halfAngle), top = apex - 8 / std::tan(halfAngle);
    AddRevolution(
        scan, 0.6, 17 / std::sin(halfAngle), 25,
        [=](double t) {
            const double r = 8 + 17 * t;
            return stPoint{r, 0, apex - r / std::tan(halfAngle)};
        },
        [=](double) {
            return stPoint{std::cos(halfAngle), 0, std::sin(halfAngle)};
        });
    AddRevolution(
        scan, 0.6, 8, 8,
        [=](double t) {
            return stPoint{0.3 + 7.7 * t, 0, top};
        },
        [](double) {
            return stPoint{0, 0, 1};
        });
    AddRevolution(
        scan, 0.6, 15, 40,
        [](double t) {
            return stPoint{25 + 15 * t, 0, 0};
        },
        [](double) {
            return stPoint{0, 0, 1};
        });
}

void NarrowCone(cScan& scan)
{
    const double halfAngle = 15 * kDegree, near = 8 / std::sin(halfAngle), far = near + 10;
    const double rim = far * std::sin(halfAngle), top = far * std::cos(halfAngle);
    AddRevolution(
        scan, 0.5, 10, rim,
        [=](double t) {
            const double slant = near + 10 * t;
            return stPoint{slant * std::sin(halfAngle), 0, slant * std::cos(halfAngle)};
        },
        [=](double) {
            return stPoint{-std::cos(halfAngle), 0, std::sin(halfAngle)};
        });
    AddRevolution(
        scan, 0.5, 16 - rim, 16,
        [=](double t) {
            return stPoint{rim + (16 - rim) * t, 0, top};
        },
        [](double) {
            return stPoint{0, 0, 1};
        });
}

void CylinderPatch(cScan& scan, double radius)
{
    const double turn = 120 / radius;
    scan.Add(
        120, 100,
        [=](double s, double t) {
            const double a = turn * (s - 0.5);
            return stPoint{radius * std::sin(a), -50 + 100 * t, radius * (std::cos(a) - 1)};
        },
        [=](double s, double) {
            const double a = turn * (s - 0.5);
            return stPoint{std::sin(a), 0, std::cos(a)};
        });
}

void SphereCap(cScan& scan, double radius)
{
    const double edge = std::asin(60 / radius);
    AddRevolution(
        scan, 1.0, radius * edge, 60,
        [=](double t) {
            const double polar = 0.01 + (edge - 0.01) * t;
            return stPoint{radius * std::sin(polar), 0, radius * (std::cos(polar) - 1)};
        },
        [=](double t) {
            const double polar = 0.01 + (edge - 0.01) * t;
            return stPoint{std::sin(polar), 0, std::cos(polar)};
        });
}

void FilletedBoss(cScan& scan)
{
    constexpr double radius = 15, height = 20, top = 4, foot = 3, cell = 0.4;
    AddRevolution(
        scan, cell, 0.5 * kPi * top, radius,
        [=](double t) {
            const double b = 0.5 * kPi * t;
            return stPoint{radius - top + top * std::cos(b), 0, height - top + top * std::sin(b)};
        },
        [=](double t) {
            return stPoint{std::cos(0.5 * kPi * t), 0, std::sin(0.5 * kPi * t)};
        });
    AddRevolution(
        scan, cell, radius - top, radius - top,
        [=](double t) {
            return stPoint{0.3 + (radius - top - 0.3) * t, 0, height};
        },
        [](double) {
            return stPoint{0, 0, 1};
        });
    AddRevolution(
        scan, cell, height - top - foot, radius,
        [=](double t) {
            return stPoint{radius, 0, foot + (height - top - foot) * t};
        },
        [](double) {
            return stPoint{1, 0, 0};
        });
    AddRevolution(
        scan, cell, 0.5 * kPi * foot, radius + foot,
        [=](double t) {
            const double b = 0.5 * kPi * t;
            return stPoint{radius + foot - foot * std::cos(b), 0, foot - foot * std::sin(b)};
        },
        [=](double t) {
            return stPoint{std::cos(0.5 * kPi * t), 0, std::sin(0.5 * kPi * t)};
        });
    AddRevolution(
        scan, cell, 30 - radius - foot, 30,
        [=](double t) {
            return stPoint{radius + foot + 12 * t, 0, 0};
        },
        [](double) {
            return stPoint{0, 0, 1};
        });
}

void BoreCap(cScan& scan)
{
    constexpr double bore = 8, depth = 10, sphere = 25, cell = 0.5;
    const double centre = -depth + std::sqrt(sphere * sphere - bore * bore), edge = std::asin(bore / sphere);
    AddRevolution(
        scan, cell, 20 - bore, 20,
        [=](double t) {
            return stPoint{bore + (20 - bore) * t, 0, 0};
        },
        [](double) {
            return stPoint{0, 0, 1};
        });
    AddRevolution(
        scan, cell, depth, bore,
        [=](double t) {
            return stPoint{bore, 0, -depth * t};
        },
        [](double) {
            return stPoint{-1, 0, 0};
        });
    // The cap faces into the bore, towards the sphere's centre.
    AddRevolution(
        scan, cell, sphere * edge, bore,
        [=](double t) {
            const double polar = 0.01 + (edge - 0.01) * t;
            return stPoint{sphere * std::sin(polar), 0, centre - sphere * std::cos(polar)};
        },
        [=](double t) {
            const double polar = 0.01 + (edge - 0.01) * t;
            return stPoint{-std::sin(polar), 0, std::cos(polar)};
        });
}

void PlateHole(cScan& scan)
{
    constexpr double hole = 1.5, cell = 0.3;
    // Two rings, so that the cells round the hole stay near the cells' size.
    for (const auto& [inner, outer] : {std::pair{hole, 4.0}, std::pair{4.0, 12.0}})
        AddRevolution(
            scan, cell, outer - inner, outer,
            [=](double t) {
                return stPoint{inner + (outer - inner) * t, 0, 0};
            },
            [](double) {
                return stPoint{0, 0, 1};
            });
    AddRevolution(
        scan, cell, 3, hole,
        [=](double t) {
            return stPoint{hole, 0, -3 * t};
        },
        [](double) {
            return stPoint{-1, 0, 0};
        });
}

} // namespace

int main(int argc, char** argv)
{
    // The noise, where the scan takes one, is its second argument; the output file is the last.
    const bool noisy =
        argc >= 4 &&
        (std::strcmp(argv[1], "shallow-cone") == 0 || std::strcmp(argv[1], "narrow-cone") == 0 ||
         std::strcmp(argv[1], "filleted-boss") == 0 || std::strcmp(argv[1], "bore-cap") == 0 ||
         std::strcmp(argv[1], "plate-hole") == 0 || (argc == 5 && std::strcmp(argv[1], "cylinder-patch") == 0));
    const double noise = noisy ? std::stod(argv[argc - 2]) : kNoise;
    if (!(noise >= 0 && noise < 1))
    {
        std::fprintf(stderr, "the noise must lie in [0, 1) mm\n");
        return 2;
    }
    cScan scan(noise);
    if (argc == 3 && std::strcmp(argv[1], "boss-beside-cone") == 0)
        BossBesideCone(scan);
    else if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "cylinder") == 0 && std::stoul(argv[2]) > 2 &&
             std::stoul(argv[3]) > 0 && (argc == 5 || std::stod(argv[4]) > 0))
        Cylinder(scan, unsigned(std::stoul(argv[2])), unsigned(std::stoul(argv[3])),
                 argc == 6 ? std::stod(argv[4]) : 100.0);
    else if (argc == 4 && std::strcmp(argv[1], "shallow-cone") == 0)
        ShallowCone(scan);
    else if (argc == 4 && std::strcmp(argv[1], "narrow-cone") == 0)
        NarrowCone(scan);
    else if (argc == 5 && std::strcmp(argv[1], "cylinder-patch") == 0 && std::stod(argv[2]) >= 60)
        CylinderPatch(scan, std::stod(argv[2]));
    else if (argc == 5 && std::strcmp(argv[1], "sphere-cap") == 0 && std::stod(argv[2]) >= 70)
        SphereCap(scan, std::stod(argv[2]));
    else if (argc == 4 && std::strcmp(argv[1], "filleted-boss") == 0)
        FilletedBoss(scan);
    else if (argc == 4 && std::strcmp(argv[1], "bore-cap") == 0)
        BoreCap(scan);
    else if (argc == 4 && std::strcmp(argv[1], "plate-hole") == 0)
        PlateHole(scan);
    else
    {
        std::fprintf(stderr,
                     "usage: zdforsw_primitivescans boss-beside-cone OUT.stl | cylinder AROUND ROWS [LENGTH] OUT.stl | "
                     "shallow-cone NOISE OUT.stl | narrow-cone NOISE OUT.stl | cylinder-patch RADIUS NOISE OUT.stl | "
                     "sphere-cap RADIUS NOISE OUT.stl | "
                     "filleted-boss NOISE OUT.stl | bore-cap NOISE OUT.stl | plate-hole NOISE OUT.stl\n");
        return 2;
    }
    if (!scan.Write(argv[argc - 1]))
    {
        std::fprintf(stderr, "%s could not be written\n", argv[argc - 1]);
        return 1;
    }
    return 0;
}
