/*
 * Writes an E57 file as a stream of logical bytes cut into 1024-byte pages, each holding 1020
 * payload bytes and a CRC-32C. The constructor opens a temporary file and reserves the file
 * header. Each addScan() call then appends one binary section and remembers its offset, and
 * close() adds the XML that describes the sections, fills in the header and renames the file into
 * place. Logical offsets count payload only, while the offsets stored in the file are physical and
 * include the checksums. Bytes that depend on later data are written blank and patched afterwards.
 * Two free functions convert whole byte vectors between both forms.
 */
#include "platform/e57/e57writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

#include "platform/e57/crc32c.h"
#include "platform/e57/e57exception.h"
#include "platform/e57/e57types.h"

namespace e57
{
namespace
{

// The 4 bytes between payload and page size hold the checksum. As 1020 is a multiple of 4, data
// aligned logically is aligned physically as well.
constexpr size_t kPayload = 1020;
constexpr size_t kPage = 1024;
// The packet header stores the length minus one in 16 bits, which makes 65536 the largest possible
// packet.
constexpr size_t kMaxPacket = 65536;

// Width of one stored value. Integers are stored as their distance from the minimum, so only the
// size of the range counts.
unsigned BitsFor(const E57WriterField& f)
{
    switch (f.kind)
    {
    case E57WriterField::Kind::Float:
        return 32;
    case E57WriterField::Kind::Double:
        return 64;
    default:
        break;
    }
    // Unsigned subtraction stays correct when the limits are further apart than INT64_MAX.
    const uint64_t range = static_cast<uint64_t>(f.maximum) - static_cast<uint64_t>(f.minimum);
    unsigned bits = 0;
    // Limits 0 to 255 need 8 bits and 0 to 256 need 9. Equal limits need 0 bits, since the minimum
    // alone gives the value. The test on 64 comes first because shifting by the full width is
    // undefined.
    while (bits < 64 && (range >> bits) != 0)
        ++bits;
    return bits;
}

std::string Number(double v)
{
    // to_chars gives the shortest text that reads back as the same double and ignores the locale,
    // so the decimal sign is always a point.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Wraps text so that it needs no XML escaping. The one sequence a section cannot contain is its
// own terminator.
std::string Cdata(const std::string& s)
{
    std::string out = "<![CDATA[";
    size_t pos = 0;
    // Splits each terminator between two sections: a]]>b is stored as a]] in the first and >b in
    // the second, and a parser joins them again.
    for (size_t hit; (hit = s.find("]]>", pos)) != std::string::npos; pos = hit + 2)
        out += s.substr(pos, hit + 2 - pos) + "]]><![CDATA[";
    return out + s.substr(pos) + "]]>";
}

// Appends the low bytes of v, least significant first, whatever the host's byte order: 1020 in 2
// bytes becomes 252, 3.
void Le(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Continuous LSB-first bit stream of one field; whole bytes are taken per packet.
struct BitStream
{
    // Up to 7 bits can be left over when a 64-bit value arrives, which makes 71 bits, too many for
    // a uint64_t.
    unsigned __int128 pending = 0;
    unsigned pendingBits = 0;
    std::vector<uint8_t> bytes;

    void push(uint64_t value, unsigned bits)
    {
        // New bits go above those waiting, so value must have no bits set beyond its width. With
        // 3-bit values 5, 3 and 2, pending becomes 5 + 24 + 128 = 157; that byte is emitted and
        // one bit stays.
        pending |= static_cast<unsigned __int128>(value) << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8)
        {
            bytes.push_back(static_cast<uint8_t>(pending));
            pending >>= 8;
            pendingBits -= 8;
        }
    }
    // Emits the last partial byte with zero upper bits. Calling it before the field's last value
    // would insert padding into the middle of the stream.
    void flush()
    {
        if (pendingBits > 0)
            bytes.push_back(static_cast<uint8_t>(pending));
        pending = 0;
        pendingBits = 0;
    }
};

} // namespace

// All output goes to a temporary name beside the target, so an existing file at the target path
// stays intact until close() succeeds. The process id keeps two processes from sharing a temporary
// file.
E57Writer::E57Writer(std::string path, E57WriterOptions options)
    : m_path(std::move(path)), m_tempPath(m_path + ".tmp" + std::to_string(::getpid())), m_options(std::move(options))
{
    // Opened for reading as well, because patchLogical() reads finished pages back.
    m_file = std::fopen(m_tempPath.c_str(), "w+b");
    if (m_file == nullptr)
        throw E57Exception(ErrorOpenFailed, "cannot create \"" + m_tempPath + "\"");
    const uint8_t header[48] = {};
    writeLogical(header, sizeof header); // filled in by close()
}

// A file that is still open was never finished by close(), so its temporary is discarded and
// nothing appears at the target path.
E57Writer::~E57Writer()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        std::remove(m_tempPath.c_str());
    }
}

