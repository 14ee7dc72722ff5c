#pragma once
// Posed scans of known reference shapes, in millimetres: points sampled evenly over a share of the
// reference's surface, with noise along the surface normal and a share of outliers, then turned
// about the points' centre and shifted. The truth is kept, so a fit's answer is judged against
// where the points really belong.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "tests/support/testdata.h"

namespace posedscans
{

enum class eShape
{
    Bunny,   // the scanned bunny at 20 times its size, about 52 mm across, closed
    Patch,   // a 60 mm square freeform patch with a 20 mm bump, open all round
    Bracket, // an angle of a 60 x 40 mm base and a 60 x 25 mm upright, with holes
    // Shapes whose surfaces leave a direction of the pose nearly free at partial cover:
    Plate,    // a flat 60 x 40 mm plate with one 10 mm hole off its middle
    Shallow,  // the freeform patch with a bump of 3 mm only
    Cylinder, // a closed cylinder, 24 mm across and 50 mm long
};

inline const char* ShapeName(eShape shape)
{
    switch (shape)
    {
    case eShape::Bunny:
        return "bunny";
    case eShape::Patch:
        return "patch";
    case eShape::Bracket:
        return "bracket";
    case eShape::Plate:
        return "plate";
    case eShape::Shallow:
        return "shallow";
    default:
        return "cylinder";
    }
}

struct stScanCase
{
    eShape shape;
    double degrees;
    tVector3d axis;
    tVector3d shift;
    double noise;    // standard deviation along the normal
    double coverage; // share of the surface scanned, from one side
    double outliers; // share of points thrown 2-10 mm off
};

struct stPosedScan
{
    cPointCloud points;
    // Per point, where it belongs (before the pose; outliers excluded from the judgement).
    std::vector<tVector3d> truth;
    std::vector<bool> outlier;
    tMatrix34d pose;
};

namespace detail
{
inline void AddGrid(cMesh& mesh, unsigned columns, unsigned rows, auto&& position, auto&& keepCell)
{
    const unsigned first = mesh.GetVertexCount();
    for (unsigned r = 0; r <= rows; ++r)
        for (unsigned c = 0; c <= columns; ++c)
        {
            const tVector3d p = position(double(c) / columns, double(r) / rows);
            mesh.AddVertex(p.x, p.y, p.z, false, 0.0f);
        }
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
        {
            if (!keepCell((c + 0.5) / columns, (r + 0.5) / rows))
                continue;
            const unsigned a = first + r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
            mesh.AddTriangle(a, b, e);
            mesh.AddTriangle(a, e, d);
        }
}
} // namespace detail

inline std::unique_ptr<cMesh> BuildReference(eShape shape)
{
    auto mesh = std::make_unique<cMesh>();
    if (shape == eShape::Bunny)
    {
        cSTLFile stl;
        if (!stl.ImportSTLFile(mesh.get(), testdata::File("mesh/bunny.stl").wstring().c_str(), nullptr))
            return nullptr;
        mesh->Scale(20.0f);
    }
    else if (shape == eShape::Patch || shape == eShape::Shallow)
    {
        const double bump = shape == eShape::Patch ? 20 : 3;
        detail::AddGrid(
            *mesh, 60, 60,
            [bump](double u, double v) {
                return tVector3d(60 * u, 60 * v,
                                 bump * std::sin(std::numbers::pi * u) * std::sin(std::numbers::pi * v) *
                                     (0.6 + 0.4 * u));
            },
            [](double, double) { return true; });
    }
    else if (shape == eShape::Plate)
    {
        detail::AddGrid(
            *mesh, 120, 80, [](double u, double v) { return tVector3d(60 * u, 40 * v, 0); },
            [](double u, double v) { return std::hypot(60 * u - 22, 40 * v - 15) >= 5; });
    }
    else if (shape == eShape::Cylinder)
    {
        // The mantle and the two caps, each facing out; the caps leave a 1 mm hole at the axis so
        // that no triangle is degenerate.
        constexpr double radius = 12, length = 50, turn = 2 * std::numbers::pi;
        const auto always = [](double, double) { return true; };
        detail::AddGrid(
            *mesh, 96, 50,
            [](double u, double v) {
                return tVector3d(radius * std::cos(turn * u), radius * std::sin(turn * u), length * v);
            },
            always);
        detail::AddGrid(
            *mesh, 96, 12,
            [](double u, double v) {
                const double r = 0.5 + (radius - 0.5) * v;
                return tVector3d(r * std::cos(turn * u), r * std::sin(turn * u), 0);
            },
            always);
        detail::AddGrid(
            *mesh, 12, 96,
            [](double u, double v) {
                const double r = 0.5 + (radius - 0.5) * u;
                return tVector3d(r * std::cos(turn * v), r * std::sin(turn * v), length);
            },
            always);
    }
    else
    {
        // A 60 x 40 mm base with two 10 mm holes and a 60 x 25 mm upright with one 8 mm hole off its
        // middle: no turn maps the angle onto itself, so its pose is defined by its shape.
        detail::AddGrid(
            *mesh, 120, 80, [](double u, double v) { return tVector3d(60 * u, 40 * v, 0); },
            [](double u, double v) {
                return std::hypot(60 * u - 20, 40 * v - 20) >= 5 && std::hypot(60 * u - 40, 40 * v - 20) >= 5;
            });
        detail::AddGrid(
            *mesh, 120, 50, [](double u, double v) { return tVector3d(60 * u, 0, 25 * v); },
            [](double u, double v) { return std::hypot(60 * u - 15, 25 * v - 13) >= 4; });
    }
    mesh->FinishMesh(true);
    return mesh;
}

// count points over the share of the reference's surface on the low side along (1, 0.3, 0.2).
inline std::unique_ptr<stPosedScan> MakeScan(const cMesh& reference, const stScanCase& c, unsigned count,
                                             std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto gauss = [&] {
        const double a = std::max(unit(random), 1e-12), b = unit(random);
        return std::sqrt(-2 * std::log(a)) * std::cos(2 * std::numbers::pi * b);
    };
    tVector3d side(1, 0.3, 0.2);
    side.Normalize();
    // The cut along `side` that leaves the scanned share of the area below it.
    std::vector<std::pair<double, double>> along; // (height along side, area)
    double total = 0;
    for (unsigned i = 0; i < reference.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *reference.GetTriangle(i);
        const tVector3d a(t.corners[0]->GetPosition()), b(t.corners[1]->GetPosition()), d(t.corners[2]->GetPosition());
        const double area = 0.5 * CrossProduct(b - a, d - a).Length();
        along.emplace_back(((a + b + d) * (1.0 / 3)).Dot(side), area);
        total += area;
    }
    std::vector<std::pair<double, double>> sorted = along;
    std::sort(sorted.begin(), sorted.end());
    double cut = sorted.back().first, sum = 0;
    for (const auto& [h, area] : sorted)
        if ((sum += area) >= c.coverage * total)
        {
            cut = h;
            break;
        }
    std::vector<unsigned> kept;
    std::vector<double> cumulative;
    double running = 0;
    for (unsigned i = 0; i < reference.GetTriangleCount(); ++i)
        if (along[i].first <= cut)
        {
            kept.push_back(i);
            cumulative.push_back(running += along[i].second);
        }
    auto scan = std::make_unique<stPosedScan>();
    std::vector<tVector3d> positions, normals;
    tVector3d centre(0, 0, 0);
    for (unsigned n = 0; n < count; ++n)
    {
        const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), unit(random) * running);
        const cMeshTriangle& t =
            *reference.GetTriangle(kept[std::min<std::size_t>(at - cumulative.begin(), kept.size() - 1)]);
        double u = unit(random), v = unit(random);
        if (u + v > 1)
            u = 1 - u, v = 1 - v;
        const tVector3d a(t.corners[0]->GetPosition()), b(t.corners[1]->GetPosition()), d(t.corners[2]->GetPosition());
        tVector3d normal = CrossProduct(b - a, d - a);
        normal.Normalize();
        const tVector3d p = a + (b - a) * u + (d - a) * v;
        const bool outlier = unit(random) < c.outliers;
        scan->truth.push_back(p);
        scan->outlier.push_back(outlier);
        positions.push_back(
            p + normal * (outlier ? (2 + 8 * unit(random)) * (unit(random) < 0.5 ? -1 : 1) : c.noise * gauss()));
        normals.push_back(normal);
        centre = centre + p;
    }
    centre = centre * (1.0 / count);
    tVector3d axis = c.axis;
    axis.Normalize();
    tMatrix34d turn, toCentre, fromCentre, shift;
    turn.SetRotationAxisAngle(c.degrees * std::numbers::pi / 180.0, axis);
    toCentre.SetTranslation(centre * -1.0);
    fromCentre.SetTranslation(centre);
    shift.SetTranslation(c.shift);
    scan->pose = shift * fromCentre * turn * toCentre;
    tMatrix34d rotation = scan->pose;
    rotation.SetTranslation(0, 0, 0);
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const tVector3d p = scan->pose.TransformPoint(positions[i]);
        if (tVertex<float>* v = scan->points.AddVertex(p.x, p.y, p.z, false, 0.0f))
            v->SetNormal(tVector3f(rotation.TransformPoint(normals[i])));
    }
    return scan;
}

