/*
 * Keeps a scan's points together with what is derived from them: world boxes, display colours and
 * GL buffers. Records stay in the cloud's own frame and the placement is applied only while a box
 * is computed, so moving a cloud rewrites no point. Boxes and buffers are rebuilt on demand from
 * valid flags. Colour travels from m_Colours through UpdateColours into the record bytes and from
 * there into the vertex buffer, so recolouring shows only after the buffers are refilled. In the
 * parallel loops each worker writes only its own records or its own range object, which is why
 * they need no locks.
 */
#include "appkernel/core/pointcloud/cvectorpointcloud.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "appkernel/core/interfaces/iglbufferuploader.h"
#include "appkernel/core/system/splitrangebyprocessors.h"

namespace
{

// Both comparisons are strict and false for NaN, so FLT_MAX itself, the infinities and NaN all
// count as outside.
constexpr bool IsInsideFloatRange(double c) { return c > -FLT_MAX && c < FLT_MAX; }

// One channel of a packed colour.
constexpr std::uint32_t Channel(std::uint32_t c, unsigned i) { return (c >> (8 * i)) & 0xFFu; }

// truncate(min(255, value)), never below 0 (NaN counts as 0).
std::uint8_t ClampByte(double value)
{
    // The upper limit is applied before the cast because converting a double beyond the byte range
    // is undefined. 300 gives 255, 127.9 gives 127 and -5 gives 0.
    const double m = std::min(255.0, value);
    return m > 0.0 ? static_cast<std::uint8_t>(m) : 0;
}

tMatrix34d Translation(const tVector3f& v)
{
    tMatrix34d t;
    t.SetTranslation(double(v.x), double(v.y), double(v.z));
    return t;
}

} // namespace

// count is only a capacity hint: the new cloud holds no points and GetCount answers 0 until some
// are added.
cVectorPointCloud::cVectorPointCloud(std::uint32_t count, bool hasNormals, bool hasColours)
{
    m_bHasNormals = hasNormals ? 1 : 0;
    m_bHasColours = hasColours ? 1 : 0;
    m_Points.reserve(count);
    if (hasColours)
        m_Colours.reserve(count);
}

// GL buffer names are not copied, so the copy builds its own and the two destructors do not
// release the same buffer. An empty source leaves every member at its default, the colour and
// normal flags included.
cVectorPointCloud::cVectorPointCloud(const cVectorPointCloud& source) : IBase(), IBaseAggregate() { Assign(source); }

cVectorPointCloud::~cVectorPointCloud() { ReleaseGLBuffers(); }

// The two matches can answer different addresses, because IBase is reached through virtual
// inheritance. The caller must cast the void pointer back to exactly the type whose id it asked
// for.
void* cVectorPointCloud::QueryInterface0(const GUID& id)
{
    if (id == ClassId)
        return this;
    if (id == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* cVectorPointCloud::QueryInterface1(const GUID& id) const
{
    // The qualified name bypasses virtual dispatch, so an override of QueryInterface0 in a derived
    // class is not consulted here. The const_cast is harmless because the called body modifies
    // nothing.
    return const_cast<cVectorPointCloud*>(this)->cVectorPointCloud::QueryInterface0(id);
}

void cVectorPointCloud::Clear()
{
    m_Points.clear();
    m_Colours.clear();
    m_Box.Reset();
    m_VisibleBox.Reset();
    InvalidateBoundingBox();
}

void cVectorPointCloud::FlipNormals()
{
    for (tVertex<float>& v : m_Points)
    {
        v.nx = -v.nx;
        v.ny = -v.ny;
        v.nz = -v.nz;
    }
}

// Per range a box of the transformed points; a point that leaves the float range (an unset point
// at FLT_MAX, or NaN) is skipped by itself, so it cannot void the box of its whole range.
tAlignedBBox<float> cVectorPointCloud::ComputeBox(const tMatrix34d& m, eBoxPoints which) const
{
    // Each range gathers its own box, and the boxes are joined after the loop. Deleted and hidden
    // points count too unless only visible ones are asked for.
    const std::uint32_t n = GetCount();
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(n);
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            const tVertex<float>& v = m_Points[i];
            if (which == eBoxPoints::Visible && !v.IsVisible())
                continue;
            // The transform runs in double and the result is narrowed before the range test, so
            // the test sees the very values that enter the box.
            const tVector3d p = m.TransformPoint(tVector3d(double(v.x), double(v.y), double(v.z)));
            const tVector3f f(p.x, p.y, p.z);
            if (!IsInsideFloatRange(f.x) || !IsInsideFloatRange(f.y) || !IsInsideFloatRange(f.z))
                continue;
            range.box.AddPoint(f);
        }
    });
    tAlignedBBox<float> result;
    for (const stRangeBox& range : ranges)
        result.AddBox(range.box);
    return result;
}

