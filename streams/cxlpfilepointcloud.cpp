// The point-cloud record of cXLPFile: a 160-byte header, the shared blocks, the source of the
// points, the cloud's placement, the points (unless they are linked to their scan file), an
// optional point-tree skeleton and the point flags.
#include <cwchar>
#include <memory>
#include <new>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "scene/cpointcloudsourceproperty.h"
#include "scene/cvectorpointcloudobject.h"
#include "streams/cxlpfile.h"
#include "streams/hvnbytes.h"

namespace
{

// Saves and restores a point cloud as blocks in a fixed order, where header bytes and the source
// block tell the reader which optional blocks to expect. ReadWritePointCloud drives both
// directions and calls the other functions in stream order. The points are stored by kind, first
// positions, then colours, then normals, and the reader joins them again point by point. A cloud
// with m_Linked set has no points block, so the source block must come first. Writing gathers
// values in one large buffer and goes on in small steps when that cannot be had.
constexpr unsigned kPointCloudHeaderSize = 160;
constexpr std::uint32_t kPointCloudHeaderKind = 1;
constexpr std::uint8_t kPointSelected = 1;
// Written for points that are invalid or hidden. Reading turns it back into FlagHidden, so the
// difference between the two is not kept.
constexpr std::uint8_t kPointOutOfView = 2;

// Null means that memory ran out, never that n was 0, as at least one element is requested. The
// writers then go on value by value, while ReadPoints gives up.
template <typename T>
std::unique_ptr<T[]> TryAllocate(std::uint64_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n ? n : 1]);
}

// Fills count elements of the buffer by fill(i, out) in parallel ranges.
template <typename T, typename Fill>
void Gather(T* buffer, std::uint32_t count, unsigned width, Fill&& fill)
{
    const cSerialLoops serial(count < kSerialLoopsBelow);
    // Element i owns the width slots from i * width, such as 12 to 14 for i = 4 and width 3. The
    // ranges therefore write to separate places and need no lock, provided that fill changes
    // nothing else.
    ParallelForRanges(count, ProcessorCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            fill(i, buffer + std::size_t(i) * width);
    });
}

} // namespace

bool cXLPFile::ReadWritePointSource(cVectorPointCloudObject* object, bool write)
{
    cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*object, true);
    if (!source)
        return false;
    if (write)
        return WriteU32(source->m_Linked) && WriteU32(source->m_ScanIndex) &&
               WriteU32(static_cast<std::uint32_t>(source->m_SecondIndex)) && WriteU32(source->m_SecondFlag) &&
               WriteText(source->m_Path.c_str());
    // Taken into locals so that a block that ends early leaves the source property's fields
    // unchanged.
    std::uint32_t linked = 0, scanIndex = 0, secondIndex = 0, secondFlag = 0;
    std::wstring path;
    if (!ReadU32(linked) || !ReadU32(scanIndex) || !ReadU32(secondIndex) || !ReadU32(secondFlag) || !ReadText(path))
        return false;
    source->m_Linked = linked;
    source->m_ScanIndex = scanIndex;
    // The signed index travels as its bit pattern: -1 is stored as 0xFFFFFFFF and the cast brings
    // -1 back.
    source->m_SecondIndex = static_cast<std::int32_t>(secondIndex);
    source->m_SecondFlag = secondFlag;
    // The path ends at its first NUL, where the writer stops: read so, a link that names no file
    // has an empty path however it was stored.
    path.resize(std::wcslen(path.c_str()));
    source->m_Path = std::move(path);
    return true;
}

