#include "platform/host/documents/cdocumentfile.h"

#include "platform/host/documents/cbytereader.h"
#include "platform/host/documents/cbytewriter.h"

#include "platform/win32/temporaryfiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace
{

constexpr char kMagic[8] = {'Z', 'Y', 'L', 'D', 'D', 'O', 'C', '\0'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 16;

void WriteMacro(cByteWriter& out, const stMacroDefinition& macro)
{
    out.Text(macro.progId);
    out.Text(macro.baseName);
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

stMacroDefinition ReadMacro(cByteReader& in)
{
    stMacroDefinition macro;
    macro.progId = in.Text();
    macro.baseName = in.Text();
    macro.options = static_cast<std::int32_t>(in.U32());
    const std::uint32_t parameters = in.Count(12);
    for (std::uint32_t i = 0; i < parameters && !in.Failed(); ++i)
    {
        stMacroParameter p;
        p.name = in.Text();
        p.type = static_cast<std::int32_t>(in.U32());
        p.value = in.Text();
        macro.parameters.push_back(std::move(p));
    }
    const std::uint32_t icons = in.Count(4);
    for (std::uint32_t i = 0; i < icons && !in.Failed(); ++i)
        macro.iconFiles.push_back(in.Text());
    return macro;
}

void WriteBlocks(cByteWriter& out, const std::map<std::wstring, tByteBlock>& blocks)
{
    out.U32(static_cast<std::uint32_t>(blocks.size()));
    for (const auto& [name, block] : blocks)
    {
        out.Text(name);
        out.Block(block);
    }
}

bool ReadBlocks(cByteReader& in, std::map<std::wstring, tByteBlock>& blocks, std::string& error, const char* what)
{
    const std::uint32_t count = in.Count(8);
    for (std::uint32_t i = 0; i < count && !in.Failed(); ++i)
    {
        std::wstring name = in.Text();
        tByteBlock block = in.Block();
        if (!in.Failed() && !blocks.emplace(std::move(name), std::move(block)).second)
        {
            error = std::string("two ") + what + " have one name";
            return false;
        }
    }
    return true;
}

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0)
    {
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace

tByteBlock WriteDocumentContent(const stDocumentContent& content)
{
    cByteWriter out;
    out.U32(static_cast<std::uint32_t>(content.type));
    out.U32(static_cast<std::uint32_t>(content.lengthUnit));
    out.U32(static_cast<std::uint32_t>(content.features.size()));
    for (const stFeatureRecord& f : content.features)
    {
        out.Text(f.typeName);
        out.Text(f.name);
        out.U8(static_cast<std::uint8_t>((f.suppressed ? 1 : 0) | (f.hidden ? 2 : 0)));
        out.U8(f.macro ? 1 : 0);
        if (f.macro)
            WriteMacro(out, *f.macro);
        out.Block(f.geometry);
    }
    WriteBlocks(out, content.streams);
    WriteBlocks(out, content.geometryBlocks);
    out.U32(static_cast<std::uint32_t>(content.components.size()));
    for (const stComponentRecord& c : content.components)
    {
        out.Text(c.name);
        out.Text(c.path);
        for (double v : c.transform)
            out.F64(v);
        out.U8(static_cast<std::uint8_t>((c.hidden ? 1 : 0) | (c.suppressed ? 2 : 0)));
    }
    const tByteBlock body = std::move(out.Bytes());
    cByteWriter file;
    for (char c : kMagic)
        file.U8(static_cast<std::uint8_t>(c));
    file.U32(kVersion);
    file.U32(Crc(body.data(), body.size()));
    file.Bytes().insert(file.Bytes().end(), body.begin(), body.end());
    return std::move(file.Bytes());
}

std::optional<stDocumentContent> ReadDocumentContent(const std::uint8_t* bytes, std::size_t size, std::string& error)
{
    if (size < kHeaderBytes || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return error = "not a document file of this host", std::nullopt;
    if (size > kMaximumDocumentFileBytes)
        return error = "the document file is too large", std::nullopt;
    cByteReader header(bytes + 8, 8);
    if (header.U32() != kVersion)
        return error = "the document file has an unknown version", std::nullopt;
    if (header.U32() != Crc(bytes + kHeaderBytes, size - kHeaderBytes))
        return error = "the document file is damaged (checksum)", std::nullopt;

    cByteReader in(bytes + kHeaderBytes, size - kHeaderBytes);
    stDocumentContent content;
    content.type = static_cast<long>(in.U32());
    content.lengthUnit = static_cast<long>(in.U32());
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
    const std::uint32_t components = in.Count(8 + 16 * 8 + 1);
    for (std::uint32_t i = 0; i < components && !in.Failed(); ++i)
    {
        stComponentRecord c;
        c.name = in.Text();
        c.path = in.Text();
        for (double& v : c.transform)
            v = in.F64();
        const std::uint8_t flags = in.U8();
        c.hidden = flags & 1;
        c.suppressed = flags & 2;
        content.components.push_back(std::move(c));
    }
    if (in.Failed())
        return error = "the document file is truncated or a count is too large", std::nullopt;
    if (in.Left() != 0)
        return error = "the document file has bytes after its last record", std::nullopt;
    return content;
}

bool WriteDocumentFile(const std::string& path, const stDocumentContent& content, std::string& error)
{
    const tByteBlock bytes = WriteDocumentContent(content);
    const std::string temporary = MakeTemporaryPath(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = "cannot replace " + path + ": " + renameError.message();
        return false;
    }
    return true;
}

std::optional<stDocumentContent> ReadDocumentFile(const std::string& path, std::string& error)
{
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError)
        return error = "cannot open the file", std::nullopt;
    if (size > kMaximumDocumentFileBytes)
        return error = "the document file is too large", std::nullopt;
    std::ifstream in(path, std::ios::binary);
    tByteBlock bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return error = "cannot read the file", std::nullopt;
    return ReadDocumentContent(bytes.data(), bytes.size(), error);
}
