/*
 * Translates the shared fields of a scene object to and from a fixed byte record and a keyed text
 * stream. The record is built by small put and get helpers at explicit offsets, so its layout
 * depends neither on the host's byte order nor on struct padding. Encoding and decoding repeat the
 * same offsets and must be changed together. The text reader applies each value to the object as
 * soon as it is read, so a read that stops early can leave the object partly updated.
 */
#include "scene/sceneobjectrecord.h"

#include <bit>
#include <cstring>

#include "appkernel/core/interfaces/itxtstream.h"
#include "appservices/ansitext.h"
#include "scene/isceneobject.h"
#include "scene/sceneguid.h"

namespace
{

constexpr unsigned kTitleBytes = 128;

void PutU32(std::uint8_t* out, std::uint32_t v)
{
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in)
{
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

void PutGuid(std::uint8_t* out, const GUID& g)
{
    // The three integer parts go out lowest byte first and Data4 in array order, so a Data2 of
    // 0xB937 is stored as 37 B9.
    PutU32(out, g.Data1);
    out[4] = static_cast<std::uint8_t>(g.Data2 & 0xFF);
    out[5] = static_cast<std::uint8_t>(g.Data2 >> 8);
    out[6] = static_cast<std::uint8_t>(g.Data3 & 0xFF);
    out[7] = static_cast<std::uint8_t>(g.Data3 >> 8);
    std::memcpy(out + 8, g.Data4, 8);
}

GUID GetGuid(const std::uint8_t* in)
{
    GUID g;
    g.Data1 = GetU32(in);
    g.Data2 = static_cast<std::uint16_t>(in[4] | in[5] << 8);
    g.Data3 = static_cast<std::uint16_t>(in[6] | in[7] << 8);
    std::memcpy(g.Data4, in + 8, 8);
    return g;
}

void PutColour(std::uint8_t* out, const ColorRGBA& c)
{
    // The bit pattern of each float is stored, so no rounding takes place.
    PutU32(out, std::bit_cast<std::uint32_t>(c.r));
    PutU32(out + 4, std::bit_cast<std::uint32_t>(c.g));
    PutU32(out + 8, std::bit_cast<std::uint32_t>(c.b));
    PutU32(out + 12, std::bit_cast<std::uint32_t>(c.a));
}

ColorRGBA GetColour(const std::uint8_t* in)
{
    return ColorRGBA(std::bit_cast<float>(GetU32(in)), std::bit_cast<float>(GetU32(in + 4)),
                     std::bit_cast<float>(GetU32(in + 8)), std::bit_cast<float>(GetU32(in + 12)));
}

} // namespace

void EncodeSceneObjectRecord(const stSceneObjectRecord& record, std::uint8_t (&out)[kSceneObjectRecordSize])
{
    // Nothing below writes bytes 248 to 503, so this fill is what makes the reserved tail zero.
    std::memset(out, 0, sizeof(out));
    // At most 127 bytes of text: byte 127 stays 0.
    WideToAnsi(record.title, reinterpret_cast<char*>(out), kTitleBytes);
    PutGuid(out + 128, record.guid);
    PutU32(out + 144, record.state);
    PutU32(out + 148, record.tag);
    PutGuid(out + 152, record.group);
    // Five colours of 16 bytes each fill offsets 168 to 247.
    PutColour(out + 168, record.front);
    PutColour(out + 184, record.back);
    PutColour(out + 200, record.line);
    PutColour(out + 216, record.selection);
    PutColour(out + 232, record.sixth);
}

void DecodeSceneObjectRecord(const std::uint8_t (&in)[kSceneObjectRecordSize], stSceneObjectRecord& record)
{
    // The count is in wide characters here and matches the 128 elements of the title.
    std::wmemset(record.title, 0, kTitleBytes);
    AnsiToWide(reinterpret_cast<const char*>(in), kTitleBytes, record.title, kTitleBytes);
    record.guid = GetGuid(in + 128);
    record.state = GetU32(in + 144);
    record.tag = GetU32(in + 148);
    record.group = GetGuid(in + 152);
    record.front = GetColour(in + 168);
    record.back = GetColour(in + 184);
    record.line = GetColour(in + 200);
    record.selection = GetColour(in + 216);
    record.sixth = GetColour(in + 232);
}

bool WriteSceneObjectText(ITxtStream* stream, const GUID& type, const wchar_t* title, const GUID& group)
{
    if (!stream)
        return false;
    char text[kGuidTextBytes];
    FormatGuidText(type, text);
    if (!stream->WriteValueA("TYPE", text))
        return false;
    if (!stream->WriteValue(L"TITLE", title ? title : L""))
        return false;
    FormatGuidText(group, text);
    return stream->WriteValueA("GROUP_GUID", text);
}

void ReadSceneObjectText(ITxtStream* stream, ISceneObject& object)
{
    if (!stream)
        return;
    wchar_t title[ISceneObject::kTitleChars] = {};
    // Returning here leaves both the title and the group GUID of the object untouched.
    if (!stream->ReadValue(L"TITLE", title, ISceneObject::kTitleChars))
        return;
    title[ISceneObject::kTitleChars - 1] = 0;
    object.SetTitle(title);
    char group[kGuidTextBytes] = {};
    // The new title is already applied at this point, so a missing group leaves the object with
    // its old group GUID.
    if (!stream->ReadValueA("GROUP_GUID", group, kGuidTextBytes - 1))
        return;
    group[kGuidTextBytes - 1] = 0;
    object.SetGroupGUID(ParseGuidText(group));
    // The result is not checked and the text is not used, so this key cannot affect the object.
    wchar_t fileName[256] = {};
    stream->ReadValue(L"FILE_NAME", fileName, 256);
}
