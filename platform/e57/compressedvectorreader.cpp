/*
 * Turns the binary section of one compressed vector into blocks of records in the caller's
 * buffers. The constructor flattens the prototype into one decoder per numeric field, attaches
 * each buffer to its decoder and checks the section header. After that, read() alternates between
 * decoding what the decoders hold and feeding them the next data packet. Position ties the parts
 * together: bytestream i of a packet belongs to decoder i, so the order made by CollectFields must
 * match the order in the file.
 */
#include "platform/e57/compressedvectorreader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "platform/e57/bytestreamdecoder.h"
#include "platform/e57/e57exception.h"
#include "platform/e57/imagefileimpl.h"

namespace e57
{
namespace
{

constexpr uint64_t kSectionHeaderSize = 32;
constexpr uint8_t kCompressedVectorSectionId = 1;
constexpr uint8_t kIndexPacket = 0;
constexpr uint8_t kDataPacket = 1;
constexpr uint8_t kEmptyPacket = 2;
constexpr uint64_t kIndexPacketHeaderSize = 16;
constexpr uint64_t kDataPacketHeaderSize = 6;
// Limit of 16,777,216 records, applied only when the fields of a record take no bits at all,
// because the section length then says nothing about the count.
constexpr uint64_t kMaxConstantRecords = uint64_t(1) << 24;

// Low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The copy permits an unaligned p, and it takes the bytes in host order, so it relies on a
// little-endian machine.
uint64_t Le64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Depth-first list of the numeric fields of a prototype: the order of the bytestreams.
void CollectFields(const NodeImpl& node, const std::string& path,
                   std::vector<std::pair<const NodeImpl*, std::string>>& out)
{
    switch (node.type)
    {
    // Children of a vector are named by index, those of a structure by name: a vector "v" with two
    // numbers yields "v/0" and "v/1". The empty root path adds no leading slash.
    case TypeStructure:
    case TypeVector:
        for (size_t i = 0; i < node.children.size(); ++i)
        {
            const NodeImpl& c = *node.children[i];
            const std::string name = node.type == TypeVector ? std::to_string(i) : c.name;
            CollectFields(c, path.empty() ? name : path + "/" + name, out);
        }
        break;
    case TypeInteger:
    case TypeScaledInteger:
    case TypeFloat:
        out.emplace_back(&node, path);
        break;
    // One string field refuses the whole vector, even when no buffer asks for it.
    case TypeString:
        throw E57Exception(ErrorNotImplemented, "string field " + path + " in a compressed vector prototype");
    default:
        throw E57Exception(ErrorBadPrototype, "prototype element " + path + " is neither a number nor a structure");
    }
}

} // namespace

class CompressedVectorReaderImpl
{
public:
    // The order of steps matters: decoders are built before buffers are attached to them, and the
    // section header comes last because its size check sums the decoders' bit widths.
    CompressedVectorReaderImpl(const CompressedVectorNode& node, const std::vector<SourceDestBuffer>& dbufs)
        : m_node(node), m_buffers(dbufs)
    {
        ImageFileImpl& image = *node.m_file;
        const NodeImpl& cv = node.impl();
        m_where = "compressed vector " + ImageFileImpl::pathName(&cv);
        m_recordCount = cv.count;
        if (m_buffers.empty())
            throw E57Exception(ErrorBadAPIArgument, m_where + ": a reader needs at least one buffer");

        // Absent codecs are accepted and the fields are then decoded as bitPackCodec streams, just
        // as when it is named.
        const NodeImpl* codecs = cv.codecs();
        if (codecs != nullptr)
            for (const auto& codec : codecs->children)
                if (codec->type != TypeStructure || codec->findChild("bitPackCodec") == nullptr)
                    throw E57Exception(ErrorBadCodecs, m_where + ": only the bitPackCodec is supported");

        std::vector<std::pair<const NodeImpl*, std::string>> fields;
        CollectFields(*cv.prototype(), "", fields);
        m_decoders.reserve(fields.size());
        for (const auto& [field, path] : fields)
            m_decoders.emplace_back(*field, path, m_recordCount);

        m_capacity = m_buffers.front().capacity();
        std::set<const NodeImpl*> seen;
        for (const SourceDestBuffer& b : m_buffers)
        {
            if (!(b.destImageFile() == node.destImageFile()))
                throw E57Exception(ErrorDifferentDestImageFile,
                                   m_where + ": buffer \"" + b.pathName() + "\" belongs to another file");
            if (b.capacity() != m_capacity)
                throw E57Exception(ErrorBufferSizeMismatch, m_where + ": buffer \"" + b.pathName() +
                                                                "\" has capacity " + std::to_string(b.capacity()) +
                                                                ", the first " + std::to_string(m_capacity));
            // Buffers are matched by the node their path resolves to, not by the text of the path,
            // so two spellings that reach one node count as duplicates.
            const NodeImpl* target = image.resolve(const_cast<NodeImpl*>(cv.prototype()), b.pathName());
            // The value fields.size() means "not found". A path to a structure does resolve to a
            // node, but that node is not in the list, so it is refused as well.
            size_t index = fields.size();
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i].first == target)
                    index = i;
            if (target == nullptr || index == fields.size())
                throw E57Exception(ErrorPathUndefined,
                                   m_where + ": the prototype has no field \"" + b.pathName() + "\"");
            if (!seen.insert(target).second)
                throw E57Exception(ErrorBufferDuplicatePathName,
                                   m_where + ": two buffers for \"" + b.pathName() + "\"");
            // The decoder keeps a pointer to the element of m_buffers, not to the caller's vector.
            // A decoder that gets no buffer still consumes its stream and skips the values.
            m_decoders[index].attach(&b);
        }
        readSectionHeader(image.file(), cv);
    }

    // With a capacity of 1000 and 2500 records, successive calls return 1000, 1000, 500 and 0.
    unsigned read()
    {
        if (!m_open)
            throw E57Exception(ErrorReaderNotOpen, m_where + ": read after close");
        PagedFile& file = m_node.m_file->file();
        const uint64_t want64 = std::min<uint64_t>(m_capacity, m_recordCount - m_recordsRead);
        // Keeps the block within the unsigned return type even when the buffers are larger.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(want64, std::numeric_limits<unsigned>::max()));
        size_t produced = 0;
        while (produced < want)
        {
            uint64_t k = want - produced;
            // A packet need not carry the same number of records in each stream, so the poorest
            // decoder sets the step. If 100 are wanted and two decoders hold 80 and 60, 60 are
            // decoded and the other 20 stay queued.
            for (const BytestreamDecoder& d : m_decoders)
                k = std::min(k, d.availableRecords());
            // Some stream lacks a complete record. One packet may not be enough to supply it, so
            // the loop measures again after each.
            if (k == 0)
            {
                if (!nextDataPacket(file))
                    throw E57Exception(ErrorBadCVPacket, m_where + ": the section ends after " +
                                                             std::to_string(m_recordsRead + produced) + " of its " +
                                                             std::to_string(m_recordCount) + " records");
                continue;
            }
            // All decoders advance by the same k and write from the same index, which keeps the
            // values of one record at one position across the buffers.
            for (BytestreamDecoder& d : m_decoders)
                d.decode(static_cast<size_t>(k), produced);
            produced += static_cast<size_t>(k);
        }
        // Moves only when the block is complete, which is why the error message above adds
        // produced to it.
        m_recordsRead += produced;
        return static_cast<unsigned>(produced);
    }

    // Only makes later reads fail; the buffers and decoders stay until the object is destroyed.
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }

