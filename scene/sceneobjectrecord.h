#pragma once
// The two persistent forms every scene object shares: the 504-byte binary record and the keyed
// text values "TYPE", "TITLE", "GROUP_GUID" (and the read-only "FILE_NAME"). The payload's own data
// is stored elsewhere.
#include <cstdint>

#include "appkernel/core/records/colorrgba.h"
#include "platform/win32/windows.h"

class ISceneObject;
class ITxtStream;

constexpr unsigned kSceneObjectRecordSize = 504;

// The fields of the record, decoded. Offsets: title (ANSI, 128 bytes, byte 127 always 0) 0,
// object GUID 128, state 144, tag 148, group GUID 152, front 168, back 184, line 200,
// selection 216, sixth colour 232, then 256 reserved zero bytes from 248.
struct stSceneObjectRecord
{
    wchar_t title[128] = {};
    GUID guid = {};
    std::uint32_t state = 0;
    std::uint32_t tag = 0;
    GUID group = {};
    ColorRGBA front;
    ColorRGBA back;
    ColorRGBA line;
    ColorRGBA selection;
    ColorRGBA sixth;
};

// Little-endian, reserved bytes and the title's padding 0.
void EncodeSceneObjectRecord(const stSceneObjectRecord& record, std::uint8_t (&out)[kSceneObjectRecordSize]);
// The title is read up to its first 0 byte (at most 127 characters); the reserved bytes are ignored.
void DecodeSceneObjectRecord(const std::uint8_t (&in)[kSceneObjectRecordSize], stSceneObjectRecord& record);

// Writes "TYPE" (narrow), "TITLE" (wide) and "GROUP_GUID" (narrow), stopping at the first write
// that fails; true when all three succeeded.
bool WriteSceneObjectText(ITxtStream* stream, const GUID& type, const wchar_t* title, const GUID& group);
// Reads "TITLE" (applied with SetTitle), then "GROUP_GUID" (applied with SetGroupGUID), then reads
// and drops "FILE_NAME", stopping at the first key that is absent.
void ReadSceneObjectText(ITxtStream* stream, ISceneObject& object);