// Pads the page buffer to full payload, then writes it with its checksum. The checksum is stored
// most significant byte first, unlike the little-endian header fields.
void E57Writer::flushPage()
{
    m_page.resize(kPayload, 0);
    const uint32_t crc = Crc32c(m_page.data(), kPayload);
    const uint8_t be[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    // m_logical must already include this page's bytes. After the first 1020 bytes, (1020 - 1) /
    // 1020 gives page 0; without the subtraction it would give page 1.
    const uint64_t index = (m_logical - 1) / kPayload;
    // The explicit seek is needed because patchLogical() may have moved the file position.
    if (fseeko(m_file, static_cast<off_t>(index * kPage), SEEK_SET) != 0 ||
        std::fwrite(m_page.data(), 1, kPayload, m_file) != kPayload || std::fwrite(be, 1, 4, m_file) != 4)
        throw E57Exception(ErrorWriteFailed, "writing \"" + m_tempPath + "\" failed");
    m_page.clear();
}

void E57Writer::writeLogical(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        // Takes no more than the page has room for, so a block can run across pages. A full page
        // is flushed at once, which leaves m_page shorter than kPayload between calls.
        const size_t take = std::min(size, kPayload - m_page.size());
        m_page.insert(m_page.end(), p, p + take);
        m_logical += take;
        p += take;
        size -= take;
        if (m_page.size() == kPayload)
            flushPage();
    }
}

void E57Writer::padTo4()
{
    const uint8_t zeros[4] = {};
    // The outer modulo turns a padding of 4 into 0 when the offset is already aligned.
    writeLogical(zeros, (4 - m_logical % 4) % 4);
}

// Overwrites bytes that were already written, without moving the end of the stream. The range must
// lie below m_logical.
void E57Writer::patchLogical(uint64_t logicalOffset, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    const uint64_t currentPage = m_logical / kPayload;
    while (size > 0)
    {
        const uint64_t index = logicalOffset / kPayload;
        const size_t inPage = static_cast<size_t>(logicalOffset % kPayload);
        const size_t take = std::min(size, kPayload - inPage);
        // The page still being filled exists only in memory; its checksum is computed later by
        // flushPage().
        if (index == currentPage)
        {
            std::memcpy(m_page.data() + inPage, p, take);
        }
        else
        {
            uint8_t page[kPage];
            if (fseeko(m_file, static_cast<off_t>(index * kPage), SEEK_SET) != 0 ||
                std::fread(page, 1, kPayload, m_file) != kPayload)
                throw E57Exception(ErrorWriteFailed, "re-reading \"" + m_tempPath + "\" failed");
            // Changing payload invalidates the stored checksum, so the entire page is read,
            // changed and written back with a new one.
            std::memcpy(page + inPage, p, take);
            const uint32_t crc = Crc32c(page, kPayload);
            page[1020] = uint8_t(crc >> 24), page[1021] = uint8_t(crc >> 16), page[1022] = uint8_t(crc >> 8),
            page[1023] = uint8_t(crc);
            // The second seek returns to the start of the page, and C streams also require one
            // between a read and a write.
            if (fseeko(m_file, static_cast<off_t>(index * kPage), SEEK_SET) != 0 ||
                std::fwrite(page, 1, kPage, m_file) != kPage)
                throw E57Exception(ErrorWriteFailed, "writing \"" + m_tempPath + "\" failed");
        }
        logicalOffset += take;
        p += take;
        size -= take;
    }
}

