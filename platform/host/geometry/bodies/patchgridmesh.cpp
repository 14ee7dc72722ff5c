/*
 * Lays a rectangular grid over a face's parameter range, refines it by halving whole u or v
 * intervals and stores it on the face as triangles. MeshPatchOnGrid first turns away a face that
 * is not its whole parameter rectangle, then takes the starting lines from the spline's knots.
 * Each pass evaluates points and normals, flags the intervals whose facets miss the chord or the
 * angle and halves those, until no flag is left, the cell budget would be exceeded or the passes
 * run out. The face is changed last, once the mesh is complete.
 */
#include "platform/host/geometry/bodies/patchgridmesh.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Refinement halves the flagged intervals at most this often, and stops before a face has more
// cells than this: two million triangles hold a 200 mm patch curved to a 25 mm radius within a
// micrometre; a wrinkled patch gets the budget, not minutes.
constexpr int kMaxPasses = 16;
constexpr std::size_t kMaxCells = std::size_t(1) << 20;
// A parameter range without knots starts with this many intervals.
constexpr int kStartIntervals = 4;

// Judges the edge by its curve in the face's parameter plane, which must be a line of constant u
// or v lying on a bound. Another curve type answers false even if its shape is straight, and so
// does an edge without a parameter curve, whose null handle fails the cast.
bool IsIsoLineOnBounds(const TopoDS_Edge& edge, const TopoDS_Face& face, const double bounds[4])
{
    double first, last;
    Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    if (const Handle(Geom2d_TrimmedCurve) trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve))
        curve = trimmed->BasisCurve();
    const Handle(Geom2d_Line) line = Handle(Geom2d_Line)::DownCast(curve);
    if (line.IsNull())
        return false;
    const gp_Dir2d d = line->Direction();
    const gp_Pnt2d p = line->Location();
    // The tolerance grows with the larger parameter range: 1e-7 for ranges up to 1, 1e-5 for a
    // range of 100.
    const double tolerance = 1e-7 * std::max(1.0, std::max(bounds[1] - bounds[0], bounds[3] - bounds[2]));
    auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    // A line without a v component has the same v everywhere, so its location, wherever it sits
    // along the line, is enough to compare with the v bounds.
    if (std::abs(d.Y()) < 1e-12)
        return near(p.Y(), bounds[2]) || near(p.Y(), bounds[3]);
    if (std::abs(d.X()) < 1e-12)
        return near(p.X(), bounds[0]) || near(p.X(), bounds[1]);
    return false;
}

// True when the face is its surface's whole parameter rectangle: one wire of iso lines on it.
bool IsWholeRectangle(const TopoDS_Face& face, const double bounds[4])
{
    int wires = 0;
    for (TopExp_Explorer wire(face, TopAbs_WIRE); wire.More(); wire.Next())
        ++wires;
    // A second wire would bound a hole, which the full grid would cover.
    if (wires != 1)
        return false;
    for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
        if (!IsIsoLineOnBounds(TopoDS::Edge(edge.Current()), face, bounds))
            return false;
    return true;
}

// The knots inside [from, to], each span cut into `pieces`, or an even start without knots.
std::vector<double> StartParameters(const TColStd_Array1OfReal* knots, int pieces, double from, double to)
{
    std::vector<double> marks{from};
    if (knots)
        for (int k = knots->Lower(); k <= knots->Upper(); ++k)
            if (knots->Value(k) > from && knots->Value(k) < to)
                marks.push_back(knots->Value(k));
    marks.push_back(to);
    if (marks.size() == 2)
        pieces = std::max(pieces, kStartIntervals);
    std::vector<double> out;
    // Each span adds its start but not its end, so no mark is repeated. Marks 0, 0.5 and 1 with
    // three pieces give 0, 1/6, 1/3, 1/2, 2/3, 5/6 and, appended last, 1.
    for (std::size_t s = 0; s + 1 < marks.size(); ++s)
        for (int p = 0; p < pieces; ++p)
            out.push_back(marks[s] + (marks[s + 1] - marks[s]) * p / pieces);
    out.push_back(to);
    return out;
}

// flags has one entry per interval, one fewer than values. Values 0, 1, 2 with flags 0, 1 give 0,
// 1, 1.5, 2: the old values all stay, in rising order.
std::vector<double> Halved(const std::vector<double>& values, const std::vector<char>& flags)
{
    std::vector<double> out;
    out.reserve(2 * values.size());
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
    {
        out.push_back(values[i]);
        if (flags[i])
            out.push_back(0.5 * (values[i] + values[i + 1]));
    }
    out.push_back(values.back());
    return out;
}

// The angle in radians. gp_Vec::Angle raises on a null vector, so a normal that vanishes, as at a
// pole, counts as no turn.
double Turn(const gp_Vec& a, const gp_Vec& b)
{
    if (a.SquareMagnitude() == 0.0 || b.SquareMagnitude() == 0.0)
        return 0.0;
    return a.Angle(b);
}

