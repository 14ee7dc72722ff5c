/*
 * Turns the element tree of an E57 image file into plain header records, without reading point
 * records. Reader is a thin shell over ReaderImpl, which owns the open file and its root node. The
 * query methods check that the file is open and the scan index in range, then walk the tree
 * through small helpers that substitute a fallback for an absent element. An element of the wrong
 * kind is not treated as absent: the node conversion throws and the exception reaches the caller.
 * Once the reader is closed, queries give false or a count of 0.
 */
#include "platform/e57/e57simplereader.h"

#include "platform/e57/e57format.h"

namespace e57
{
namespace
{

// Standard numeric values may be stored as Float, ScaledInteger or Integer.
double NumberOf(const Node& n)
{
    // The kind is tested first because each node class converts only from its own kind. A
    // ScaledInteger yields its scaled value, not the stored raw integer.
    switch (n.type())
    {
    case TypeFloat:
        return FloatNode(n).value();
    case TypeScaledInteger:
        return ScaledIntegerNode(n).scaledValue();
    case TypeInteger:
        return static_cast<double>(IntegerNode(n).value());
    default:
        return FloatNode(n).value(); // throws ErrorBadNodeDowncast with the element's path
    }
}

// The fallback covers only absence. An element that is present but not numeric throws from
// NumberOf.
double Number(const StructureNode& s, const char* name, double fallback)
{
    return s.isDefined(name) ? NumberOf(s.get(name)) : fallback;
}

// Stricter than Number: only an Integer element is accepted, so a Float holding a whole number
// throws instead of being rounded.
int64_t Integer(const StructureNode& s, const char* name, int64_t fallback)
{
    return s.isDefined(name) ? IntegerNode(s.get(name)).value() : fallback;
}

// An absent element and an empty string give the same result.
ustring String(const StructureNode& s, const char* name)
{
    return s.isDefined(name) ? StringNode(s.get(name)).value() : ustring();
}

} // namespace

// Shared state behind Reader. Its members are public because Reader works on the file and root
// directly.
class ReaderImpl
{
public:
    ReaderImpl(const ustring& path, const ReaderOptions& options)
        : m_file(path, "r", options.checksumPolicy), m_root(m_file.root())
    {
    }

    bool isOpen() const { return m_file.isOpen(); }
    void close() { m_file.close(); }

    int64_t scanCount() const
    {
        // The open check comes first so that the tree is not touched after close(). Callers rely
        // on the resulting 0 to reject every index.
        if (!isOpen() || !m_root.isDefined("data3D"))
            return 0;
        return VectorNode(m_root.get("data3D")).childCount();
    }

    // Does no range check of its own; callers compare index with scanCount() first.
    StructureNode scan(int64_t index) const { return StructureNode(VectorNode(m_root.get("data3D")).get(index)); }