// Writes one section: a 32-byte header, the data packets and an optional index packet. The limits
// of integer fields are enforced here, because a value outside them would not fit its bit width.
void E57Writer::addScan(const E57WriterScan& scan)
{
    if (m_file == nullptr)
        throw E57Exception(ErrorWriterNotOpen, "the writer of \"" + m_path + "\" is closed");
    // A scan without records may omit the value source, as it is then never called.
    if (scan.recordCount > 0 && !scan.values)
        throw E57Exception(ErrorBadAPIArgument, "scan \"" + scan.name + "\" has records but no value source");
    padTo4();
    const uint64_t sectionStart = m_logical;
    const uint8_t blank[32] = {};
    // Reserves the section header; its length and offsets are known only after the packets.
    writeLogical(blank, sizeof blank);
    // Converts to a physical offset: logical 1500 is byte 480 of page 1, so 1024 + 480 = 1504.
    const uint64_t dataPhysical = m_logical / kPayload * kPage + m_logical % kPayload;

    const size_t fieldCount = scan.fields.size();
    std::vector<unsigned> bits(fieldCount);
    uint64_t bitsPerRecord = 0;
    for (size_t f = 0; f < fieldCount; ++f)
        bitsPerRecord += bits[f] = BitsFor(scan.fields[f]);
    // Six fixed bytes plus a 16-bit stream length per field.
    const size_t packetHeader = 6 + 2 * fieldCount;
    // Also protects the unsigned subtraction below from wrapping around.
    if (packetHeader + fieldCount + 4 >= kMaxPacket)
        throw E57Exception(ErrorBadAPIArgument, "scan \"" + scan.name + "\" has too many fields for one packet");

    uint64_t perPacket = scan.recordCount;
    if (bitsPerRecord > 0)
    {
        // Reserves a byte per field for bits carried over from the previous packet and 4 for
        // alignment. Three Float fields have 96 bits per record and a 12-byte header: (65536 - 12
        // - 3 - 4) * 8 / 96 = 5459 records.
        perPacket = (kMaxPacket - packetHeader - fieldCount - 4) * 8 / bitsPerRecord;
        for (unsigned b : bits)
            if (b > 0)
                perPacket = std::min<uint64_t>(perPacket, uint64_t(65534) * 8 / b);
        if (m_options.recordsPerPacket > 0)
            perPacket = std::min<uint64_t>(perPacket, m_options.recordsPerPacket);
    }

    std::vector<BitStream> streams(fieldCount);
    std::vector<double> floats;
    std::vector<int64_t> integers;
    std::vector<uint8_t> packet;
    // If all fields are constants there are 0 bits per record: no packet is written and the value
    // source is not called.
    for (uint64_t first = 0; bitsPerRecord > 0 && first < scan.recordCount; first += perPacket)
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(perPacket, scan.recordCount - first));
        const bool last = first + n == scan.recordCount;
        // Both buffers are reused by all fields of the packet; the field's kind decides which one
        // is read after the callback.
        floats.assign(n, 0.0);
        integers.assign(n, 0);
        for (size_t f = 0; f < fieldCount; ++f)
        {
            const E57WriterField& field = scan.fields[f];
            BitStream& s = streams[f];
            // Clears only the finished bytes. Bits still pending stay, so an integer may begin in
            // one packet and end in the next.
            s.bytes.clear();
            scan.values(f, first, n, floats.data(), integers.data());
            if (field.kind == E57WriterField::Kind::Double)
            {
                s.bytes.resize(n * 8);
                std::memcpy(s.bytes.data(), floats.data(), n * 8); // little-endian host
            }
            else if (field.kind == E57WriterField::Kind::Float)
            {
                s.bytes.resize(n * 4);
                for (size_t i = 0; i < n; ++i)
                {
                    // The callback delivers doubles for both floating kinds; single precision is
                    // rounded here.
                    const float v = static_cast<float>(floats[i]);
                    std::memcpy(s.bytes.data() + 4 * i, &v, 4);
                }
            }
            else
            {
                for (size_t i = 0; i < n; ++i)
                {
                    if (integers[i] < field.minimum || integers[i] > field.maximum)
                        throw E57Exception(ErrorValueOutOfBounds, "field " + field.name + ": value " +
                                                                      std::to_string(integers[i]) +
                                                                      " is outside its limits");
                    // Stores the distance from the minimum: with a minimum of -100, the value 27
                    // becomes 127. Unsigned arithmetic covers the full int64_t range.
                    s.push(static_cast<uint64_t>(integers[i]) - static_cast<uint64_t>(field.minimum), bits[f]);
                }
                // Only the last packet is padded, because the stream continues across packet
                // borders.
                if (last)
                    s.flush();
            }
        }
        packet.clear();
        packet.push_back(1); // data packet
        packet.push_back(0);
        Le(packet, 0, 2); // length, below
        Le(packet, fieldCount, 2);
        for (const BitStream& s : streams)
            Le(packet, s.bytes.size(), 2);
        // The streams follow in the same field order as their lengths above, which is how a reader
        // finds where each one starts.
        for (const BitStream& s : streams)
            packet.insert(packet.end(), s.bytes.begin(), s.bytes.end());
        // Rounds up to a multiple of 4, so 13 bytes become 16 and the next packet starts aligned.
        packet.resize((packet.size() + 3) / 4 * 4, 0);
        // Computed after padding, since the stored length includes it.
        const uint64_t lengthMinus1 = packet.size() - 1;
        packet[2] = static_cast<uint8_t>(lengthMinus1);
        packet[3] = static_cast<uint8_t>(lengthMinus1 >> 8);
        writeLogical(packet.data(), packet.size());
        if (m_options.emptyPacketAfterEachDataPacket)
        {
            // Type 2 with a stored length of 3, so the packet is just its own 4-byte header.
            const uint8_t empty[4] = {2, 0, 3, 0};
            writeLogical(empty, sizeof empty);
        }
    }
    uint64_t indexPhysical = 0;
    if (m_options.indexPacket)
    {
        indexPhysical = m_logical / kPayload * kPage + m_logical % kPayload;
        // Type 0 with a stored length of 15, which means 16 bytes; the remaining zeros declare no
        // entries.
        uint8_t index[16] = {0, 0, 15, 0};
        writeLogical(index, sizeof index);
    }

    std::vector<uint8_t> header;
    header.push_back(1);
    header.resize(8, 0);
    // Section length in logical bytes, its own header included. This must follow the last packet.
    Le(header, m_logical - sectionStart, 8);
    Le(header, dataPhysical, 8);
    Le(header, indexPhysical, 8);
    patchLogical(sectionStart, header.data(), header.size());
    // Keeps a copy of the scan description, because xml() needs it again at close.
    m_scans.push_back({scan, sectionStart / kPayload * kPage + sectionStart % kPayload});
}

