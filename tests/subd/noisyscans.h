#pragma once
// Noisy scans of known surfaces for the cage fits: a dome, a saddle and a waved panel over a
// 100 x 100 mm square, scanned on a 0.5 mm grid with Gaussian noise along the true normal; a grid
// cage laid on the true surface; and the fitted surface measured against the true one (its
// patches' RMS and largest distance) and by the roughness of its cage net. Lengths are millimetres
// times the scale (0.001 for a document in metres).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/surfacefit/bsplinebasis.h"
#include "tests/subd/cagebuilders.h"

enum class eKnownSurface
{
    Dome,
    Saddle,
    WavedPanel,
};

inline const char* Name(eKnownSurface kind)
{
    switch (kind)
    {
    case eKnownSurface::Dome:
        return "dome";
    case eKnownSurface::Saddle:
        return "saddle";
    case eKnownSurface::WavedPanel:
        return "waved panel";
    }
    return "";
}

// A height field z = f(x, y) over [-50, 50]^2 mm; a sphere of radius 100 mm, a saddle of the same
// curvature, or waves of 2 mm amplitude and 50 mm length both ways.
class cKnownSurface
{
public:
    static constexpr double HalfSize = 50.0;
    static constexpr double Radius = 100.0;
    static constexpr double Amplitude = 2.0;
    static constexpr double WaveNumber = 2.0 * std::numbers::pi / 50.0;

    cKnownSurface(eKnownSurface kind, double scale) : m_Kind(kind), m_Scale(scale) {}

    eKnownSurface Kind() const { return m_Kind; }
    double Scale() const { return m_Scale; }

    // The point over (x, y), in millimetres, scaled.
    tVector3d At(double x, double y) const { return tVector3d(x, y, Height(x, y)) * m_Scale; }

    // The unit normal over (x, y), in millimetres.
    tVector3d Normal(double x, double y) const
    {
        double fx = 0.0;
        double fy = 0.0;
        Slope(x, y, fx, fy);
        tVector3d n(-fx, -fy, 1.0);
        n.Normalize();
        return n;
    }

    // The distance of a scaled point from the surface: exact for the dome, to first order in the
    // distance for the others (a micrometre's error at 0.2 mm off these curvatures).
    double Distance(const tVector3d& scaled) const
    {
        const tVector3d p = scaled * (1.0 / m_Scale);
        if (m_Kind == eKnownSurface::Dome)
            return std::fabs((p - tVector3d(0.0, 0.0, -Radius)).Length() - Radius) * m_Scale;
        double fx = 0.0;
        double fy = 0.0;
        Slope(p.x, p.y, fx, fy);
        return std::fabs(p.z - Height(p.x, p.y)) / std::sqrt(1.0 + fx * fx + fy * fy) * m_Scale;
    }

private:
    double Height(double x, double y) const
    {
        switch (m_Kind)
        {
        case eKnownSurface::Dome:
            return std::sqrt(Radius * Radius - x * x - y * y) - Radius;
        case eKnownSurface::Saddle:
            return (x * x - y * y) / (2.0 * Radius);
        case eKnownSurface::WavedPanel:
            return Amplitude * std::sin(WaveNumber * x) * std::sin(WaveNumber * y);
        }
        return 0.0;
    }
    void Slope(double x, double y, double& fx, double& fy) const
    {
        switch (m_Kind)
        {
        case eKnownSurface::Dome: {
            const double h = std::sqrt(Radius * Radius - x * x - y * y);
            fx = -x / h;
            fy = -y / h;
            return;
        }
        case eKnownSurface::Saddle:
            fx = x / Radius;
            fy = -y / Radius;
            return;
        case eKnownSurface::WavedPanel:
            fx = Amplitude * WaveNumber * std::cos(WaveNumber * x) * std::sin(WaveNumber * y);
            fy = Amplitude * WaveNumber * std::sin(WaveNumber * x) * std::cos(WaveNumber * y);
            return;
        }
    }

    eKnownSurface m_Kind;
    double m_Scale;
};

