#pragma once
// The process's translation of user-interface texts: the English literal is the key, and the
// loaded language's string mapper gives its translation. Without a mapper every text stands for
// itself. The mapper is replaced only at start-up, so translations handed out stay valid; once
// loaded, lookups may come from any thread.

#include <memory>

class ILocalisationStringMapper
{
public:
    virtual ~ILocalisationStringMapper() = default;
    // The translation of the whole text, or the argument itself when there is none.
    virtual const wchar_t* Map(const wchar_t* text) const = 0;
};

class cLocalisation
{
public:
    cLocalisation() = default;
    virtual ~cLocalisation() = default;
    cLocalisation(const cLocalisation&) = delete;
    cLocalisation& operator=(const cLocalisation&) = delete;

    // Keeps the mapper (null: none), deleting the one held so far.
    void SetStringMapper(std::unique_ptr<ILocalisationStringMapper> mapper) { m_Mapper = std::move(mapper); }
    const ILocalisationStringMapper* GetStringMapper() const { return m_Mapper.get(); }
    bool IsEnabled() const { return m_Enabled; }
    // The translation when enabled and a mapper is loaded, else the text itself.
    const wchar_t* Translate(const wchar_t* text) const;

private:
    std::unique_ptr<ILocalisationStringMapper> m_Mapper;
    bool m_Enabled = true;
};
