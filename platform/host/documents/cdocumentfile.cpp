/*
 * Turns a document's content into the checksummed byte layout and back, in memory or straight to
 * and from a file. Writing runs one body routine into a sink that sums the bytes as they pass, and
 * the final header comes last because it carries that sum. Reading checks the header, then the
 * checksum of the whole body, and only then the records, through one template that serves the byte
 * reader and the file reader alike. Nothing in the layout names a field, so WriteBody and ReadBody
 * must agree step for step.
 */
#include "platform/host/documents/cdocumentfile.h"

#include "platform/host/documents/cbytereader.h"
#include "platform/host/documents/cbytewriter.h"

#include "platform/win32/temporaryfiles.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <zlib.h>

namespace
{

// The closing zero is one of the eight bytes written and compared.
constexpr char kMagic[8] = {'Z', 'Y', 'L', 'D', 'D', 'O', 'C', '\0'};
constexpr std::uint32_t kVersion = 1;
// Eight bytes of magic, four of version and four of CRC, which puts the CRC at offset 12.
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kCrcOffset = 12;
// Small records gather up to this many bytes before they go on; blocks go on as they are.
constexpr std::size_t kStagedBytes = std::size_t(1) << 20;
// Counts and lengths are stored as U32, so a larger size would be cut by the casts in the writers.
constexpr std::uint64_t kLargestRecord = std::numeric_limits<std::uint32_t>::max();

std::uint32_t UpdateCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size)
{
    uLong value = crc;
    while (size > 0)
    {
        // zlib takes the length as a uInt, so a large block goes in pieces of at most 1 GiB: 2.5
        // GiB takes three calls. Passing the running value on gives the same sum as one call
        // would.
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        value = crc32(value, bytes, chunk);
        bytes += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(value);
}

// zlib returns its starting value for a null buffer. The sinks and both readers start from it, so
// that their sums can be compared.
std::uint32_t EmptyCrc() { return static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0)); }

// Where the body goes: a byte vector or a file. The body's CRC is kept as it passes.
class cBodySink
{
public:
    virtual ~cBodySink() = default;
    void Put(const std::uint8_t* bytes, std::size_t size)
    {
        // An empty vector's data() may be null, and crc32 answers a null buffer with its starting
        // value, which would throw away the sum so far.
        if (size == 0)
            return;
        m_Crc = UpdateCrc(m_Crc, bytes, size);
        Take(bytes, size);
    }
    std::uint32_t Crc() const { return m_Crc; }

private:
    virtual void Take(const std::uint8_t* bytes, std::size_t size) = 0;
    std::uint32_t m_Crc = EmptyCrc();
};

class cVectorSink final : public cBodySink
{
public:
    // Appends behind what the vector already holds, which is how the room kept for the header
    // stays in front.
    explicit cVectorSink(tByteBlock& bytes) : m_Bytes(bytes) {}

private:
    void Take(const std::uint8_t* bytes, std::size_t size) override
    {
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }
    tByteBlock& m_Bytes;
};

class cFileSink final : public cBodySink
{
public:
    explicit cFileSink(std::FILE* file) : m_File(file) {}
    bool Failed() const { return m_Failed; }

private:
    void Take(const std::uint8_t* bytes, std::size_t size) override
    {
        // After the first short write nothing more goes to the file. The walk over the records
        // still runs to its end, so the caller has to ask Failed() afterwards.
        if (!m_Failed && std::fwrite(bytes, 1, size, m_File) != size)
            m_Failed = true;
    }
    // Not owned: WriteDocumentFile opens and closes it.
    std::FILE* m_File;
    bool m_Failed = false;
};

// The body's records: small ones staged, each block handed to the sink from where it lies, so a
// large stream is never copied.
class cBodyWriter
{
public:
    explicit cBodyWriter(cBodySink& sink) : m_Sink(sink) {}
    // The size is checked when a record asks for the writer, not while it is being written, so the
    // stage can grow past the limit by one record. The reference stays good across a drain, since
    // the same writer is reused.
    cByteWriter& Out()
    {
        if (m_Staged.Bytes().size() >= kStagedBytes)
            Drain();
        return m_Staged;
    }
    void Block(const tByteBlock& block)
    {
        // The length joins the staged records and these are drained before the block goes to the
        // sink; otherwise the block would overtake them in the file.
        m_Staged.U32(static_cast<std::uint32_t>(block.size()));
        Drain();
        m_Sink.Put(block.data(), block.size());
    }
    void Drain()
    {
        tByteBlock& staged = m_Staged.Bytes();
        m_Sink.Put(staged.data(), staged.size());
        // Clearing keeps the vector's capacity, so later records need no new allocation.
        staged.clear();
    }

private:
    cBodySink& m_Sink;
    cByteWriter m_Staged;
};

