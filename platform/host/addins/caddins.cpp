/*
 * Lists the add-ins registered on this machine, connects them to the application and disconnects
 * them again. Load checks for a duplicate and for the registry key, creates the object through
 * cComModules, and keeps the entry only if the add-in accepts the connection. The entries share
 * one vector, which both Find overloads search and UnloadAll empties from the back.
 */
#include "platform/host/addins/caddins.h"

#include "platform/win32/registry.h"
#include "platform/win32/textconvert.h"

namespace
{

std::wstring ClsidText(REFCLSID clsid)
{
    // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return text;
}

} // namespace

std::vector<CLSID> cAddIns::Registered()
{
    std::vector<CLSID> found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAddInsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return found;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[256] = {};
        // RegEnumKeyExW overwrites length with the size of the name it found, so it must be reset
        // on each pass or a longer name would no longer fit.
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        CLSID clsid{};
        // Subkeys whose names are not class identifiers are passed over.
        if (SUCCEEDED(CLSIDFromString(name, &clsid)))
            found.push_back(clsid);
    }
    RegCloseKey(key);
    return found;
}

long cAddIns::Load(IDispatch* application, REFCLSID clsid, cComModules& modules, std::string& error)
{
    if (Find(clsid))
    {
        error = "the add-in " + WideToUtf8(ClsidText(clsid)) + " is loaded already";
        return 0;
    }
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kAddInsKey) + L"\\" + ClsidText(clsid);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        error = WideToUtf8(ClsidText(clsid)) + " is not registered as an add-in";
        return 0;
    }
    RegCloseKey(key);
    CComPtr<ISwAddin> object;
    if (FAILED(modules.CreateInstance(clsid, IID_ISwAddin, reinterpret_cast<void**>(&object), error)))
        return 0;
    stAddIn addIn;
    // The number is used up even if the add-in refuses: after a refused 1, the next add-in gets 2.
    addIn.cookie = m_NextCookie++;
    addIn.clsid = clsid;
    addIn.object = object;
    // The add-in registers its commands from inside ConnectToSW, so it is known by then.
    m_AddIns.push_back(addIn);
    VARIANT_BOOL connected = VARIANT_FALSE;
    const HRESULT hr = object->ConnectToSW(application, addIn.cookie, &connected);
    // A successful HRESULT is not enough; the add-in must also set the flag.
    if (FAILED(hr) || connected == VARIANT_FALSE)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        object->DisconnectFromSW(&ignored);
        m_AddIns.pop_back();
        error = "the add-in " + WideToUtf8(ClsidText(clsid)) + " refused the connection";
        return 0;
    }
    return addIn.cookie;
}

void cAddIns::UnloadAll(const std::function<void(stAddIn&)>& removed)
{
    while (!m_AddIns.empty())
    {
        // This copy keeps the object referenced past pop_back, while the stored entry can still be
        // found by cookie during both calls. Neither call may change the list, since pop_back
        // drops whatever is last.
        stAddIn addIn = m_AddIns.back();
        VARIANT_BOOL disconnected = VARIANT_FALSE;
        addIn.object->DisconnectFromSW(&disconnected);
        removed(addIn);
        m_AddIns.pop_back();
    }
}

// The pointer leads into the vector, so it must not be kept across a Load or UnloadAll.
stAddIn* cAddIns::Find(long cookie)
{
    for (stAddIn& addIn : m_AddIns)
        if (addIn.cookie == cookie)
            return &addIn;
    return nullptr;
}

stAddIn* cAddIns::Find(REFCLSID clsid)
{
    for (stAddIn& addIn : m_AddIns)
        if (addIn.clsid == clsid)
            return &addIn;
    return nullptr;
}
