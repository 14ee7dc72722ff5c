/*
 * Samples the profile curves of a path's stations into a vertex grid and rebuilds the stations as
 * curves fitted through the grid's rows. ResampleStationProfiles fills the inner grid first, lets
 * ExtendVertexGridBorder grow it when an extension is set, and only then resets the output. The
 * grid alone carries the geometry between those steps, so the output may be the source itself.
 * Curves of the first profile's class do the fitting, for the border as well as for the new
 * stations.
 */
#include "sketch/profiles/profilegridresampling.h"

#include <cfloat>
#include <memory>

#include "sketch/kernel/st_iedge.h"
#include "sketch/profiles/stationprofiles.h"

namespace
{
tVector3f GridPoint(const cVertexGrid& grid, std::uint32_t row, std::uint32_t column)
{
    // GetGridVertex takes the column first while the helpers here take the row first; mixing them
    // up would transpose the grid.
    return grid.GetGridVertex(column, row)->GetPosition();
}

void SetGridPoint(cVertexGrid& grid, std::uint32_t row, std::uint32_t column, const tVector3d& p)
{
    tVertex<float>& v = *grid.GetGridVertex(column, row);
    v.SetPosition(tVector3f(p));
    v.SetInvalid(false);
}

// A fresh open curve of the prototype's class state, counted as made from one section.
void PrepareCurve(ST_ICurve& curve)
{
    curve.SetClosed(false);
    curve.SetAttribute(0);
    curve.SetUserWord(1);
}

// Fits the prototype through the points and extends both ends by d along the end tangents.
void ExtendLine(ST_ICurve& prototype, const tCurvePolyline& points, double d, tVector3d& before, tVector3d& after,
                bool& ok)
{
    // One prototype serves all the lines in turn, so it is emptied and prepared again before each
    // fit.
    prototype.Reset();
    PrepareCurve(prototype);
    FitCurveToPoints(prototype, tMatrix34d(), points, true);
    tVector3d p0, t0, p1, t1, normal;
    ok = prototype.Evaluate(0.0, p0, t0, normal) && prototype.Evaluate(1.0, p1, t1, normal);
    if (!ok)
        return;
    // Unit tangents make d a plain length: an end at x = 0 with derivative (2, 0, 0) and d = 5
    // gives a point at x = -5, not -10.
    t0.Normalize();
    t1.Normalize();
    before = p0 - t0 * d;
    after = p1 + t1 * d;
}
} // namespace

void ExtendVertexGridBorder(cVertexGrid& grid, ST_ICurve& prototype, double d)
{
    const std::uint32_t w = grid.GetColumns(), h = grid.GetRows();
    if (w < 3 || h < 3)
        return;
    tVector3d before, after;
    bool ok = false;
    for (std::uint32_t c = 1; c + 1 < w; ++c)
    {
        tCurvePolyline points;
        for (std::uint32_t r = 1; r + 1 < h; ++r)
            points.vertices.emplace_back(tVector3d(GridPoint(grid, r, c)));
        ExtendLine(prototype, points, d, before, after, ok);
        if (!ok)
            continue;
        SetGridPoint(grid, 0, c, before);
        SetGridPoint(grid, h - 1, c, after);
    }
    // Has to follow the column pass: it also visits rows 0 and h - 1, whose inner points were
    // written there, and extending those two rows yields the four corners.
    for (std::uint32_t r = 0; r < h; ++r)
    {
        tCurvePolyline points;
        for (std::uint32_t c = 1; c + 1 < w; ++c)
            points.vertices.emplace_back(tVector3d(GridPoint(grid, r, c)));
        ExtendLine(prototype, points, d, before, after, ok);
        if (!ok)
            continue;
        SetGridPoint(grid, r, 0, before);
        SetGridPoint(grid, r, w - 1, after);
    }
}

bool ResampleStationProfiles(const ST_ICurve& path, tStationProfileSettings& source, tStationProfileSettings* output)
{
    const int stations = static_cast<int>(source.GetStationCount());
    const std::uint32_t samples = source.sampleCount;
    if (stations < 2 || samples == 0)
        return false;
    double profileSize = 0.0;
    int sized = 0;
    const ST_ICurve* first = nullptr;
    for (int i = 0; i < stations; ++i)
        if (const ST_ICurve* profile = source.GetStationProfile(i))
        {
            first = first ? first : profile;
            if (profile->GetEdge())
            {
                profileSize += profile->GetEdge()->GetSize();
                ++sized;
            }
        }
    const std::uint32_t profiles = CountStationProfiles(source);
    if (profiles < 2)
        return false;
    const double pathSize = path.GetEdge() ? path.GetEdge()->GetSize() : 0.0;
    // The larger of the path's size and the mean profile size sets the scale. With a path of 100,
    // a mean of 40 and an extension of 0.1, each end grows by 100 * 0.1 * 0.5 = 5.
    const double size = std::max(pathSize, sized ? profileSize / sized : 0.0);
    const double extension = source.extension;
    const std::uint32_t border = extension > FLT_EPSILON ? 1 : 0;

    // Five samples of three profiles need a 5 x 3 grid, or 7 x 5 with the border, where the
    // samples start at row 1, column 1.
    cVertexGrid grid(samples + 2 * border, profiles + 2 * border, false);
    std::uint32_t row = border;
    for (int i = 0; i < stations; ++i)
    {
        const ST_ICurve* profile = source.GetStationProfile(i);
        if (!profile)
            continue;
        for (std::uint32_t j = 0; j < samples; ++j)
        {
            // Five samples lie at 0, 0.25, 0.5, 0.75 and 1; a single one is taken at 0, which
            // avoids dividing by zero.
            tVector3d p, tangent, normal;
            if (profile->Evaluate(samples == 1 ? 0.0 : double(j) / (samples - 1), p, tangent, normal))
                SetGridPoint(grid, row, border + j, p);
        }
        // Advances only past stations that have a profile, so the grid has no gaps for the others.
        ++row;
    }
    std::unique_ptr<ST_ICurve> prototype(first->NewInstance());
    if (border)
        ExtendVertexGridBorder(grid, *prototype, size * extension * 0.5);

    // From here on the source's profiles may be gone, so the grid and the prototype must be
    // complete before the reset.
    tStationProfileSettings& out = output ? *output : source;
    out.Reset();
    const std::uint32_t w = grid.GetColumns(), h = grid.GetRows();
    for (std::uint32_t r = 0; r < h; ++r)
    {
        ST_ICurve* curve = prototype->NewInstance();
        PrepareCurve(*curve);
        tCurvePolyline points;
        for (std::uint32_t c = 0; c < w; ++c)
            points.vertices.emplace_back(tVector3d(GridPoint(grid, r, c)));
        FitCurveToPoints(*curve, tMatrix34d(), points, true);
        // Rows are spread evenly whatever parameters the old stations had: five rows get 0, 0.25,
        // 0.5, 0.75 and 1. With a border, the extrapolated rows take 0 and 1 and the sampled
        // profiles move inwards.
        out.AddStation(curve, h > 1 ? double(r) / (h - 1) : 0.0);
    }
    return true;
}