std::uint32_t cXLPFile::ReadWritePointCloud(cVectorPointCloudObject* object, std::uint32_t* id, std::uint32_t* parent,
                                            bool write)
{
    cVectorPointCloud* cloud = object ? object->GetCloud() : nullptr;
    if (!cloud)
        return write ? ResultWriteFailed : ResultReadFailed;
    cDrawOptions& options = *object->GetDrawOptions();
    std::uint8_t header[kPointCloudHeaderSize] = {};

    if (write)
    {
        cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*object, true);
        if (!source)
            return ResultWriteFailed;
        // A saved cloud carries its points and counts as stored from then on, unless its points
        // were never loaded from the scan file: clearing the link then would lose them for good.
        if (cloud->GetCount() > 0)
            source->m_Linked = 0;
        // Taken after the reset above, so it is true only for a cloud without points. The reader
        // makes the same choice from the m_Linked value in the source block.
        const bool linked = source->m_Linked != 0;

        const ColorRGBA& front = *options.GetFrontColor();
        PutU32(header, 0, kPointCloudHeaderKind);
        PutU32(header, 4, *id);
        PutU32(header, 8, *parent);
        PutGuid(header, 12, *object->GetGUID());
        PutU32(header, 28, PackColourRef(front.r, front.g, front.b));
        PutF64(header, 32, options.GetPointSize());
        PutU32(header, 40, object->GetTreeBucketSize());
        header[48] = object->IsVisible() ? 1 : 0;
        header[49] = object->HasFlag10() ? 1 : 0;
        header[51] = cloud->m_bHasColours ? 1 : 0;
        header[52] = cloud->m_bHasNormals ? 1 : 0;
        PutU32(header, 56, static_cast<std::uint32_t>(object->GetBrightness()));
        header[60] = static_cast<std::uint8_t>(object->GetColourMode());
        // No tree skeleton is stored here, although the reader takes one when this byte is set.
        header[61] = 0;
        // Announces the point-flags block, which is written for linked clouds too; theirs is just
        // a count of 0.
        header[149] = 1;
        header[150] = object->GetDisplayFlag();
        if (!WriteBytes(header, kPointCloudHeaderSize, nullptr) || !ReadWriteName(object, true) ||
            !ReadWriteIdentity(object, true) || !ReadWritePointSource(object, true) ||
            !WriteArray(cloud->m_matPlacement.e, sizeof cloud->m_matPlacement.e))
            return ResultWriteFailed;
        if (!linked && WritePoints(cloud, header[51] != 0, header[52] != 0) != ResultOK)
            return ResultWriteFailed;
        return WritePointFlags(cloud);
    }

    if (!ReadBytes(header, kPointCloudHeaderSize, nullptr) || GetU32(header, 0) != kPointCloudHeaderKind)
        return ResultReadFailed;
    *id = GetU32(header, 4);
    *parent = GetU32(header, 8);
    object->SetGUID(GetGuid(header, 12));
    object->SetVisible(header[48] != 0);
    // The header has no byte for transparency, so the switch is given a fixed value.
    options.SetTransparent(false);
    const ColorRGBA front = ColorRGBAFromCOLORREF(GetU32(header, 28));
    options.SetFrontColor(&front);
    options.SetPointSize(static_cast<float>(GetF64(header, 32)));
    const std::int32_t scale = static_cast<std::int32_t>(GetU32(header, 56));
    // A stored 0 stands for the neutral value; any other number is passed on as it is, with its
    // sign.
    object->SetBrightness(scale == 0 ? cVectorPointCloudObject::NeutralBrightness : scale);
    object->SetColourMode(header[60]);
    object->SetDisplayFlag(header[150]);
    object->SetTreeBucketSize(GetU32(header, 40));
    if (!ReadWriteName(object, false) || !ReadWriteIdentity(object, false) || !ReadWritePointSource(object, false))
        return ResultReadFailed;
    tMatrix34d placement;
    if (!ReadArray(placement.e, sizeof placement.e))
        return ResultReadFailed;
    cloud->m_matPlacement = placement;
    cloud->m_bHasColours = header[51] != 0 ? 1 : 0;
    cloud->m_bHasNormals = header[52] != 0 ? 1 : 0;
    object->UseCloudColours();

    const cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*object, false);
    // The two header bytes must reach ReadPoints as stored, because they decide which blocks
    // follow and how many bytes are consumed.
    if (!(source && source->m_Linked) && ReadPoints(cloud, header[51] != 0, header[52] != 0) != ResultOK)
        return ResultReadFailed;
    // The tree is a cache of the points: a damaged skeleton only means it is rebuilt.
    if (header[61] != 0 && !ReadPointTreeSection(object))
        return ResultOK;
    // The result is not looked at: a cloud whose flags cannot be read is kept with its points.
    if (header[149] != 0)
        ReadPointFlags(cloud);
    cloud->InvalidateBoundingBox();
    return ResultOK;
}