// The scan: (n + 1)^2 points at spacing mm with noise of standard deviation noise mm along the
// true normal (the same noise for the same seed), two triangles a cell, facing +z, finished.
inline void BuildNoisyScan(cMesh& mesh, const cKnownSurface& surface, double noise, unsigned seed = 1,
                           double spacing = 0.5)
{
    const unsigned n = unsigned(std::lround(2.0 * cKnownSurface::HalfSize / spacing));
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    for (unsigned r = 0; r <= n; ++r)
        for (unsigned c = 0; c <= n; ++c)
        {
            const double x = -cKnownSurface::HalfSize + spacing * c;
            const double y = -cKnownSurface::HalfSize + spacing * r;
            const tVector3d p = surface.At(x, y) + surface.Normal(x, y) * (noise * gauss(random) * surface.Scale());
            mesh.AddVertex(float(p.x), float(p.y), float(p.z), false, 0.0f);
        }
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c)
        {
            const unsigned a = r * (n + 1) + c;
            mesh.AddTriangle(a, a + 1, a + n + 2);
            mesh.AddTriangle(a, a + n + 2, a + n + 1);
        }
    mesh.FinishMesh(true);
}

// A cells x cells grid cage over the square, its vertices on the true surface (as a remesher's
// quads of the scan would lie), limit points computed.
inline std::vector<cSubDVertex*> BuildCageOn(ST_CSubDSurface& cage, const cKnownSurface& surface, int cells)
{
    std::vector<cSubDVertex*> v = BuildGrid(cage, cells, cells);
    const double step = 2.0 * cKnownSurface::HalfSize / cells;
    for (cSubDVertex* p : v)
    {
        const tVector3f grid = p->m_point.GetPosition();
        p->m_point.SetPosition(
            tVector3f(surface.At(-cKnownSurface::HalfSize + step * grid.x, -cKnownSurface::HalfSize + step * grid.y)));
    }
    cage.Update(2, true, true, false);
    return v;
}

struct stFitMeasure
{
    // Of the patch samples to the true surface.
    double rms = 0.0;
    double largest = 0.0;
    // RMS over the interior cage vertices of each one's distance from the mean of its edge
    // neighbours: a net that follows the noise zigzags and scores higher.
    double roughness = 0.0;
};

// Each face's bicubic patch sampled at 6 x 6 points.
inline stFitMeasure MeasureFit(ST_CSubDSurface& cage, const cKnownSurface& surface)
{
    constexpr int Samples = 6;
    stFitMeasure m;
    std::size_t count = 0;
    for (const cSubDFace& f : cage.GetFaces())
    {
        const cImageMem& patch = f.m_patch;
        const cPointImage& grid = patch.GetGrid();
        if (patch.m_knotsU.size() != grid.GetWidth() + 4 || patch.m_knotsV.size() != grid.GetHeight() + 4)
            continue;
        const approximatesurface::BSplineBasis u(patch.m_knotsU, 4);
        const approximatesurface::BSplineBasis v(patch.m_knotsV, 4);
        for (int a = 0; a < Samples; ++a)
            for (int b = 0; b < Samples; ++b)
            {
                const double s =
                    patch.m_knotsU[3] + (patch.m_knotsU[grid.GetWidth()] - patch.m_knotsU[3]) * (a + 0.5) / Samples;
                const double t =
                    patch.m_knotsV[3] + (patch.m_knotsV[grid.GetHeight()] - patch.m_knotsV[3]) * (b + 0.5) / Samples;
                const int su = u.FindSpan(s);
                const int sv = v.FindSpan(t);
                double nu[4];
                double nv[4];
                u.BasisFunctionsOfSpan(su, s, nu);
                v.BasisFunctionsOfSpan(sv, t, nv);
                tVector3d point;
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                    {
                        const double* q = grid.GetPixel(unsigned(su - 3 + c), unsigned(sv - 3 + r));
                        point = point + tVector3d(q[0], q[1], q[2]) * (nu[c] * nv[r]);
                    }
                const double d = surface.Distance(point);
                m.rms += d * d;
                m.largest = std::max(m.largest, d);
                ++count;
            }
    }
    m.rms = count ? std::sqrt(m.rms / double(count)) : 0.0;
    double sum = 0.0;
    unsigned interior = 0;
    for (cSubDVertex& v : cage.GetVertices())
    {
        const auto edges = v.GetEdges();
        bool inside = !edges.empty();
        tVector3d mean;
        for (const cSubDEdge* e : edges)
        {
            inside = inside && e->m_face[0] && e->m_face[1];
            const cSubDVertex* other = e->m_vertex[0] == &v ? e->m_vertex[1] : e->m_vertex[0];
            mean = mean + tVector3d(other->m_point.GetPosition());
        }
        if (!inside)
            continue;
        mean = mean * (1.0 / double(edges.size()));
        sum += (mean - tVector3d(v.m_point.GetPosition())).LengthSquared();
        ++interior;
    }
    m.roughness = interior ? std::sqrt(sum / interior) : 0.0;
    return m;
}