void cVectorPointCloud::ComputeBoundingBox()
{
    if (m_Points.empty())
    {
        m_Box.Reset();
        return;
    }
    m_Box = ComputeBox(m_matPlacement, eBoxPoints::All);
    // A cloud whose points are all undefined yields no valid box. The flag then stays 0 and
    // GetCachedBox computes again on its next call.
    m_bBoxValid = m_Box.IsValid() ? 1 : 0;
}

tAlignedBBox<float>& cVectorPointCloud::ComputeTransformedBoundingBox(tAlignedBBox<float>& out, const tMatrix34d& m)
{
    // Resetting first means an empty cloud answers an empty box instead of whatever the caller had
    // in out.
    out.Reset();
    if (!m_Points.empty())
        out = ComputeBox(m.Multiply(m_matPlacement), eBoxPoints::All);
    return out;
}

tAlignedBBox<float>& cVectorPointCloud::ComputeVisibleBoundingBox(tAlignedBBox<float>& out)
{
    out.Reset();
    if (m_Points.empty())
        return out;
    out = ComputeBox(m_matPlacement, eBoxPoints::Visible);
    m_bVisibleBoxValid = 1;
    return out;
}

void cVectorPointCloud::Transform(const tMatrix34d& m)
{
    // The new matrix goes on the left, so it acts after the existing placement, in world
    // coordinates. The vertex buffer holds untransformed records and stays usable; only the world
    // boxes become stale.
    m_matPlacement = m.Multiply(m_matPlacement);
    InvalidateBoundingBox();
}

void cVectorPointCloud::TransformAbout(const tMatrix34d& m, const tVector3f& centre)
{
    // Read right to left: move centre to the origin, apply m, move back. With m doubling and
    // centre (10,0,0), the point (12,0,0) becomes (2,0,0), then (4,0,0), and ends at (14,0,0).
    const tMatrix34d inner = m.Multiply(Translation(-centre));
    Transform(Translation(centre).Multiply(inner));
}

void cVectorPointCloud::Scale(float s)
{
    if (m_Points.empty())
        return;
    for (tVertex<float>& v : m_Points)
    {
        // x alone decides whether a record is unset. Floats near FLT_MAX lie far more than
        // FLT_EPSILON apart, so the test matches FLT_MAX exactly. Without the skip, a factor below
        // 1 would turn the unset mark into an ordinary coordinate.
        if (std::isnan(v.x) || std::fabs(v.x - FLT_MAX) < FLT_EPSILON)
            continue;
        v.x *= s;
        v.y *= s;
        v.z *= s;
    }
    InvalidateBoundingBox();
    // Only the box over all points is renewed at once; the visible box waits for GetBoundingBox.
    ComputeBoundingBox();
    m_bBuffersValid = 0;
}

void cVectorPointCloud::Assign(const cVectorPointCloud& source)
{
    // Without this check Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    if (source.m_Points.empty())
        return;
    m_Points.insert(m_Points.end(), source.m_Points.begin(), source.m_Points.end());
    m_Colours.insert(m_Colours.end(), source.m_Colours.begin(), source.m_Colours.end());
    m_bHasColours = source.m_bHasColours;
    m_bHasNormals = source.m_bHasNormals;
    m_bBoxValid = source.m_bBoxValid;
    m_bVisibleBoxValid = source.m_bVisibleBoxValid;
    m_Box = source.m_Box;
    m_VisibleBox = source.m_VisibleBox;
}