private:
    // Sets m_packetOffset and m_sectionEnd, the range that nextDataPacket walks. Needs m_decoders
    // and m_recordCount to be filled in.
    void readSectionHeader(PagedFile& file, const NodeImpl& cv)
    {
        // The offset stored in the file is physical, counting the page checksums; from here on
        // positions are logical, without them.
        const uint64_t start =
            PagedFile::physicalToLogical(cv.fileOffset, ErrorBadCVHeader, "compressed vector fileOffset");
        // The first test keeps the subtraction in the second from wrapping below zero.
        if (start > file.logicalLength() || file.logicalLength() - start < kSectionHeaderSize)
            throw E57Exception(ErrorBadCVHeader, m_where + ": the section header lies past the end of the file");
        uint8_t h[kSectionHeaderSize];
        file.readLogical(start, h, kSectionHeaderSize);
        if (h[0] != kCompressedVectorSectionId)
            throw E57Exception(ErrorBadCVHeader, m_where + ": section id " + std::to_string(h[0]) + " at offset " +
                                                     std::to_string(cv.fileOffset) +
                                                     " is not a compressed vector section (1)");
        const uint64_t length = Le64(h + 8);
        const uint64_t dataPhysical = Le64(h + 16);
        // Comparing with the bytes that remain, instead of adding length to start, avoids overflow
        // for a huge length.
        if (length < kSectionHeaderSize || length > file.logicalLength() - start)
            throw E57Exception(ErrorBadCVHeader, m_where + ": section length " + std::to_string(length) +
                                                     " runs past the end of the file");
        m_sectionEnd = start + length;
        // An empty vector needs no packets, so its data offset is not examined and the packet
        // range is left empty.
        if (m_recordCount == 0)
        {
            m_packetOffset = m_sectionEnd;
            return;
        }
        m_packetOffset = PagedFile::physicalToLogical(dataPhysical, ErrorBadCVHeader, "data offset");
        if (m_packetOffset < start + kSectionHeaderSize || m_packetOffset > m_sectionEnd)
            throw E57Exception(ErrorBadCVHeader,
                               m_where + ": data offset " + std::to_string(dataPhysical) + " lies outside its section");

        // Every record takes its fixed bits, so a count that cannot fit the section is refused before
        // any reading. Records of constant fields take none; their count is capped instead.
        unsigned __int128 bitsPerRecord = 0;
        for (const BytestreamDecoder& d : m_decoders)
            bitsPerRecord += d.bitsPerRecord();
        // 128-bit arithmetic keeps the product of count and width from overflowing. Fields of 12,
        // 12 and 8 bits make 32 per record, so a section of 4096 bytes (32768 bits) admits at most
        // 1024 records. The length includes headers, so this is an upper bound, not an exact
        // count.
        const unsigned __int128 sectionBits = static_cast<unsigned __int128>(length) * 8;
        const bool fits = bitsPerRecord == 0
                              ? m_recordCount <= kMaxConstantRecords
                              : static_cast<unsigned __int128>(m_recordCount) * bitsPerRecord <= sectionBits;
        if (!fits)
            throw E57Exception(ErrorBadCVHeader, m_where + ": recordCount " + std::to_string(m_recordCount) +
                                                     " cannot fit in a section of " + std::to_string(length) +
                                                     " bytes");
    }

    // Reads packets until a data packet has been handed to the decoders; false at the section end.
    bool nextDataPacket(PagedFile& file)
    {
        while (m_packetOffset < m_sectionEnd)
        {
            const uint64_t left = m_sectionEnd - m_packetOffset;
            const std::string at = m_where + ": packet at logical offset " + std::to_string(m_packetOffset);
            if (left < 4)
                throw E57Exception(ErrorBadCVPacket, at + " has a truncated header");
            uint8_t h[4];
            file.readLogical(m_packetOffset, h, 4);
            // The stored length is one less than the real one: 0 means 1 byte and 65535 means
            // 65536. It is therefore never zero, and skipping a packet always moves forward.
            const uint64_t length = uint64_t(Le16(h + 2)) + 1;
            if (length > left)
                throw E57Exception(ErrorBadCVPacket,
                                   at + " of " + std::to_string(length) + " bytes runs past its section");
            // Records are read in sequence, so an index packet is stepped over like an empty one.
            if (h[0] == kIndexPacket || h[0] == kEmptyPacket)
            {
                if (length < (h[0] == kIndexPacket ? kIndexPacketHeaderSize : 4))
                    throw E57Exception(ErrorBadCVPacket, at + " is shorter than its header");
                m_packetOffset += length;
                continue;
            }
            if (h[0] != kDataPacket)
                throw E57Exception(ErrorBadCVPacket, at + " has the unknown type " + std::to_string(h[0]));
            if (length < kDataPacketHeaderSize)
                throw E57Exception(ErrorBadCVPacket, at + " is shorter than its header");
            m_packet.resize(length);
            file.readLogical(m_packetOffset, m_packet.data(), length);
            const uint64_t streams = Le16(m_packet.data() + 4);
            // Streams carry no field names, so with a different count there would be no way to
            // pair them with decoders.
            if (streams != m_decoders.size())
                throw E57Exception(ErrorBadCVPacket, at + " holds " + std::to_string(streams) +
                                                         " bytestreams, the prototype " +
                                                         std::to_string(m_decoders.size()) + " fields");
            // The table holds two bytes per stream: with three streams the data begins at byte 6 +
            // 6 = 12.
            const uint64_t headerSize = kDataPacketHeaderSize + 2 * streams;
            if (headerSize > length)
                throw E57Exception(ErrorBadCVPacket, at + " is shorter than its bytestream table");
            // The lengths are summed before anything is appended, so a packet that fails leaves
            // the decoders and m_packetOffset unchanged. Bytes left over after the last stream are
            // ignored.
            uint64_t total = headerSize;
            for (uint64_t i = 0; i < streams; ++i)
                total += Le16(m_packet.data() + kDataPacketHeaderSize + 2 * i);
            if (total > length)
                throw E57Exception(ErrorBadCVPacket,
                                   at + ": its bytestream lengths (" + std::to_string(total - headerSize) +
                                       " bytes) run past the packet of " + std::to_string(length) + " bytes");
            const uint8_t* data = m_packet.data() + headerSize;
            for (uint64_t i = 0; i < streams; ++i)
            {
                const uint16_t n = Le16(m_packet.data() + kDataPacketHeaderSize + 2 * i);
                m_decoders[i].append(data, n);
                data += n;
            }
            m_packetOffset += length;
            return true;
        }
        return false;
    }

    CompressedVectorNode m_node;
    // The decoders point into this vector, so it must not be resized or reassigned after
    // construction.
    std::vector<SourceDestBuffer> m_buffers;
    std::vector<BytestreamDecoder> m_decoders;
    std::vector<uint8_t> m_packet;
    std::string m_where;
    uint64_t m_recordCount = 0;
    uint64_t m_recordsRead = 0;
    size_t m_capacity = 0;
    // Logical offset of the next packet to read; m_sectionEnd is one past the last byte of the
    // section.
    uint64_t m_packetOffset = 0;
    uint64_t m_sectionEnd = 0;
    bool m_open = true;
};

// Copies of a reader share one implementation, so reading or closing through one copy affects the
// others.
CompressedVectorReader::CompressedVectorReader(const CompressedVectorNode& node,
                                               const std::vector<SourceDestBuffer>& dbufs)
    : m_impl(std::make_shared<CompressedVectorReaderImpl>(node, dbufs))
{
}

unsigned CompressedVectorReader::read() { return m_impl->read(); }
void CompressedVectorReader::close() { m_impl->close(); }
bool CompressedVectorReader::isOpen() const { return m_impl->isOpen(); }

} // namespace e57