void WriteMacro(cByteWriter& out, const stMacroDefinition& macro)
{
    out.Text(macro.progId);
    out.Text(macro.baseName);
    // Signed values pass through U32 unchanged bit for bit: -1 is stored as FF FF FF FF and
    // ReadMacro casts it back.
    out.U32(static_cast<std::uint32_t>(macro.options));
    out.U32(static_cast<std::uint32_t>(macro.parameters.size()));
    for (const stMacroParameter& p : macro.parameters)
    {
        out.Text(p.name);
        out.U32(static_cast<std::uint32_t>(p.type));
        out.Text(p.value);
    }
    out.U32(static_cast<std::uint32_t>(macro.iconFiles.size()));
    for (const std::wstring& icon : macro.iconFiles)
        out.Text(icon);
}

void WriteBlocks(cBodyWriter& out, const std::map<std::wstring, tByteBlock>& blocks)
{
    out.Out().U32(static_cast<std::uint32_t>(blocks.size()));
    // A map is walked in the order of its keys, so equal content gives equal bytes.
    for (const auto& [name, block] : blocks)
    {
        out.Out().Text(name);
        out.Block(block);
    }
}

void WriteBody(cBodySink& sink, const stDocumentContent& content)
{
    cBodyWriter out(sink);
    out.Out().U32(static_cast<std::uint32_t>(content.type));
    out.Out().U32(static_cast<std::uint32_t>(content.lengthUnit));
    out.Out().U32(static_cast<std::uint32_t>(content.features.size()));
    for (const stFeatureRecord& f : content.features)
    {
        cByteWriter& record = out.Out();
        record.Text(f.typeName);
        record.Text(f.name);
        // A feature that is both suppressed and hidden gets 3.
        record.U8(static_cast<std::uint8_t>((f.suppressed ? 1 : 0) | (f.hidden ? 2 : 0)));
        record.U8(f.macro ? 1 : 0);
        if (f.macro)
            WriteMacro(record, *f.macro);
        // Written even when empty, as a bare length of 0, because the reader expects a block after
        // each feature.
        out.Block(f.geometry);
    }
    WriteBlocks(out, content.streams);
    WriteBlocks(out, content.geometryBlocks);
    out.Out().U32(static_cast<std::uint32_t>(content.components.size()));
    for (const stComponentRecord& c : content.components)
    {
        cByteWriter& record = out.Out();
        record.Text(c.name);
        record.Text(c.path);
        for (double v : c.transform)
            record.F64(v);
        // The bits are the other way round from a feature's: here 1 is hidden and 2 is suppressed.
        record.U8(static_cast<std::uint8_t>((c.hidden ? 1 : 0) | (c.suppressed ? 2 : 0)));
    }
    // The records still staged reach the sink and its CRC only through this last drain.
    out.Drain();
}

// The target must have room for kHeaderBytes bytes.
void PutHeader(std::uint8_t* header, std::uint32_t crc)
{
    cByteWriter out;
    for (char c : kMagic)
        out.U8(static_cast<std::uint8_t>(c));
    out.U32(kVersion);
    out.U32(crc);
    std::memcpy(header, out.Bytes().data(), kHeaderBytes);
}

// A file read in place of a byte array, checked as cByteReader checks: against the bytes the file
// has left, so that no count or length read from it asks for more than the file holds.
class cFileByteReader
{
public:
    // The size is what lies between the file's present position and its end, not the size of the
    // whole file.
    cFileByteReader(std::FILE* file, std::uint64_t size) : m_File(file), m_Left(size) {}