void cVectorPointCloud::MoveFrom(cVectorPointCloud& source)
{
    // Assign ignores self-assignment, but the Clear that follows would still wipe the cloud, so
    // the check is needed here as well.
    if (&source == this)
        return;
    // The points are copied, not swapped, so both clouds hold them in memory for a moment.
    Assign(source);
    source.Clear();
}

void cVectorPointCloud::Reserve(std::uint32_t count)
{
    m_Points.reserve(count);
    if (m_bHasColours)
        m_Colours.reserve(count);
}

std::uint32_t cVectorPointCloud::AddPoint(float x, float y, float z)
{
    // No colour is added. On a coloured cloud m_Colours becomes shorter than m_Points, and
    // HasColourArray answers false until the lengths match again.
    m_Points.emplace_back(x, y, z);
    return GetCount();
}

std::uint32_t cVectorPointCloud::AddPoint(const tVector3f& position, const tVector3f& normal)
{
    m_Points.emplace_back(position);
    m_Points.back().SetNormal(normal);
    return GetCount();
}

std::uint32_t cVectorPointCloud::AddPoint(const tVector3f& position, const tVector3f& normal, std::uint8_t r,
                                          std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    AddPoint(position, normal);
    // The colour goes into the scan colours only; UpdateColours carries it into the record's
    // display bytes.
    m_Colours.push_back(PackColour(r, g, b, a));
    return GetCount();
}

std::uint32_t cVectorPointCloud::AddPoint(const tVertex<float>& record, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                          std::uint8_t a)
{
    m_Points.push_back(record);
    m_Colours.push_back(PackColour(r, g, b, a));
    return GetCount();
}

bool cVectorPointCloud::Append(const cVectorPointCloud& other)
{
    // Appending a cloud to itself is refused because a vector cannot insert a range of its own
    // elements.
    if (other.m_Points.empty() || &other == this)
        return false;
    // Afterwards the colour list is either one entry per point or, when neither cloud is flagged
    // as coloured, left alone. Three coloured points plus two uncoloured ones give five colours,
    // the last two 0.
    const bool mine = m_bHasColours != 0, theirs = other.m_bHasColours != 0;
    if (mine == theirs)
    {
        if (mine)
        {
            // Keep the arrays in step even when a filler left this cloud's colours short.
            m_Colours.resize(m_Points.size(), 0u);
            m_Colours.insert(m_Colours.end(), other.m_Colours.begin(), other.m_Colours.end());
            m_Colours.resize(m_Points.size() + other.m_Points.size(), 0u);
        }
    }
    else if (mine)
        m_Colours.resize(m_Points.size() + other.m_Points.size(), 0u);
    else
    {
        m_Colours.assign(m_Points.size(), 0u);
        m_Colours.insert(m_Colours.end(), other.m_Colours.begin(), other.m_Colours.end());
        m_Colours.resize(m_Points.size() + other.m_Points.size(), 0u);
    }
    // The points must grow last, since the colour sizes above are worked out from the old
    // m_Points.size().
    m_Points.insert(m_Points.end(), other.m_Points.begin(), other.m_Points.end());
    m_bHasColours = (mine || theirs) ? 1 : 0;
    m_bHasNormals = 0;
    InvalidateBoundingBox();
    return true;
}

void cVectorPointCloud::SetPoints(std::uint32_t n, const float* coordinates, const std::uint32_t* colours)
{
    m_Points.clear();
    m_Colours.clear();
    if (n == 0 || !coordinates)
        return;
    // Both arrays get their final size before the loop, so workers write by index and nothing
    // reallocates under them.
    m_Points.resize(n);
    m_Colours.assign(n, 0u);
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(n);
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            tVertex<float>& v = m_Points[i];
            // The index is widened first because 3 * i + 1 no longer fits 32 bits from i =
            // 1431655765 on.
            v.x = coordinates[3 * std::size_t(i)];
            v.y = coordinates[3 * std::size_t(i) + 1];
            v.z = coordinates[3 * std::size_t(i) + 2];
            const std::uint32_t c = colours ? colours[i] : 0u;
            m_Colours[i] = c;
            SetRecordColour(v, c);
        }
    });
}