// Writes the count, then whole blocks rather than whole points. For 1000 points with colours and
// normals that makes 4 + 12000 + 4000 + 12000 = 28004 bytes. The two switches must match header
// bytes 51 and 52, which tell the reader what to expect.
std::uint32_t cXLPFile::WritePoints(cVectorPointCloud* cloud, bool withColours, bool withNormals)
{
    const std::uint32_t n = cloud->GetCount();
    if (!WriteU32(n))
        return ResultWriteFailed;
    if (n == 0)
        return ResultOK;
    const std::vector<tVertex<float>>& points = cloud->m_Points;
    const std::vector<std::uint32_t>& colours = cloud->m_Colours;

    const auto position = [&](std::uint32_t i, float* out) {
        out[0] = points[i].x;
        out[1] = points[i].y;
        out[2] = points[i].z;
    };
    const auto normal = [&](std::uint32_t i, float* out) {
        out[0] = points[i].nx;
        out[1] = points[i].ny;
        out[2] = points[i].nz;
    };
    // A cloud flagged with colours but short of colour words writes 0 for the missing ones.
    const auto colour = [&](std::uint32_t i, std::uint32_t* out) { *out = i < colours.size() ? colours[i] : 0u; };

    // Serves positions and normals alike. The fill function puts three floats per point either
    // into one buffer, by parallel ranges, or into a small array that is written at once, so the
    // floats come out in the same order.
    const auto writeFloats = [&](auto&& fill) {
        if (auto buffer = TryAllocate<float>(std::uint64_t(n) * 3))
        {
            Gather(buffer.get(), n, 3, fill);
            return WriteArray(buffer.get(), std::uint64_t(n) * 12);
        }
        for (std::uint32_t i = 0; i < n; ++i)
        {
            float one[3];
            fill(i, one);
            if (!WriteBytes(one, sizeof one, nullptr))
                return false;
        }
        return true;
    };
    if (!writeFloats(position))
        return ResultWriteFailed;
    if (withColours)
    {
        bool ok;
        if (auto buffer = TryAllocate<std::uint32_t>(n))
        {
            Gather(buffer.get(), n, 1, colour);
            ok = WriteArray(buffer.get(), std::uint64_t(n) * 4);
        }
        else
        {
            ok = true;
            for (std::uint32_t i = 0; ok && i < n; ++i)
            {
                std::uint32_t word;
                colour(i, &word);
                ok = WriteU32(word);
            }
        }
        if (!ok)
            return ResultWriteFailed;
    }
    if (withNormals && !writeFloats(normal))
        return ResultWriteFailed;
    return ResultOK;
}

std::uint32_t cXLPFile::ReadPoints(cVectorPointCloud* cloud, bool withColours, bool withNormals)
{
    std::uint32_t n = 0;
    // Position, colour and normal take 12, 4 and 12 bytes, which gives 12, 16, 24 or 28 per point.
    // The count is checked against this sum before the buffers are requested.
    const std::uint64_t pointBytes = 12 + (withColours ? 4 : 0) + (withNormals ? 12 : 0);
    if (!ReadU32(n) || !CanHold(n, pointBytes))
        return ResultReadFailed;
    if (n == 0)
        return ResultOK;
    auto positions = TryAllocate<float>(std::uint64_t(n) * 3);
    auto colours = withColours ? TryAllocate<std::uint32_t>(n) : nullptr;
    auto normals = withNormals ? TryAllocate<float>(std::uint64_t(n) * 3) : nullptr;
    if (!positions || (withColours && !colours) || (withNormals && !normals))
        return ResultReadFailed;
    // All blocks are read before the first AddPoint, as the parts of one point lie in different
    // blocks. A short block therefore leaves the cloud without new points.
    if (!ReadArray(positions.get(), std::uint64_t(n) * 12) ||
        (withColours && !ReadArray(colours.get(), std::uint64_t(n) * 4)) ||
        (withNormals && !ReadArray(normals.get(), std::uint64_t(n) * 12)))
        return ResultReadFailed;

    cloud->Reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const float* p = &positions[std::size_t(i) * 3];
        const tVector3f position(p[0], p[1], p[2]);
        const tVector3f normal = withNormals ? tVector3f(normals[std::size_t(i) * 3], normals[std::size_t(i) * 3 + 1],
                                                         normals[std::size_t(i) * 3 + 2])
                                             : tVector3f(0, 0, 0);
        if (withColours)
        {
            // The word is split from the low byte up: 0x80402010 gives 0x10, 0x20, 0x40 and 0x80
            // as the four colour arguments, in that order.
            const std::uint32_t c = colours[i];
            cloud->AddPoint(position, normal, static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                            static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 24));
        }
        else if (withNormals)
            cloud->AddPoint(position, normal);
        else
            cloud->AddPoint(p[0], p[1], p[2]);
    }
    return ResultOK;
}