// u and v are set first and Evaluate fills the rest. After u or v changes, P and N index with the
// new row length, so they must not be used until the grid is evaluated again.
struct stGrid
{
    std::vector<double> u, v;
    std::vector<gp_Pnt> points; // u fastest
    std::vector<gp_Vec> normals;
    const gp_Pnt& P(std::size_t i, std::size_t j) const { return points[j * u.size() + i]; }
    const gp_Vec& N(std::size_t i, std::size_t j) const { return normals[j * u.size() + i]; }
};

void Evaluate(const Geom_Surface& surface, stGrid& grid)
{
    grid.points.resize(grid.u.size() * grid.v.size());
    grid.normals.resize(grid.points.size());
    // The arrays are sized beforehand and each row writes its own stretch of them, so the rows
    // need no lock.
    OSD_Parallel::For(0, int(grid.v.size()), [&](int row) {
        const std::size_t j = std::size_t(row);
        gp_Vec du, dv;
        for (std::size_t i = 0; i < grid.u.size(); ++i)
        {
            const std::size_t at = j * grid.u.size() + i;
            surface.D1(grid.u[i], grid.v[j], grid.points[at], du, dv);
            grid.normals[at] = du.Crossed(dv);
        }
    });
}

// Flags the u and v intervals whose facets leave the chord or turn too far; false when none do.
bool FlagIntervals(const Geom_Surface& surface, const stGrid& g, double chord, double angle, std::vector<char>& uFlags,
                   std::vector<char>& vFlags)
{
    const std::size_t m = g.u.size() - 1, n = g.v.size() - 1;
    uFlags.assign(m, 0);
    vFlags.assign(n, 0);
    // A side is off when the surface at its middle lies farther than the chord from its line (a
    // parameter speed that varies moves the middle along the side, which no facet shows); a cell
    // when the middle of its diagonal lies farther across the cell.
    auto sideOff = [&](double u, double v, const gp_Pnt& a, const gp_Pnt& b) {
        const gp_XYZ along = b.XYZ() - a.XYZ();
        const gp_XYZ offset = surface.Value(u, v).XYZ() - a.XYZ();
        const double length2 = along.SquareModulus();
        // The squared distance from the line through a and b. With a at the origin, b at (2, 0, 0)
        // and the surface at (0.7, 0.1, 0), the cross product has length 0.2, and 0.04 / 4 is 0.1
        // squared, whatever the 0.7. If a and b coincide, the distance to a counts.
        const double across2 = length2 > 0.0 ? offset.Crossed(along).SquareModulus() / length2 : offset.SquareModulus();
        return across2 > chord * chord;
    };
    auto cellOff = [&](std::size_t i, std::size_t j) {
        const gp_XYZ corner = g.P(i, j).XYZ();
        const gp_XYZ offset = surface.Value(0.5 * (g.u[i] + g.u[i + 1]), 0.5 * (g.v[j] + g.v[j + 1])).XYZ() -
                              0.5 * (corner + g.P(i + 1, j + 1).XYZ());
        // The cross product of the cell's two diagonals stands across the cell. It is not
        // normalised, so the test below scales the squared chord by length2 instead. Without such
        // a normal the whole offset is measured.
        const gp_XYZ normal = (g.P(i + 1, j + 1).XYZ() - corner).Crossed(g.P(i, j + 1).XYZ() - g.P(i + 1, j).XYZ());
        const double length2 = normal.SquareModulus();
        const double across = length2 > 0.0 ? offset.Dot(normal) : 0.0;
        return across * across > chord * chord * length2 || (length2 == 0.0 && offset.SquareModulus() > chord * chord);
    };
    // One failing side flags its whole column, because the grid has to stay rectangular. There are
    // n + 1 rows of nodes, hence j <= n, and the scan stops at the first failure.
    OSD_Parallel::For(0, int(m), [&](int column) {
        const std::size_t i = std::size_t(column);
        const double um = 0.5 * (g.u[i] + g.u[i + 1]);
        for (std::size_t j = 0; j <= n && !uFlags[i]; ++j)
            uFlags[i] = sideOff(um, g.v[j], g.P(i, j), g.P(i + 1, j)) || Turn(g.N(i, j), g.N(i + 1, j)) > angle;
    });
    OSD_Parallel::For(0, int(n), [&](int row) {
        const std::size_t j = std::size_t(row);
        const double vm = 0.5 * (g.v[j] + g.v[j + 1]);
        for (std::size_t i = 0; i <= m && !vFlags[j]; ++i)
            vFlags[j] = sideOff(g.u[i], vm, g.P(i, j), g.P(i, j + 1)) || Turn(g.N(i, j), g.N(i, j + 1)) > angle;
    });
    // Cells are checked row by row in parallel, and their verdicts gathered after.
    std::vector<char> cells(m * n, 0);
    // Cells in a flagged row or column are skipped, as they will be halved and checked again
    // anyway. Cells of different rows share a column flag, so this loop reads the flags and writes
    // just its own row of cells.
    OSD_Parallel::For(0, int(n), [&](int row) {
        const std::size_t j = std::size_t(row);
        if (!vFlags[j])
            for (std::size_t i = 0; i < m; ++i)
                cells[j * m + i] = !uFlags[i] && cellOff(i, j);
    });
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < m; ++i)
            if (cells[j * m + i])
                uFlags[i] = vFlags[j] = 1;
    return std::find(uFlags.begin(), uFlags.end(), 1) != uFlags.end() ||
           std::find(vFlags.begin(), vFlags.end(), 1) != vFlags.end();
}