std::string E57Writer::xml() const
{
    // Works on a copy, which lets this const method add a namespace without changing the options.
    auto extensions = m_options.extensions;
    const auto declared = [&](const std::string& prefix) {
        return std::any_of(extensions.begin(), extensions.end(), [&](const auto& e) { return e.first == prefix; });
    };
    for (const ScanRecord& r : m_scans)
        for (const E57WriterField& f : r.scan.fields)
            if (f.name.rfind("nor:", 0) == 0 && !declared("nor"))
                extensions.emplace_back("nor", kE57NormalsUri);

    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e57Root type=\"Structure\" xmlns=\"";
    x += E57_V1_0_URI;
    x += "\"";
    for (const auto& [prefix, uri] : extensions)
        x += " xmlns:" + prefix + "=\"" + uri + "\"";
    x += ">\n";
    x += "  <formatName type=\"String\">" + Cdata(m_options.formatName) + "</formatName>\n";
    x += "  <guid type=\"String\">" + Cdata(m_options.guid) + "</guid>\n";
    x += "  <versionMajor type=\"Integer\">1</versionMajor>\n  <versionMinor type=\"Integer\">0</versionMinor>\n";
    x += "  <e57LibraryVersion type=\"String\">" + Cdata("zyldor-e57") + "</e57LibraryVersion>\n";
    x += "  <data3D type=\"Vector\" allowHeterogeneousChildren=\"1\">\n";
    const auto number = [](const std::string& name, double v) {
        // Below 9e15 a whole double converts to int64_t exactly. 255 becomes an Integer element,
        // 0.5 a Float.
        if (v == std::floor(v) && std::fabs(v) < 9e15)
            return "<" + name + " type=\"Integer\">" + std::to_string(static_cast<int64_t>(v)) + "</" + name + ">";
        return "<" + name + " type=\"Float\">" + Number(v) + "</" + name + ">";
    };
    // Keeps the element kind Float even for whole values, so a pose component of 1 does not turn
    // into an Integer.
    const auto real = [](const std::string& name, double v) {
        return "<" + name + " type=\"Float\">" + Number(v) + "</" + name + ">";
    };
    for (const ScanRecord& r : m_scans)
    {
        const E57WriterScan& s = r.scan;
        x += "    <vectorChild type=\"Structure\">\n";
        x += "      <guid type=\"String\">" + Cdata(s.guid) + "</guid>\n";
        x += "      <name type=\"String\">" + Cdata(s.name) + "</name>\n";
        if (s.hasPose)
        {
            const RigidBody& p = s.pose;
            x += "      <pose type=\"Structure\"><rotation type=\"Structure\">" + real("w", p.rotation.w) +
                 real("x", p.rotation.x) + real("y", p.rotation.y) + real("z", p.rotation.z) +
                 "</rotation><translation type=\"Structure\">" + real("x", p.translation.x) +
                 real("y", p.translation.y) + real("z", p.translation.z) + "</translation></pose>\n";
        }
        if (s.hasColorLimits)
        {
            const ColorLimits& c = s.colorLimits;
            // The kind is decided for all six limits together: one fractional limit makes the
            // whole group Float instead of mixing kinds.
            const bool whole = std::floor(c.colorRedMinimum) == c.colorRedMinimum &&
                               std::floor(c.colorRedMaximum) == c.colorRedMaximum &&
                               std::floor(c.colorGreenMinimum) == c.colorGreenMinimum &&
                               std::floor(c.colorGreenMaximum) == c.colorGreenMaximum &&
                               std::floor(c.colorBlueMinimum) == c.colorBlueMinimum &&
                               std::floor(c.colorBlueMaximum) == c.colorBlueMaximum;
            const auto put = [&](const char* n, double v) { return whole ? number(n, v) : real(n, v); };
            x += "      <colorLimits type=\"Structure\">" + put("colorRedMinimum", c.colorRedMinimum) +
                 put("colorRedMaximum", c.colorRedMaximum) + put("colorGreenMinimum", c.colorGreenMinimum) +
                 put("colorGreenMaximum", c.colorGreenMaximum) + put("colorBlueMinimum", c.colorBlueMinimum) +
                 put("colorBlueMaximum", c.colorBlueMaximum) + "</colorLimits>\n";
        }
        if (s.hasIntensityLimits)
            x += "      <intensityLimits type=\"Structure\">" +
                 real("intensityMinimum", s.intensityLimits.intensityMinimum) +
                 real("intensityMaximum", s.intensityLimits.intensityMaximum) + "</intensityLimits>\n";
        // The offset is physical, which ties this element to the binary section written by
        // addScan().
        x += "      <points type=\"CompressedVector\" fileOffset=\"" + std::to_string(r.sectionPhysicalOffset) +
             "\" recordCount=\"" + std::to_string(s.recordCount) + "\">\n        <prototype type=\"Structure\">\n";
        for (const E57WriterField& f : s.fields)
        {
            x += "          <" + f.name;
            switch (f.kind)
            {
            case E57WriterField::Kind::Float:
                x += " type=\"Float\" precision=\"single\"/>\n";
                break;
            case E57WriterField::Kind::Double:
                // Without a precision attribute a Float element is double precision.
                x += " type=\"Float\"/>\n";
                break;
            case E57WriterField::Kind::Integer:
                x += " type=\"Integer\" minimum=\"" + std::to_string(f.minimum) + "\" maximum=\"" +
                     std::to_string(f.maximum) + "\"/>\n";
                break;
            case E57WriterField::Kind::ScaledInteger:
                // Minimum and maximum are raw integers; a reader obtains the value as raw * scale
                // + offset.
                x += " type=\"ScaledInteger\" minimum=\"" + std::to_string(f.minimum) + "\" maximum=\"" +
                     std::to_string(f.maximum) + "\" scale=\"" + Number(f.scale) + "\" offset=\"" + Number(f.offset) +
                     "\"/>\n";
                break;
            }
        }
        x += "        </prototype>\n        <codecs type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n      "
             "</points>\n";
        x += "    </vectorChild>\n";
    }
    x += "  </data3D>\n  <images2D type=\"Vector\" allowHeterogeneousChildren=\"1\"/>\n</e57Root>\n";
    // The filter sees the finished text, and close() measures what it returns, so it may change
    // the length.
    return m_options.xmlFilter ? m_options.xmlFilter(std::move(x)) : x;
}