    // Must stay declared before m_root: members are initialised in declaration order, and m_root
    // is obtained from the opened file.
    ImageFile m_file;
    StructureNode m_root;
};

Reader::Reader(const ustring& filePath, const ReaderOptions& options)
    : m_impl(std::make_unique<ReaderImpl>(filePath, options))
{
}

// Defined here, where ReaderImpl is complete, because unique_ptr needs the full type to delete it.
Reader::~Reader() = default;

bool Reader::IsOpen() const { return m_impl->isOpen(); }

bool Reader::Close()
{
    // Only the call that really closes the file returns true; a repeated call returns false.
    if (!m_impl->isOpen())
        return false;
    m_impl->close();
    return true;
}

bool Reader::GetE57Root(E57Root& h) const
{
    if (!IsOpen())
        return false;
    const StructureNode& root = m_impl->m_root;
    // Clears values left from an earlier call, so a reused record cannot mix two files. When the
    // reader is closed, h is left as it was.
    h = E57Root();
    h.formatName = String(root, "formatName");
    h.guid = String(root, "guid");
    h.versionMajor = static_cast<uint32_t>(Integer(root, "versionMajor", 1));
    h.versionMinor = static_cast<uint32_t>(Integer(root, "versionMinor", 0));
    h.e57LibraryVersion = String(root, "e57LibraryVersion");
    h.coordinateMetadata = String(root, "coordinateMetadata");
    h.data3DSize = m_impl->scanCount();
    // Unlike data3D, this is counted here directly, with an absent vector giving 0.
    h.images2DSize = root.isDefined("images2D") ? VectorNode(root.get("images2D")).childCount() : 0;
    return true;
}

int64_t Reader::GetData3DCount() const { return m_impl->scanCount(); }

bool Reader::ReadData3D(int64_t dataIndex, Data3D& d) const
{
    // Rejects before d is touched, so the caller's record keeps its old contents on false.
    if (!IsOpen() || dataIndex < 0 || dataIndex >= m_impl->scanCount())
        return false;
    const StructureNode scan = m_impl->scan(dataIndex);
    // From here on, optional elements that are absent leave the defaults of this fresh record in
    // place.
    d = Data3D();
    d.guid = String(scan, "guid");
    d.name = String(scan, "name");
    d.description = String(scan, "description");
    d.sensorVendor = String(scan, "sensorVendor");
    d.sensorModel = String(scan, "sensorModel");
    d.sensorSerialNumber = String(scan, "sensorSerialNumber");
    // Rotation and translation are optional separately; whichever is missing stays the identity or
    // zero.
    if (scan.isDefined("pose"))
    {
        const StructureNode pose(scan.get("pose"));
        if (pose.isDefined("rotation"))
        {
            const StructureNode r(pose.get("rotation"));
            // The fallback for w is 1, so an empty rotation still gives a valid unit quaternion.
            d.pose.rotation = {Number(r, "w", 1.0), Number(r, "x", 0.0), Number(r, "y", 0.0), Number(r, "z", 0.0)};
        }
        if (pose.isDefined("translation"))
        {
            const StructureNode t(pose.get("translation"));
            d.pose.translation = {Number(t, "x", 0.0), Number(t, "y", 0.0), Number(t, "z", 0.0)};
        }
    }
    if (scan.isDefined("cartesianBounds"))
    {
        const StructureNode b(scan.get("cartesianBounds"));
        // The values are matched to members by position, so this list has to follow the
        // declaration order of CartesianBounds.
        d.cartesianBounds = {Number(b, "xMinimum", 0), Number(b, "xMaximum", 0), Number(b, "yMinimum", 0),
                             Number(b, "yMaximum", 0), Number(b, "zMinimum", 0), Number(b, "zMaximum", 0)};
    }
    if (scan.isDefined("sphericalBounds"))
    {
        const StructureNode b(scan.get("sphericalBounds"));
        d.sphericalBounds = {Number(b, "rangeMinimum", 0),     Number(b, "rangeMaximum", 0),
                             Number(b, "elevationMinimum", 0), Number(b, "elevationMaximum", 0),
                             Number(b, "azimuthStart", 0),     Number(b, "azimuthEnd", 0)};
    }
    if (scan.isDefined("indexBounds"))
    {
        const StructureNode b(scan.get("indexBounds"));
        // Here a missing maximum reads as 0, whereas GetData3DSizes uses -1 to tell a missing
        // limit from a real row 0.
        d.indexBounds = {Integer(b, "rowMinimum", 0),    Integer(b, "rowMaximum", 0),
                         Integer(b, "columnMinimum", 0), Integer(b, "columnMaximum", 0),
                         Integer(b, "returnMinimum", 0), Integer(b, "returnMaximum", 0)};
    }
    if (scan.isDefined("intensityLimits"))
    {
        const StructureNode b(scan.get("intensityLimits"));
        d.intensityLimits = {Number(b, "intensityMinimum", 0), Number(b, "intensityMaximum", 0)};
    }
    if (scan.isDefined("colorLimits"))
    {
        const StructureNode b(scan.get("colorLimits"));
        d.colorLimits = {Number(b, "colorRedMinimum", 0),   Number(b, "colorRedMaximum", 0),
                         Number(b, "colorGreenMinimum", 0), Number(b, "colorGreenMaximum", 0),
                         Number(b, "colorBlueMinimum", 0),  Number(b, "colorBlueMaximum", 0)};
    }
    if (scan.isDefined("points"))
    {
        const CompressedVectorNode points(scan.get("points"));
        // Taken from the node's record count; no record is decoded.
        d.pointCount = points.childCount();
        // The prototype describes the layout of one record, so a field defined there exists for
        // the whole scan.
        const StructureNode proto(points.prototype());
        auto& f = d.pointFields;
        f.cartesianXField = proto.isDefined("cartesianX");
        f.cartesianYField = proto.isDefined("cartesianY");
        f.cartesianZField = proto.isDefined("cartesianZ");
        f.cartesianInvalidStateField = proto.isDefined("cartesianInvalidState");
        f.sphericalRangeField = proto.isDefined("sphericalRange");
        f.sphericalAzimuthField = proto.isDefined("sphericalAzimuth");
        f.sphericalElevationField = proto.isDefined("sphericalElevation");
        f.sphericalInvalidStateField = proto.isDefined("sphericalInvalidState");
        f.rowIndexField = proto.isDefined("rowIndex");
        f.columnIndexField = proto.isDefined("columnIndex");
        f.returnIndexField = proto.isDefined("returnIndex");
        f.returnCountField = proto.isDefined("returnCount");
        f.timeStampField = proto.isDefined("timeStamp");
        f.isTimeStampInvalidField = proto.isDefined("isTimeStampInvalid");
        f.intensityField = proto.isDefined("intensity");
        f.isIntensityInvalidField = proto.isDefined("isIntensityInvalid");
        f.colorRedField = proto.isDefined("colorRed");
        f.colorGreenField = proto.isDefined("colorGreen");
        f.colorBlueField = proto.isDefined("colorBlue");
        f.isColorInvalidField = proto.isDefined("isColorInvalid");
        ustring uri;
        // Normals belong to an extension, so they are looked up only if the file declares the
        // prefix "nor". The URI is received but not compared.
        if (m_impl->m_file.extensionsLookupPrefix("nor", uri))
        {
            f.normalXField = proto.isDefined("nor:normalX");
            f.normalYField = proto.isDefined("nor:normalY");
            f.normalZField = proto.isDefined("nor:normalZ");
        }
    }
    return true;
}

bool Reader::GetData3DSizes(int64_t dataIndex, int64_t& rowMax, int64_t& columnMax, int64_t& pointsSize,
                            int64_t& groupsSize, int64_t& countSize, bool& bColumnIndex) const
{
    // Outputs are zeroed before the checks, so they are defined even when the call returns false.
    rowMax = columnMax = pointsSize = groupsSize = countSize = 0;
    bColumnIndex = false;
    if (!IsOpen() || dataIndex < 0 || dataIndex >= m_impl->scanCount())
        return false;
    const StructureNode scan = m_impl->scan(dataIndex);
    // A scan without points has no sizes to report and counts as a failure, while ReadData3D
    // accepts it with pointCount 0.
    if (!scan.isDefined("points"))
        return false;
    const CompressedVectorNode points(scan.get("points"));
    pointsSize = points.childCount();
    const StructureNode proto(points.prototype());

    // Grid extent from the index bounds, else from the index fields' declared limits.
    // The span is taken in unsigned arithmetic: limits from the file may lie INT64_MAX apart.
    auto extent = [](int64_t minimum, int64_t maximum) -> int64_t {
        // Limits are inclusive: 0 to 1079 gives 1080. A maximum below the minimum means an empty
        // range.
        if (maximum < minimum)
            return 0;
        // A span of INT64_MAX or more has no count that fits int64_t and gives 0, which callers
        // read as not gridded. Fields with unlimited bounds end here too.
        const uint64_t span = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
        return span < static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(span) + 1 : 0;
    };
    if (scan.isDefined("indexBounds"))
    {
        const StructureNode b(scan.get("indexBounds"));
        // With both limits absent the range is 0 to -1, which extent turns into 0 instead of a
        // one-row grid.
        rowMax = extent(Integer(b, "rowMinimum", 0), Integer(b, "rowMaximum", -1));
        columnMax = extent(Integer(b, "columnMinimum", 0), Integer(b, "columnMaximum", -1));
    }
    else
    {
        // Only an Integer field is asked for limits; an index stored in another numeric kind
        // leaves the size at 0.
        if (proto.isDefined("rowIndex") && proto.get("rowIndex").type() == TypeInteger)
        {
            const IntegerNode n(proto.get("rowIndex"));
            rowMax = extent(n.minimum(), n.maximum());
        }
        if (proto.isDefined("columnIndex") && proto.get("columnIndex").type() == TypeInteger)
        {
            const IntegerNode n(proto.get("columnIndex"));
            columnMax = extent(n.minimum(), n.maximum());
        }
    }
    // The slash path tests both levels at once, so neither has to be checked separately.
    if (scan.isDefined("pointGroupingSchemes/groupingByLine"))
    {
        const StructureNode line(scan.get("pointGroupingSchemes/groupingByLine"));
        bColumnIndex = String(line, "idElementName") == "columnIndex";
        if (line.isDefined("groups"))
        {
            const CompressedVectorNode groups(line.get("groups"));
            groupsSize = groups.childCount();
            const StructureNode gp(groups.prototype());
            // Uses the upper limit declared in the group prototype, so no group record is read.
            // The real largest group may be smaller.
            if (gp.isDefined("pointCount"))
                countSize = IntegerNode(gp.get("pointCount")).maximum();
        }
    }
    return true;
}

} // namespace e57
