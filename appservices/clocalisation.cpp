/*
 * Translates interface texts through the process-wide cLocalisation singleton; Localise answers a
 * null text with an empty string before any lookup.
 */
#include "appservices/clocalisation.h"

#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"

const wchar_t* cLocalisation::Translate(const wchar_t* text) const
{
    return m_Enabled && m_Mapper ? m_Mapper->Map(text) : text;
}

const wchar_t* Localise(const wchar_t* text)
{
    if (!text)
        return L"";
    return tSimpleSingleton<cLocalisation>::GetInstance().Translate(text);
}