bool cXLPFile::ReadPointTreeSection(cVectorPointCloudObject* object)
{
    // Box (six floats), u32 m, m bytes of octant masks in pre-order. The skeleton's cells are kept
    // for the tree's next build, which then only files the points; a skeleton that does not hold
    // together leaves the tree to be built anew, and the record reads on.
    float box[6];
    std::uint32_t m = 0;
    if (!ReadBytes(box, sizeof box, nullptr) || !ReadU32(m) || !CanHold(m, 1))
        return false;
    std::vector<std::uint8_t> masks(m);
    if (m && !ReadArray(masks.data(), m))
        return false;
    tAlignedBBox<float> bounds;
    bounds.min = tVector3f(box[0], box[1], box[2]);
    bounds.max = tVector3f(box[3], box[4], box[5]);
    // Needs the points in the cloud already, since their count is passed along. True is returned
    // whatever becomes of the skeleton, because its bytes are consumed and the stream stands at
    // the point flags.
    object->GetTree().RestoreSkeleton(bounds, object->GetCloud()->GetCount(), masks.data(), masks.size());
    return true;
}

std::uint32_t cXLPFile::WritePointFlags(cVectorPointCloud* cloud)
{
    const std::uint32_t n = cloud->GetCount();
    // The block carries its own count, so it can be read even when the record has no points block.
    if (!WriteU32(n))
        return ResultWriteFailed;
    if (n == 0)
        return ResultOK;
    const std::vector<tVertex<float>>& points = cloud->m_Points;
    // Packs the flags into two bits: a point that is selected and hidden gives 3, an invalid one
    // that is not selected gives 2.
    const auto flag = [&](std::uint32_t i, std::uint8_t* out) {
        const std::uint32_t f = points[i].flags;
        std::uint8_t b = 0;
        if (f & tVertex<float>::FlagSelected)
            b |= kPointSelected;
        if (f & (tVertex<float>::FlagInvalid | tVertex<float>::FlagHidden))
            b |= kPointOutOfView;
        *out = b;
    };
    if (auto buffer = TryAllocate<std::uint8_t>(n))
    {
        Gather(buffer.get(), n, 1, flag);
        return WriteArray(buffer.get(), n) ? ResultOK : ResultWriteFailed;
    }
    for (std::uint32_t i = 0; i < n; ++i)
    {
        std::uint8_t b;
        flag(i, &b);
        if (!WriteBytes(&b, 1, nullptr))
            return ResultWriteFailed;
    }
    return ResultOK;
}

std::uint32_t cXLPFile::ReadPointFlags(cVectorPointCloud* cloud)
{
    std::uint32_t n = 0;
    if (!ReadU32(n) || !CanHold(n, 1))
        return ResultReadFailed;
    // Bytes past the cloud's points have no point to go to.
    const std::uint32_t used = n < cloud->GetCount() ? n : cloud->GetCount();
    // Sized by the points, not by the stored count: with 5 stored bytes and 3 points, 3 are read
    // and the stream stops before the other 2. ReadScene seeks to the next record by its table
    // offset, so it does not depend on this position.
    std::vector<std::uint8_t> flags(used);
    if (used && !ReadArray(flags.data(), used))
        return ResultReadFailed;
    for (std::uint32_t i = 0; i < used; ++i)
    {
        tVertex<float>& v = cloud->m_Points[i];
        if (flags[i] & kPointSelected)
            v.flags |= tVertex<float>::FlagSelected;
        if (flags[i] & kPointOutOfView)
            v.flags |= tVertex<float>::FlagHidden;
    }
    return ResultOK;
}