    std::uint64_t Left() const { return m_Left; }
    // A failure sticks: later reads give zero or empty values, so a caller may read a whole record
    // and ask once afterwards.
    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }

    std::uint8_t U8()
    {
        std::uint8_t v = 0;
        return Take(&v, 1) ? v : 0;
    }
    std::uint32_t U32()
    {
        std::uint8_t b[4];
        if (!Take(b, 4))
            return 0;
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    double F64()
    {
        // Two statements fix the order of the two reads; the operands of one expression could be
        // evaluated in either order.
        const std::uint64_t low = U32();
        const std::uint64_t high = U32();
        return std::bit_cast<double>(low | (high << 32));
    }
    std::wstring Text()
    {
        const std::uint32_t units = U32();
        // Half of what is left is compared, rather than the doubled count, so the test cannot
        // overflow. With 9 bytes left, 4 units pass and 5 fail.
        if (m_Failed || units > Left() / 2)
            return Fail(), std::wstring();
        std::vector<std::uint8_t> bytes(2 * std::size_t(units));
        if (!Take(bytes.data(), bytes.size()))
            return std::wstring();
        std::u16string text(units, u'\0');
        for (std::uint32_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return Utf16UnitsToWide(text.data(), text.size());
    }
    std::vector<std::uint8_t> Block()
    {
        const std::uint32_t length = U32();
        if (m_Failed || length > Left())
            return Fail(), std::vector<std::uint8_t>();
        std::vector<std::uint8_t> block(length);
        if (!Take(block.data(), length))
            return {};
        return block;
    }
    // Refuses a count whose smallest possible records would not fit, before anything is allocated
    // for them. With 100 bytes left and a minimum of 14, a count of 7 passes and 8 fails. A
    // refused count comes back as 0, so the caller's loop does not start.
    std::uint32_t Count(std::size_t minimumBytes)
    {
        const std::uint32_t count = U32();
        if (!m_Failed && count > Left() / minimumBytes)
            Fail();
        return m_Failed ? 0 : count;
    }

private:
    bool Take(std::uint8_t* into, std::size_t bytes)
    {
        // A short read counts as a failure too, as when the file shrinks while it is open.
        if (m_Failed || bytes > m_Left || std::fread(into, 1, bytes, m_File) != bytes)
            return Fail(), false;
        m_Left -= bytes;
        return true;
    }

    std::FILE* m_File;
    std::uint64_t m_Left;
    bool m_Failed = false;
};

template <class tReader>
stMacroDefinition ReadMacro(tReader& in)
{
    stMacroDefinition macro;
    macro.progId = in.Text();
    macro.baseName = in.Text();
    macro.options = static_cast<std::int32_t>(in.U32());
    // The smallest parameter is two empty texts of 4 bytes each and a 4-byte type.
    const std::uint32_t parameters = in.Count(12);
    for (std::uint32_t i = 0; i < parameters && !in.Failed(); ++i)
    {
        stMacroParameter p;
        p.name = in.Text();
        p.type = static_cast<std::int32_t>(in.U32());
        p.value = in.Text();
        macro.parameters.push_back(std::move(p));
    }
    // An icon path takes at least its own 4-byte length.
    const std::uint32_t icons = in.Count(4);
    for (std::uint32_t i = 0; i < icons && !in.Failed(); ++i)
        macro.iconFiles.push_back(in.Text());
    return macro;
}

template <class tReader>
bool ReadBlocks(tReader& in, std::map<std::wstring, tByteBlock>& blocks, std::string& error, const char* what)
{
    // An empty name and an empty block take 4 bytes each.
    const std::uint32_t count = in.Count(8);
    for (std::uint32_t i = 0; i < count && !in.Failed(); ++i)
    {
        std::wstring name = in.Text();
        tByteBlock block = in.Block();
        // The failure test comes first, because texts read after a failure are empty and could
        // pass for a repeated name. A read failure still returns true here; ReadBody reports it at
        // its end.
        if (!in.Failed() && !blocks.emplace(std::move(name), std::move(block)).second)
        {
            error = std::string("two ") + what + " have one name";
            return false;
        }
    }
    return true;
}

// The body after a header whose checksum held.
template <class tReader>
std::optional<stDocumentContent> ReadBody(tReader& in, std::string& error)
{
    stDocumentContent content;
    content.type = static_cast<long>(in.U32());
    content.lengthUnit = static_cast<long>(in.U32());
    // A failed read gives 0, which would otherwise be blamed on the document type.
    if (!in.Failed() && (content.type < 1 || content.type > 3))
        return error = "the document file has an unknown document type", std::nullopt;
    // The smallest feature: two empty texts, two flags and an empty block.
    const std::uint32_t features = in.Count(14);
    for (std::uint32_t i = 0; i < features && !in.Failed(); ++i)
    {
        stFeatureRecord f;
        f.typeName = in.Text();
        f.name = in.Text();
        const std::uint8_t flags = in.U8();
        f.suppressed = flags & 1;
        f.hidden = flags & 2;
        const std::uint8_t macro = in.U8();
        // The byte is a yes or no; another value means that the reader is out of step with the
        // layout.
        if (macro > 1)
            in.Fail();
        if (macro == 1)
            f.macro = ReadMacro(in);
        f.geometry = in.Block();
        content.features.push_back(std::move(f));
    }
    if (!ReadBlocks(in, content.streams, error, "storage streams") ||
        !ReadBlocks(in, content.geometryBlocks, error, "geometry blocks"))
        return std::nullopt;
    // Two empty texts, sixteen doubles and the flags make 137 bytes.
    const std::uint32_t components = in.Count(8 + 16 * 8 + 1);
    for (std::uint32_t i = 0; i < components && !in.Failed(); ++i)
    {
        stComponentRecord c;
        c.name = in.Text();
        c.path = in.Text();
        for (double& v : c.transform)
            v = in.F64();
        // Hidden is bit 1 and suppressed bit 2, the reverse of a feature's flags.
        const std::uint8_t flags = in.U8();
        c.hidden = flags & 1;
        c.suppressed = flags & 2;
        content.components.push_back(std::move(c));
    }
    // Asked before the bytes left over, since a read that stopped early leaves some behind and
    // would give the wrong reason.
    if (in.Failed())
        return error = "the document file is truncated or a count is too large", std::nullopt;
    if (in.Left() != 0)
        return error = "the document file has bytes after its last record", std::nullopt;
    return content;
}

// The header's reason for refusing the file, empty when its magic and version hold.
std::string HeaderRefusal(const std::uint8_t* header, std::uint64_t size)
{
    // The size is tested first, so that a shorter array is not read past its end.
    if (size < kHeaderBytes || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return "not a document file of this host";
    cByteReader in(header + 8, 4);
    if (in.U32() != kVersion)
        return "the document file has an unknown version";
    return {};
}

// The header must hold all its 16 bytes, which HeaderRefusal has checked for both callers.
std::uint32_t StoredCrc(const std::uint8_t* header)
{
    cByteReader in(header + kCrcOffset, 4);
    return in.U32();
}

struct stFileCloser
{
    // The result of fclose is lost here, so a writer that needs it must release the file and close
    // it itself.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using tFile = std::unique_ptr<std::FILE, stFileCloser>;

std::string QuotedName(const std::wstring& name) { return "'" + WideToUtf8(name) + "'"; }

} // namespace

// Keeps the U32 casts of the writers exact: a block of 4 GiB and 5 bytes would otherwise be stored
// with a length of 5.
std::string DocumentContentTooLarge(const stDocumentContent& content)
{
    const auto tooLarge = [](std::uint64_t size) { return size > kLargestRecord; };
    const std::string limit = " is larger than a document file can hold (4 GiB)";
    if (tooLarge(content.features.size()) || tooLarge(content.streams.size()) ||
        tooLarge(content.geometryBlocks.size()) || tooLarge(content.components.size()))
        return "the document has more records than a document file can hold";
    for (const stFeatureRecord& f : content.features)
        if (tooLarge(f.geometry.size()))
            return "the geometry of the feature " + QuotedName(f.name) + limit;
    for (const auto& [name, block] : content.streams)
        if (tooLarge(block.size()))
            return "the storage stream " + QuotedName(name) + limit;
    for (const auto& [name, block] : content.geometryBlocks)
        if (tooLarge(block.size()))
            return "the geometry block " + QuotedName(name) + limit;
    return {};
}

tByteBlock WriteDocumentContent(const stDocumentContent& content)
{
    // Room for the header, filled in once the body's checksum is known.
    tByteBlock bytes(kHeaderBytes);
    cVectorSink sink(bytes);
    WriteBody(sink, content);
    // The pointer is taken after the body is written, since growing the vector may have moved its
    // bytes.
    PutHeader(bytes.data(), sink.Crc());
    return bytes;
}

std::optional<stDocumentContent> ReadDocumentContent(const std::uint8_t* bytes, std::size_t size, std::string& error)
{
    // This also keeps the subtractions below from wrapping, as it refuses anything shorter than
    // the header.
    if (std::string refusal = HeaderRefusal(bytes, size); !refusal.empty())
        return error = std::move(refusal), std::nullopt;
    if (StoredCrc(bytes) != UpdateCrc(EmptyCrc(), bytes + kHeaderBytes, size - kHeaderBytes))
        return error = "the document file is damaged (checksum)", std::nullopt;
    cByteReader in(bytes + kHeaderBytes, size - kHeaderBytes);
    return ReadBody(in, error);
}

bool WriteDocumentFile(const std::string& path, const stDocumentContent& content, std::string& error)
{
    if (std::string refusal = DocumentContentTooLarge(content); !refusal.empty())
        return error = "cannot save: " + refusal, false;
    // Those of earlier saves that died before their rename go first.
    RemoveStaleTemporaries(path);
    const std::string temporary = MakeTemporaryPath(path);
    // The message is built before the call, so strerror sees errno as the failed step left it, not
    // as the removal may leave it.
    const auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = reason;
        return false;
    };
    {
        tFile file(std::fopen(temporary.c_str(), "wb"));
        if (!file)
            return fail("cannot write " + temporary + ": " + std::strerror(errno));
        // The header's checksum is known once the body has gone by.
        std::uint8_t header[kHeaderBytes];
        // The header goes out with a CRC of 0 to hold its place, and is written again once the sum
        // is known.
        PutHeader(header, 0);
        cFileSink sink(file.get());
        const bool headerWritten = std::fwrite(header, 1, kHeaderBytes, file.get()) == kHeaderBytes;
        WriteBody(sink, content);
        PutHeader(header, sink.Crc());
        // The flush brings errors of buffered writes to light while their errno can still be read.
        const bool written = headerWritten && !sink.Failed() && std::fseek(file.get(), 0, SEEK_SET) == 0 &&
                             std::fwrite(header, 1, kHeaderBytes, file.get()) == kHeaderBytes &&
                             std::fflush(file.get()) == 0;
        // Kept now because fclose may change errno.
        const int writeError = errno;
        // Closing can fail by itself, so its result counts as well. The release stops stFileCloser
        // from closing the file a second time.
        if (std::fclose(file.release()) != 0 || !written)
            return fail("cannot write " + temporary + ": " + std::strerror(written ? errno : writeError));
    }
    std::error_code renameError;
    // Until this succeeds, the old file at the path is untouched.
    std::filesystem::rename(temporary, path, renameError);
    if (renameError)
        return fail("cannot replace " + path + ": " + renameError.message());
    return true;
}

std::optional<stDocumentContent> ReadDocumentFile(const std::string& path, std::string& error)
{
    std::error_code sizeError;
    // A directory or a missing path ends here, before anything is opened.
    if (!std::filesystem::is_regular_file(path, sizeError))
        return error = "cannot open the file", std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    tFile file(std::fopen(path.c_str(), "rb"));
    if (sizeError || !file)
        return error = "cannot open the file", std::nullopt;
    std::uint8_t header[kHeaderBytes] = {};
    const std::size_t headerRead = std::fread(header, 1, kHeaderBytes, file.get());
    // When fewer than 16 bytes came, their number is passed in place of the file's size, and the
    // file is refused as too short.
    if (std::string refusal = HeaderRefusal(header, headerRead < kHeaderBytes ? headerRead : size); !refusal.empty())
        return error = std::move(refusal), std::nullopt;
    // The checksum first, a buffer at a time, so that the records are read only from a whole file.
    std::vector<std::uint8_t> buffer(kStagedBytes);
    std::uint32_t crc = EmptyCrc();
    std::uint64_t body = 0;
    // fread returns 0 at the end and on an error alike; ferror tells the two apart after the loop.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0;)
    {
        crc = UpdateCrc(crc, buffer.data(), got);
        body += got;
    }
    // A body of another length than measured means that the file changed or was cut short during
    // the reading.
    if (std::ferror(file.get()) || body != size - kHeaderBytes)
        return error = "cannot read the file", std::nullopt;
    if (crc != StoredCrc(header))
        return error = "the document file is damaged (checksum)", std::nullopt;
    buffer = {};
    // Back to the first record; the seek also clears the end-of-file mark the checksum loop left.
    if (std::fseek(file.get(), long(kHeaderBytes), SEEK_SET) != 0)
        return error = "cannot read the file", std::nullopt;
    cFileByteReader in(file.get(), body);
    return ReadBody(in, error);
}
