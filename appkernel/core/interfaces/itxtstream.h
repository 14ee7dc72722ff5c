#pragma once
// Keyed text store of nested named sections, each holding text values by key. Not reference
// counted: its owner deletes it.
#include <cstdint>

#include "appkernel/core/interfaces/ircobject.h"

class ITxtStream : public cNULLRCObject
{
public:
    ~ITxtStream() override = default;

    // Makes the child section of that name current (names compare without regard to case),
    // creating it when it does not exist.
    virtual bool OpenSection(const wchar_t* name) = 0;
    // Makes the parent section current; the top section ("root") stays current.
    virtual bool CloseSection() = 0;
    // Stores or replaces a value of the current section (keys compare with regard to case).
    virtual bool WriteValue(const wchar_t* key, const wchar_t* value) = 0;
    // Narrow-character forms; a store may answer false (not supported).
    virtual bool WriteValueA(const char* key, const char* value) = 0;
    virtual bool ReadValueA(const char* key, char* buffer, std::uint32_t maxChars) = 0;
    // Copies the value into buffer, at most maxChars - 1 characters and a terminating 0; false
    // when the key is absent.
    virtual bool ReadValue(const wchar_t* key, wchar_t* buffer, std::uint32_t maxChars) = 0;
    // Makes the top section current.
    virtual bool ToRoot() = 0;
};
