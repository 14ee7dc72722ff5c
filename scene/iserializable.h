#pragma once
// The persistence operations that head every scene object: a keyed text form and a fixed binary
// record. The two words after a binary stream are for kinds that need them (the freeform surface
// passes them to its surface reader).
#include <cstdint>

#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/interfaces/ircobject.h"

class IBinStream;
class ITxtStream;

class ISerializable : public cNULLRCObject, public virtual IBase
{
public:
    ~ISerializable() override = default;

    virtual bool SaveTxt(ITxtStream* stream) = 0;
    virtual bool Save(IBinStream* stream, std::uint32_t word1, std::uint32_t word2) = 0;
    virtual bool LoadTxt(ITxtStream* stream) = 0;
    virtual bool Load(IBinStream* stream, std::uint32_t word1, std::uint32_t word2) = 0;
};