Handle(Poly_Triangulation) Triangulate(const stGrid& g)
{
    const int nu = int(g.u.size()), nv = int(g.v.size());
    Handle(Poly_Triangulation) mesh = new Poly_Triangulation(nu * nv, 2 * (nu - 1) * (nv - 1), true);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
        {
            const int at = j * nu + i + 1;
            mesh->SetNode(at, g.P(std::size_t(i), std::size_t(j)));
            mesh->SetUVNode(at, gp_Pnt2d(g.u[std::size_t(i)], g.v[std::size_t(j)]));
        }
    // Counter-clockwise in (u, v): the facets face along du x dv, as OCCT's mesher winds them.
    int t = 1;
    for (int j = 0; j + 1 < nv; ++j)
        for (int i = 0; i + 1 < nu; ++i)
        {
            // OCCT numbers nodes from 1. With nu = 3 the first cell has a = 1, b = 2, c = 5, d =
            // 4. Both triangles share the diagonal from a to c, the one cellOff measures, so the
            // two must change together.
            const int a = j * nu + i + 1, b = a + 1, c = a + nu + 1, d = a + nu;
            mesh->SetTriangle(t++, Poly_Triangle(a, b, c));
            mesh->SetTriangle(t++, Poly_Triangle(a, c, d));
        }
    return mesh;
}
} // namespace

bool MeshPatchOnGrid(const TopoDS_Face& face, double chord, double angle)
{
    // Written as a negation so that a NaN chord is refused too.
    if (!(chord > 0.0))
        return false;
    try
    {
        TopLoc_Location location;
        // This overload gives the surface without the face's placement, which is what a stored
        // triangulation needs: ReadFaceTessellation applies the placement when it reads the nodes.
        Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
        if (surface.IsNull())
            return false;
        double bounds[4];
        BRepTools::UVBounds(face, bounds[0], bounds[1], bounds[2], bounds[3]);
        for (double b : bounds)
            if (Precision::IsInfinite(b))
                return false;
        if (!(bounds[0] < bounds[1]) || !(bounds[2] < bounds[3]) || !IsWholeRectangle(face, bounds))
            return false;
        // The basis is unwrapped just to find knots and degrees; points are still evaluated on
        // surface.
        Handle(Geom_Surface) basis = surface;
        if (const Handle(Geom_RectangularTrimmedSurface) trimmed =
                Handle(Geom_RectangularTrimmedSurface)::DownCast(basis))
            basis = trimmed->BasisSurface();
        const Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(basis);
        stGrid grid;
        // Each knot span starts with as many intervals as the degree, three for a cubic.
        grid.u = StartParameters(spline ? &spline->UKnots() : nullptr, spline ? std::max(1, spline->UDegree()) : 1,
                                 bounds[0], bounds[1]);
        grid.v = StartParameters(spline ? &spline->VKnots() : nullptr, spline ? std::max(1, spline->VDegree()) : 1,
                                 bounds[2], bounds[3]);
        std::vector<char> uFlags, vFlags;
        for (int pass = 0; pass < kMaxPasses; ++pass)
        {
            Evaluate(*surface, grid);
            if (!FlagIntervals(*surface, grid, chord, angle, uFlags, vFlags))
                break;
            const std::vector<double> u = Halved(grid.u, uFlags), v = Halved(grid.v, vFlags);
            // A refinement over the budget is dropped whole, and the grid already evaluated is
            // meshed as it stands. A grid of 1024 by 1024 cells still fits.
            if ((u.size() - 1) * (v.size() - 1) > kMaxCells)
                break;
            grid.u = u;
            grid.v = v;
        }
        // When the passes run out, u and v are newer than the points. The sizes show it, since a
        // refinement adds at least one line.
        if (grid.points.size() != grid.u.size() * grid.v.size())
            Evaluate(*surface, grid);
        Handle(Poly_Triangulation) mesh = Triangulate(grid);
        mesh->Deflection(chord);
        BRep_Builder().UpdateFace(face, mesh);
        return true;
    }
    catch (const Standard_Failure&)
    {
        return false;
    }
}