// Completes the file in a fixed order: XML, last page, file header, rename. If a step before
// fclose throws, m_file is still set and the destructor removes the temporary file.
void E57Writer::close()
{
    if (m_file == nullptr)
        throw E57Exception(ErrorWriterNotOpen, "the writer of \"" + m_path + "\" is closed");
    padTo4();
    const uint64_t xmlLogical = m_logical;
    const std::string text = xml();
    writeLogical(text.data(), text.size());
    if (!m_page.empty())
    {
        const size_t fill = kPayload - m_page.size();
        m_page.resize(kPayload, 0);
        // Counts the fill as written, so that the division below includes the last page: 1500
        // bytes become 2040, which is 2 pages rather than 1.
        m_logical += fill;
        flushPage();
    }
    const uint64_t pages = m_logical / kPayload;
    std::vector<uint8_t> h;
    const char* signature = "ASTM-E57";
    h.insert(h.end(), signature, signature + 8);
    // Format version 1.0, major before minor.
    Le(h, 1, 4);
    Le(h, 0, 4);
    Le(h, pages * kPage, 8);
    Le(h, xmlLogical / kPayload * kPage + xmlLogical % kPayload, 8);
    // The XML length is logical, without checksums or the zero fill of the last page, although its
    // offset above is physical.
    Le(h, text.size(), 8);
    Le(h, kPage, 8);
    // Written last, so a file interrupted earlier still has a zero header and no signature.
    patchLogical(0, h.data(), h.size());
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    // The stream is gone even if fclose failed; clearing the pointer stops the destructor from
    // closing it twice.
    m_file = nullptr;
    // The rename is tried only after flush and close succeeded, so a failed write does not replace
    // an existing target.
    if (!flushed || !closed || std::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
    {
        std::remove(m_tempPath.c_str());
        throw E57Exception(ErrorWriteFailed, "finishing \"" + m_path + "\" failed");
    }
}

// Drops the checksum of each page without verifying it. A short last page contributes the payload
// bytes it has.
std::vector<uint8_t> E57LogicalBytes(const std::vector<uint8_t>& physical)
{
    std::vector<uint8_t> logical;
    logical.reserve(physical.size() / kPage * kPayload + kPayload);
    for (size_t p = 0; p < physical.size(); p += kPage)
        logical.insert(logical.end(), physical.begin() + p, physical.begin() + std::min(physical.size(), p + kPayload));
    return logical;
}

// Inverse of E57LogicalBytes except for padding: 1500 logical bytes give 2 pages, which convert
// back to 2040 bytes. Empty input gives no pages.
std::vector<uint8_t> E57PhysicalPages(const std::vector<uint8_t>& logical)
{
    std::vector<uint8_t> physical;
    for (size_t p = 0; p < logical.size(); p += kPayload)
    {
        // Starts zeroed so that the unused tail of the last page is defined and covered by the
        // checksum.
        uint8_t page[kPage] = {};
        std::memcpy(page, logical.data() + p, std::min(kPayload, logical.size() - p));
        const uint32_t crc = Crc32c(page, kPayload);
        page[1020] = uint8_t(crc >> 24), page[1021] = uint8_t(crc >> 16), page[1022] = uint8_t(crc >> 8),
        page[1023] = uint8_t(crc);
        physical.insert(physical.end(), page, page + kPage);
    }
    return physical;
}

} // namespace e57