void cVectorPointCloud::RemoveDeleted()
{
    const std::uint32_t n = GetCount();
    if (n == 0)
        return;
    // Asked once, before anything is cleared, because the answer depends on the two arrays having
    // equal length.
    const bool colours = HasColourArray();
    struct stKept
    {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::vector<tVertex<float>> points;
        std::vector<std::uint32_t> colours;
    };
    std::vector<stKept> ranges = SplitRangeByProcessors<stKept>(n);
    ParallelForEachRange(ranges, [&](stKept& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
            if (!m_Points[i].IsInvalid())
            {
                range.points.push_back(m_Points[i]);
                if (colours)
                    range.colours.push_back(m_Colours[i]);
            }
    });
    m_Points.clear();
    if (colours)
        m_Colours.clear();
    // Joining the ranges in their original sequence is what preserves the point order and keeps
    // each colour beside its point.
    for (stKept& range : ranges)
    {
        m_Points.insert(m_Points.end(), range.points.begin(), range.points.end());
        m_Colours.insert(m_Colours.end(), range.colours.begin(), range.colours.end());
        range.points = {};
        range.colours = {};
    }
}

const tAlignedBBox<float>& cVectorPointCloud::GetCachedBox()
{
    if (!m_bBoxValid)
        ComputeBoundingBox();
    // Answers a reference to the member, so its content changes with the next recomputation,
    // whereas GetBoundingBox hands out a copy.
    return m_Box;
}

tAlignedBBox<float> cVectorPointCloud::GetBoundingBox()
{
    // Covers the visible points only, unlike GetCachedBox. For an empty cloud the flag stays 0 and
    // each call passes through here again, at little cost.
    if (!m_bVisibleBoxValid)
    {
        tAlignedBBox<float> box;
        ComputeVisibleBoundingBox(box);
        m_VisibleBox = box;
    }
    return m_VisibleBox;
}

bool cVectorPointCloud::EnsureGLBuffers(bool force)
{
    if (force)
        m_bBuffersValid = 0;
    if (!m_bBuffersValid)
        UpdateGLBuffers();
    // After a failed upload this answers false while the flag still says valid, so later calls do
    // not try again until the buffers are invalidated or force is given.
    return m_uiVertexBuffer != 0;
}

void cVectorPointCloud::UpdateGLBuffers()
{
    const std::uint64_t n = m_Points.size();
    glbuffers::Refill(m_uiVertexBuffer, m_Points.data(), n * sizeof(tVertex<float>), false);
    if (m_uiVertexBuffer != 0)
    {
        std::vector<std::uint32_t> indices;
        indices.reserve(m_Points.size());
        // Hidden and deleted records stay in the vertex buffer and are merely not indexed, so an
        // index equals the position in m_Points. Of five points with 1 and 3 hidden, the list is
        // 0, 2, 4.
        for (std::uint32_t i = 0; i < m_Points.size(); ++i)
            if (m_Points[i].IsVisible())
                indices.push_back(i);
        m_nIndexCount = static_cast<std::uint32_t>(indices.size());
        glbuffers::Refill(m_uiIndexBuffer, indices.data(), indices.size() * sizeof(std::uint32_t), true);
        // A vertex buffer without its index buffer is dropped, which makes EnsureGLBuffers report
        // the failure.
        if (m_uiIndexBuffer == 0)
            glbuffers::Release(m_uiVertexBuffer);
    }
    m_bBuffersValid = 1;
}

void cVectorPointCloud::ReleaseGLBuffers()
{
    glbuffers::Release(m_uiVertexBuffer);
    glbuffers::Release(m_uiIndexBuffer);
    m_nIndexCount = 0;
}

void cVectorPointCloud::SelectAllPoints()
{
    for (tVertex<float>& v : m_Points)
        v.Select();
}

void cVectorPointCloud::DeselectAllPoints()
{
    for (tVertex<float>& v : m_Points)
        v.Deselect();
}

void cVectorPointCloud::ShowAllPoints()
{
    for (tVertex<float>& v : m_Points)
        v.SetVisible(true);
}

