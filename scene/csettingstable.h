#pragma once
// Program variables bound to registry values of the settings store: each entry names a sub-key, a
// value name, the variable and its kind. Load reads every entry into its variable, Save writes every
// variable back. Without a store both do nothing.
#include <cstdint>
#include <string>
#include <vector>

class cRegistrySettings;

class cSettingsTable
{
public:
    enum eKind : std::uint32_t
    {
        kChar = 0,   // one wide character, stored as a text of that character
        kInt = 1,    // 32-bit signed, "%d"
        kLong = 2,   // 32-bit signed, "%ld"
        kUInt = 3,   // 32-bit unsigned, "%u"
        kFloat = 4,  // float, "%g"
        kDouble = 5, // double, "%g" (six significant digits)
        kBinary = 6, // a byte block of the entry's size, REG_BINARY
        kString = 7, // a wide buffer of cRegistrySettings::kTextChars characters
    };

    struct stEntry
    {
        std::wstring subKey;
        std::wstring name;
        void* variable;
        std::uint32_t kind; // other kinds are skipped by Load and Save
        std::uint32_t size; // bytes of a kBinary variable
    };

    explicit cSettingsTable(cRegistrySettings* store) : m_pStore(store) {}

    // Appends an entry; the variable is not owned and must outlive the table's use.
    void Register(const wchar_t* subKey, const wchar_t* name, void* variable, std::uint32_t kind,
                  std::uint32_t size = 0);

    // A value that is missing, of another type or does not parse leaves its variable unchanged.
    void Load();
    // Write failures are not reported.
    void Save() const;

    cRegistrySettings* GetStore() const { return m_pStore; }
    const std::vector<stEntry>& GetEntries() const { return m_Entries; }

private:
    cRegistrySettings* m_pStore;
    std::vector<stEntry> m_Entries;
};