// The root mean square distance of the scan's true points, moved by the pose and then by the
// correction, from where they belong.
inline double PoseError(const stPosedScan& scan, const tMatrix34d& correction)
{
    const tMatrix34d total = correction * scan.pose;
    double sum = 0;
    unsigned n = 0;
    for (std::size_t i = 0; i < scan.truth.size(); ++i)
        if (!scan.outlier[i])
        {
            sum += (total.TransformPoint(scan.truth[i]) - scan.truth[i]).LengthSquared();
            ++n;
        }
    return n ? std::sqrt(sum / n) : 0;
}

// The sweep: each shape turned 3 to 50 degrees about several axes and shifted 1 to 10 mm, with
// noise, coverage and outliers spread over their ranges, variants cases per shape and angle.
inline std::vector<stScanCase> SweepCases(std::initializer_list<eShape> shapes = {eShape::Bunny, eShape::Patch,
                                                                                  eShape::Bracket},
                                          int variants = 2)
{
    std::vector<stScanCase> cases;
    const double degrees[] = {3, 10, 25, 50};
    const tVector3d axes[] = {{1, 1, -2}, {1, 2, 3}, {-2, 1, 0.5}, {0, 1, 1}, {3, -1, 1}};
    const tVector3d shifts[] = {{-3.09, -4.28, -2.67}, {1, 0, 0}, {5, -3, 8}, {0.5, 2, -1}, {-6, 3, 4}, {2, 2, 2}};
    const double noises[] = {0.02, 0.05, 0.1};
    const double coverages[] = {0.3, 0.6, 1.0, 0.45};
    const double outlierShares[] = {0, 0.02, 0.05};
    unsigned k = 0;
    for (const eShape shape : shapes)
        for (const double d : degrees)
            for (int variant = 0; variant < variants; ++variant, ++k)
                cases.push_back({shape, d, axes[k % 5], shifts[k % 6], noises[k % 3], coverages[(k + variant) % 4],
                                 outlierShares[(k / 3) % 3]});
    return cases;
}

} // namespace posedscans