void cVectorPointCloud::MarkAll()
{
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(GetCount());
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
            m_Points[i].SetMarked();
    });
}

void cVectorPointCloud::MarkSelected()
{
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(GetCount());
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            tVertex<float>& v = m_Points[i];
            if (v.IsVisible())
                v.SetMarkedFlag(v.IsSelected());
        }
    });
}

void cVectorPointCloud::GetHiddenIndices(std::vector<std::uint32_t>& out) const
{
    out.clear();
    // Deleted points are listed as well, since either flag makes a point not visible. Indices come
    // out ascending.
    for (std::uint32_t i = 0; i < m_Points.size(); ++i)
        if (!m_Points[i].IsVisible())
            out.push_back(i);
}

void cVectorPointCloud::GetSelectedIndices(std::vector<std::uint32_t>& out) const
{
    out.clear();
    // Visibility is not checked, so selected points that are hidden or deleted are included.
    for (std::uint32_t i = 0; i < m_Points.size(); ++i)
        if (m_Points[i].IsSelected())
            out.push_back(i);
}

void cVectorPointCloud::ColourByIndex(const std::uint32_t* palette, std::uint32_t size)
{
    if (!palette || size == 0)
        return;
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(GetCount());
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        // The modulo lets labels beyond the palette wrap around: with 4 entries, label 6 takes
        // entry 2. Scan colours are untouched, so UpdateColours can bring them back.
        for (std::uint32_t i = range.begin; i < range.end; ++i)
            SetRecordColour(m_Points[i], palette[m_Points[i].label % size]);
    });
}

void cVectorPointCloud::UpdateColours(std::uint32_t front, std::uint32_t selection, std::int32_t mode)
{
    const bool colours = HasColourArray();
    // Scan mode without a usable colour array falls through every branch below to the front
    // colour.
    const bool scanMode = colours && mode == ColourModeScan;
    const bool scaled = std::fabs(double(m_fBrightness) - 1.0) > FLT_EPSILON;
    const float brightness = m_fBrightness;
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(GetCount());
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            tVertex<float>& v = m_Points[i];
            // Selection is tested first and therefore overrides every mode, including the one that
            // keeps record colours.
            if (v.IsSelected())
            {
                SetRecordColour(v, selection);
                continue;
            }
            // The records hold colours written for them (a deviation map), with or without scan
            // colours behind them.
            if (mode == ColourModeKeep)
                continue;
            if (scanMode)
            {
                const std::uint32_t c = m_Colours[i];
                if (!scaled)
                {
                    SetRecordColour(v, c);
                    continue;
                }
                // The scaled path leaves the record's alpha as it was, while the unscaled one
                // copies alpha too. A channel of 200 at brightness 1.5 reaches 300 and is stored
                // as 255.
                v.red = ClampByte(float(Channel(c, 0)) * brightness);
                v.green = ClampByte(float(Channel(c, 1)) * brightness);
                v.blue = ClampByte(float(Channel(c, 2)) * brightness);
            }
            else if (mode == ColourModeNormals)
            {
                // Absolute values give a normal and its opposite the same shade.
                const float ax = std::fabs(v.nx), ay = std::fabs(v.ny), az = std::fabs(v.nz);
                const float sum = ax + ay + az;
                // A zero or undefined normal has no direction to shade by.
                if (!(sum > 0.0f) || !std::isfinite(sum))
                {
                    SetRecordColour(v, front);
                    continue;
                }
                // Dividing by the sum makes this a weighted average of the axis colours, so the
                // normal need not have unit length. For (3,0,-1) the sum is 4 and red is (210*3 +
                // 128*1) / 4 = 189.5, stored as 189.
                const double w = 1.0 / double(sum);
                const auto shade = [&](unsigned k) {
                    const float s = float(Channel(AxisColourX, k)) * ax + float(Channel(AxisColourY, k)) * ay +
                                    float(Channel(AxisColourZ, k)) * az;
                    return ClampByte(double(s) * w);
                };
                v.red = shade(0);
                v.green = shade(1);
                v.blue = shade(2);
            }
            else
                SetRecordColour(v, front);
        }
    });
}
