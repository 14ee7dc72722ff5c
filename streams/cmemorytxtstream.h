#pragma once
// The keyed text store in memory: a tree of named sections under the top section "root", each
// holding wide text values by key. Section names compare without regard to case, keys with it.
// The narrow-character forms are not supported and answer false.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/itxtstream.h"

class cMemoryTxtStream : public ITxtStream
{
public:
    cMemoryTxtStream();
    ~cMemoryTxtStream() override;
    cMemoryTxtStream(const cMemoryTxtStream&) = delete;
    cMemoryTxtStream& operator=(const cMemoryTxtStream&) = delete;

    // Makes the child of that name current, creating it; false only for a null name.
    bool OpenSection(const wchar_t* name) override;
    // The parent becomes current; at the top section nothing changes. True.
    bool CloseSection() override;
    // False for a null key; a null value is stored as an empty text.
    bool WriteValue(const wchar_t* key, const wchar_t* value) override;
    bool WriteValueA(const char*, const char*) override { return false; }
    bool ReadValueA(const char*, char*, std::uint32_t) override { return false; }
    // At most maxChars - 1 characters and a terminating 0; false when the key is absent, and for a
    // null buffer or a maximum of 0 (nothing can be copied).
    bool ReadValue(const wchar_t* key, wchar_t* buffer, std::uint32_t maxChars) override;
    bool ToRoot() override;

    // The name of the current section ("root" at the top).
    const std::wstring& GetSectionName() const;

private:
    struct stSection
    {
        std::wstring name;
        stSection* parent = nullptr;
        std::vector<std::unique_ptr<stSection>> children;
        std::map<std::wstring, std::wstring> values;
    };

    std::unique_ptr<stSection> m_pRoot;
    stSection* m_pCurrent;
};
