/*
 * Implements the Win32 registry calls on a store kept in a file. A public call checks its
 * arguments and splits names first, then opens a cSession, which locks the one shared state and
 * syncs the store with its file. Reads go through ReadKey, while changes run inside the store's
 * Modify and report through a flag whether they altered the tree. Handles are numbers in a table
 * that records root, folded path, key id and access. Each use walks the tree again, so no key
 * pointer outlives the session that found it.
 */
#include "platform/win32/registry.h"

#include "platform/win32/registrystore.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// An open key: where it is (the root and the folded names below it) and which key it was, so a
// key deleted and made again does not come back to life under an old handle.
struct stOpenKey
{
    eRegistryRoot root = eRegistryRoot::CurrentUser;
    std::vector<std::wstring> path;
    // Compared by Resolve with the id of the key now found at the path; not used for predefined
    // keys.
    std::uint64_t id = 0;
    // The rights asked for when the handle was made, without the WOW64 view flags. Later calls are
    // checked against these.
    REGSAM access = 0;
    bool predefined = false; // found again by path alone
};

struct stRegistryState
{
    // Guards every other member.
    std::mutex mutex;
    cRegistryStore store;
    // False before the first session and after RegResetStandIn; it makes the next session open the
    // file whatever its path.
    bool opened = false;
    std::unordered_map<std::uintptr_t, stOpenKey> handles;
    // Handles are plain numbers, not pointers: 0x1000, then 0x1004, and so on. Closing a handle
    // does not give its number back, so a closed handle is not mistaken for a newer one.
    std::uintptr_t nextHandle = 0x1000;
};

// Never destroyed, so registry calls from other static destructors stay safe.
stRegistryState& State()
{
    static stRegistryState* state = new stRegistryState;
    return *state;
}

// Locks the state and brings the store up to date with its file: the file's place comes from the
// environment and may change between calls (each test names its own).
class cSession
{
public:
    // The lock is held until the session object goes. The mutex is not recursive, so code running
    // under a session must not open another; the helpers below take the state by reference for
    // that reason.
    cSession() : m_State(State()), m_Lock(m_State.mutex)
    {
        const std::filesystem::path file = cRegistryStore::DefaultFile();
        // A new path switches stores but leaves the handle table alone; Resolve then checks the
        // old handles against the newly opened store.
        if (!m_State.opened || file != m_State.store.File())
        {
            m_State.store.Open(file);
            m_State.opened = true;
        }
        else
        {
            m_State.store.Refresh();
        }
    }
    stRegistryState& operator*() { return m_State; }
    stRegistryState* operator->() { return &m_State; }

private:
    // Declared before m_Lock because members are initialised in this order and the lock is taken
    // through m_State.
    stRegistryState& m_State;
    std::lock_guard<std::mutex> m_Lock;
};

// Both registry views are one tree here, so these flags are accepted and dropped from a handle's
// access.
constexpr REGSAM IGNORED_ACCESS = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

// Fills open for a predefined key, with full access. HKEY_CLASSES_ROOT is only another way to
// SOFTWARE\Classes under the local machine root, so a value written through one is seen through
// the other. On false, open has been reset and names no key.
bool Predefined(HKEY key, stOpenKey& open)
{
    open = {};
    open.access = KEY_ALL_ACCESS;
    open.predefined = true;
    if (key == HKEY_CURRENT_USER)
    {
        open.root = eRegistryRoot::CurrentUser;
    }
    else if (key == HKEY_LOCAL_MACHINE)
    {
        open.root = eRegistryRoot::LocalMachine;
    }
    else if (key == HKEY_CLASSES_ROOT)
    {
        open.root = eRegistryRoot::LocalMachine;
        // Paths in stOpenKey hold folded names, because FindSubKey is given them as they are.
        open.path = {cRegistryStore::Fold(L"SOFTWARE"), cRegistryStore::Fold(L"Classes")};
    }
    else
    {
        return false;
    }
    return true;
}

bool IsPredefined(HKEY key)
{
    stOpenKey unused;
    return Predefined(key, unused);
}

// The handle's description; ERROR_INVALID_HANDLE for anything not open.
LSTATUS Describe(stRegistryState& state, HKEY key, stOpenKey& open)
{
    if (Predefined(key, open))
        return ERROR_SUCCESS;
    const auto it = state.handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == state.handles.end())
        return ERROR_INVALID_HANDLE;
    open = it->second;
    return ERROR_SUCCESS;
}

// Follows folded names down from key. An empty list gives key itself, and the first missing name
// gives null.
stRegistryKey* Walk(stRegistryKey* key, const std::vector<std::wstring>& folded)
{
    for (const std::wstring& name : folded)
    {
        if (!key)
            return nullptr;
        key = key->FindSubKey(name);
    }
    return key;
}

// The key a handle stands for; ERROR_KEY_DELETED when it is gone.
LSTATUS Resolve(stRegistryState& state, HKEY handle, REGSAM needed, stOpenKey& open, stRegistryKey*& key)
{
    key = nullptr;
    if (const LSTATUS status = Describe(state, handle, open); status != ERROR_SUCCESS)
        return status;
    // All the needed bits must be present. A needed value of 0 always passes; callers use it when
    // they check rights themselves or ask for none.
    if ((open.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    key = Walk(&state.store.Root(open.root), open.path);
    // A key deleted and created again at the same path is found by Walk but has another id, so the
    // old handle still answers ERROR_KEY_DELETED.
    if (!key || (!open.predefined && key->id != open.id))
    {
        key = nullptr;
        return ERROR_KEY_DELETED;
    }
    return ERROR_SUCCESS;
}

// Splits a sub-key path into names (in the store's form). A leading backslash or an empty name
// is a bad path; one trailing backslash is allowed.
LSTATUS SplitPath(LPCWSTR text, std::vector<std::wstring>& names)
{
    names.clear();
    // No names means the key of the handle itself; callers that do not want this check for it
    // themselves.
    if (!text || !*text)
        return ERROR_SUCCESS;
    if (text[0] == L'\\')
        return ERROR_BAD_PATHNAME;
    const std::wstring path(text);
    std::size_t start = 0;
    while (start < path.size())
    {
        const std::size_t end = std::min(path.find(L'\\', start), path.size());
        if (end == start)
            return ERROR_BAD_PATHNAME;
        std::wstring name = cRegistryStore::Normalise(path.data() + start, end - start);
        // The limit counts UTF-16 units, not wchar_t: a character above U+FFFF counts as two.
        if (WideToUtf16Units(name.data(), name.size()).size() > cRegistryStore::MAX_KEY_NAME)
            return ERROR_INVALID_PARAMETER;
        names.push_back(std::move(name));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// A null name and an empty one both mean the key's default value.
LSTATUS ValueName(LPCWSTR text, std::wstring& name)
{
    name = text ? cRegistryStore::Normalise(text, std::wcslen(text)) : std::wstring();
    return WideToUtf16Units(name.data(), name.size()).size() > cRegistryStore::MAX_VALUE_NAME ? ERROR_INVALID_PARAMETER
                                                                                              : ERROR_SUCCESS;
}

// Enters a key into the handle table. The caller holds the state's lock and has already set path,
// id and access.
HKEY NewHandle(stRegistryState& state, stOpenKey open)
{
    // open may have started as a predefined key. Left set, the flag would make Resolve skip the id
    // check for this handle.
    open.predefined = false;
    const std::uintptr_t value = state.nextHandle;
    state.nextHandle += 4;
    state.handles.emplace(value, std::move(open));
    return reinterpret_cast<HKEY>(value);
}

void Touch(stRegistryKey& key) { key.lastWrite = cRegistryStore::Now(); }

void PutFileTime(std::uint64_t time, PFILETIME out)
{
    if (out)
    {
        // 0x0000000100000002 is split into low 2 and high 1.
        out->dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFFu);
        out->dwHighDateTime = static_cast<DWORD>(time >> 32);
    }
}

// Copies a name with its terminator when it fits the caller's buffer of *length units.
LSTATUS PutName(const std::wstring& name, LPWSTR buffer, LPDWORD length)
{
    // On entry *length is the capacity with the terminator, on success the length without it.
    // "Run" needs a capacity of 4 and gives back 3. When the buffer is too small, neither it nor
    // *length is changed.
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// The size protocol of RegQueryValueExW: a size query without buffer, ERROR_MORE_DATA for a buffer
// too small, else the copy.
LSTATUS PutData(const stRegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    // Set before the size is looked at, so the caller learns the type even when the data does not
    // fit.
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    // Without a buffer this is passed over and the size is reported with ERROR_SUCCESS. With 12
    // bytes stored and a buffer of 8, *size becomes 12 and nothing is copied.
    if (data && *size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (data && needed > 0)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Looks at the key itself and at everything below it.
bool HasValues(const stRegistryKey& key)
{
    if (!key.values.empty())
        return true;
    for (const auto& sub : key.subKeys)
        if (HasValues(*sub))
            return true;
    return false;
}

// HKEY_LOCAL_MACHINE\SOFTWARE and its Classes hold HKEY_CLASSES_ROOT and are never deleted.
bool IsProtected(eRegistryRoot root, const std::vector<std::wstring>& folded)
{
    // An empty path is the root itself. RegDeleteKeyW relies on this answer before it takes the
    // last name of a path.
    if (folded.empty())
        return true;
    // Only these two levels are protected; a key below Classes has three names in its path and can
    // be deleted.
    return root == eRegistryRoot::LocalMachine && folded[0] == cRegistryStore::Fold(L"SOFTWARE") &&
           (folded.size() == 1 || (folded.size() == 2 && folded[1] == cRegistryStore::Fold(L"Classes")));
}

// Empties a key: its values and every sub-key below it, keeping the protected ones (emptied).
// False when a protected key had to stay.
bool Empty(stRegistryKey& key, eRegistryRoot root, std::vector<std::wstring>& path)
{
    // path must name key on entry. It is extended for each sub-key and is back to its old content
    // on return, so the caller can go on using it.
    bool complete = true;
    key.values.clear();
    for (auto& sub : key.subKeys)
    {
        path.push_back(sub->folded);
        // The recursive call stands left of && so that it runs even after complete has become
        // false; the other way round, later sub-keys would not be emptied.
        complete = Empty(*sub, root, path) && complete;
        if (IsProtected(root, path))
            complete = false;
        else
            sub.reset();
        path.pop_back();
    }
    // Dropped sub-keys were only reset to null in the loop, as erasing there would disturb the
    // iteration. They are removed here in one pass.
    std::erase_if(key.subKeys, [](const std::unique_ptr<stRegistryKey>& sub) { return !sub; });
    Touch(key);
    return complete;
}

std::vector<std::wstring> Folded(const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> folded;
    folded.reserve(names.size());
    for (const std::wstring& name : names)
        folded.push_back(cRegistryStore::Fold(name));
    return folded;
}

// Runs read(key) on the key a handle stands for, under the session.
template <typename tRead>
LSTATUS ReadKey(HKEY handle, REGSAM needed, tRead read)
{
    // Lives until read has returned, so the key pointer stays valid and the lock covers the
    // copying into the caller's buffers.
    cSession state;
    stOpenKey open;
    stRegistryKey* key = nullptr;
    if (const LSTATUS status = Resolve(*state, handle, needed, open, key); status != ERROR_SUCCESS)
        return status;
    return read(*key);
}

// Runs change(state, open, key, changed) on the key a handle stands for as one change of the store.
template <typename tChange>
LSTATUS ModifyKey(HKEY handle, REGSAM needed, tChange change)
{
    cSession state;
    // The handle is resolved inside the callback, so the pointer is looked up within the change
    // and not carried in from before it. A callback sets changed only when it alters the tree;
    // refusals return without setting it.
    return state->store.Modify([&](bool& changed) -> LSTATUS {
        stOpenKey open;
        stRegistryKey* key = nullptr;
        if (const LSTATUS status = Resolve(*state, handle, needed, open, key); status != ERROR_SUCCESS)
            return status;
        return change(*state, open, *key, changed);
    });
}

// Keys here have no class: an empty one for a caller that asks.
void PutNoClass(LPWSTR buffer, LPDWORD length)
{
    // length must not be null when buffer is given; the public functions check this before they
    // call.
    if (buffer && *length > 0)
        buffer[0] = L'\0';
    if (length)
        *length = 0;
}

} // namespace

// Walks the sub-key path from the handle's key and creates each name that is missing. An empty
// path creates nothing and gives a new handle to the same key.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if (!lpSubKey || dwOptions != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::wstring> names;
    if (const LSTATUS status = SplitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;

    cSession state;
    // These outlive the callback: it extends open.path and sets created, and the handle is made
    // from them afterwards.
    stOpenKey open;
    stRegistryKey* created = nullptr;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    const LSTATUS status = state->store.Modify([&](bool& changed) -> LSTATUS {
        stRegistryKey* key = nullptr;
        // No right is needed to reach a key that exists; KEY_CREATE_SUB_KEY is checked only when a
        // name is missing.
        if (const LSTATUS found = Resolve(*state, hKey, 0, open, key); found != ERROR_SUCCESS)
            return found;
        // The depth counts from the root, so the names above the handle's key are included.
        if (open.path.size() + names.size() > cRegistryStore::MAX_KEY_DEPTH)
            return ERROR_INVALID_PARAMETER;
        for (const std::wstring& name : names)
        {
            const std::wstring folded = cRegistryStore::Fold(name);
            stRegistryKey* sub = key->FindSubKey(folded);
            if (!sub)
            {
                // Everything below a missing key is missing too, and the rights stay the same for
                // the whole walk. A refusal therefore comes at the first missing name, before
                // anything has been created.
                if (!(open.access & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                Touch(*key);
                sub = &key->AddSubKey(name);
                changed = true;
                disposition = REG_CREATED_NEW_KEY;
            }
            else
            {
                // The disposition is that of the last name. With A present and B missing, A\B ends
                // as REG_CREATED_NEW_KEY.
                disposition = REG_OPENED_EXISTING_KEY;
            }
            open.path.push_back(folded);
            key = sub;
        }
        created = key;
        return ERROR_SUCCESS;
    });
    // A failed change leaves *phkResult null and adds no entry to the handle table.
    if (status != ERROR_SUCCESS)
        return status;
    // open still describes the parent except for its path. The new handle gets the created key's
    // id and the rights asked for in samDesired, not the parent's.
    open.id = created->id;
    open.access = samDesired & ~IGNORED_ACCESS;
    *phkResult = NewHandle(*state, std::move(open));
    if (lpdwDisposition)
        *lpdwDisposition = disposition;
    return ERROR_SUCCESS;
}

// Opening changes nothing in the tree, so it runs under a session but outside Modify. A null or
// empty sub-key gives a second handle to the same key, with its own rights.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::vector<std::wstring> names;
    if (const LSTATUS status = SplitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;

    cSession state;
    stOpenKey open;
    stRegistryKey* key = nullptr;
    if (const LSTATUS status = Resolve(*state, hKey, 0, open, key); status != ERROR_SUCCESS)
        return status;
    for (const std::wstring& name : Folded(names))
    {
        key = key->FindSubKey(name);
        if (!key)
            return ERROR_FILE_NOT_FOUND;
        open.path.push_back(name);
    }
    open.id = key->id;
    open.access = samDesired & ~IGNORED_ACCESS;
    *phkResult = NewHandle(*state, std::move(open));
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey)
{
    // Predefined keys have no entry in the table, so closing one does nothing and succeeds.
    if (IsPredefined(hKey))
        return ERROR_SUCCESS;
    // Takes the mutex directly and not through cSession, because only the handle table is touched
    // and the store's file need not be read.
    stRegistryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // Null data with a size of 0 is allowed and stores an empty value.
    if (!lpData && cbData > 0)
        return ERROR_INVALID_PARAMETER;
    if (cbData > cRegistryStore::MAX_VALUE_BYTES)
        return ERROR_INVALID_PARAMETER;
    std::wstring name;
    if (const LSTATUS status = ValueName(lpValueName, name); status != ERROR_SUCCESS)
        return status;
    std::vector<BYTE> data(lpData, lpData + cbData);
    if (cRegistryStore::IsTextType(dwType))
    {
        // Stored as UTF-16, so kept in the form that reads back from the file.
        std::wstring text(cbData / sizeof(wchar_t), L'\0');
        // Only whole characters are kept: where wchar_t has 4 bytes, 10 bytes give 2 characters.
        if (!text.empty())
            std::memcpy(text.data(), lpData, text.size() * sizeof(wchar_t));
        // The normalised text may differ in length, so data is resized from it and not from
        // cbData.
        text = cRegistryStore::Normalise(text.data(), text.size());
        data.resize(text.size() * sizeof(wchar_t));
        if (!text.empty())
            std::memcpy(data.data(), text.data(), data.size());
    }

    return ModifyKey(hKey, KEY_SET_VALUE,
                     [&](stRegistryState&, stOpenKey&, stRegistryKey& key, bool& changed) -> LSTATUS {
                         const std::wstring folded = cRegistryStore::Fold(name);
                         // Found by folded name, so writing to an existing value under another
                         // letter case replaces its type and data but keeps the name as first
                         // spelled.
                         stRegistryValue* value = key.FindValue(folded);
                         if (!value)
                         {
                             key.values.push_back({name, folded, 0, {}});
                             value = &key.values.back();
                         }
                         value->type = dwType;
                         // Moved out of the enclosing function, so the callback can store the data
                         // only once.
                         value->data = std::move(data);
                         Touch(key);
                         changed = true;
                         return ERROR_SUCCESS;
                     });
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData)
{
    // lpData without lpcbData is refused because the buffer's size would be unknown.
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    std::wstring name;
    if (const LSTATUS status = ValueName(lpValueName, name); status != ERROR_SUCCESS)
        return status;
    return ReadKey(hKey, KEY_QUERY_VALUE, [&](stRegistryKey& key) -> LSTATUS {
        const stRegistryValue* value = key.FindValue(cRegistryStore::Fold(name));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return PutData(*value, lpType, lpData, lpcbData);
    });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    std::wstring name;
    if (const LSTATUS status = ValueName(lpValueName, name); status != ERROR_SUCCESS)
        return status;
    return ModifyKey(
        hKey, KEY_SET_VALUE, [&](stRegistryState&, stOpenKey&, stRegistryKey& key, bool& changed) -> LSTATUS {
            const std::wstring folded = cRegistryStore::Fold(name);
            // When nothing is erased the function leaves before Touch, so the key's write time
            // stays as it was.
            if (std::erase_if(key.values, [&](const stRegistryValue& v) { return v.folded == folded; }) == 0)
                return ERROR_FILE_NOT_FOUND;
            Touch(key);
            changed = true;
            return ERROR_SUCCESS;
        });
}

// Deletes one key that has no sub-keys; its values go with it. An empty sub-key path names the
// handle's own key. Other handles to the deleted key stay in the table and answer
// ERROR_KEY_DELETED until they are closed.
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::wstring> names;
    if (const LSTATUS status = SplitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    return ModifyKey(hKey, 0, [&](stRegistryState& state, stOpenKey& open, stRegistryKey&, bool& changed) -> LSTATUS {
        std::vector<std::wstring> path = open.path;
        for (const std::wstring& name : Folded(names))
            path.push_back(name);
        // This also refuses an empty path, so path.end() - 1 and path.back() below are valid.
        if (IsProtected(open.root, path))
            return ERROR_ACCESS_DENIED;
        // The parent is looked up from the root because the target may be the handle's own key,
        // which leaves no parent among the keys already resolved.
        stRegistryKey* parent = Walk(&state.store.Root(open.root), {path.begin(), path.end() - 1});
        stRegistryKey* target = parent ? parent->FindSubKey(path.back()) : nullptr;
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!target->subKeys.empty())
            return ERROR_ACCESS_DENIED;
        parent->RemoveSubKey(path.back());
        Touch(*parent);
        changed = true;
        return ERROR_SUCCESS;
    });
}

// With a sub-key path, the key it names is removed with everything below it. Without one, the
// handle's key is emptied but stays.
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey)
{
    std::vector<std::wstring> names;
    if (const LSTATUS status = SplitPath(lpSubKey, names); status != ERROR_SUCCESS)
        return status;
    const REGSAM needed = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
    return ModifyKey(hKey, needed,
                     [&](stRegistryState&, stOpenKey& open, stRegistryKey& start, bool& changed) -> LSTATUS {
                         stRegistryKey* key = &start;
                         std::vector<std::wstring> path = open.path;
                         stRegistryKey* parent = nullptr;
                         for (const std::wstring& name : Folded(names))
                         {
                             // parent trails one step behind key and is still null after the loop
                             // when no names were given.
                             parent = key;
                             key = key->FindSubKey(name);
                             if (!key)
                                 return ERROR_FILE_NOT_FOUND;
                             path.push_back(name);
                         }
                         // The right to set values is asked for only when the tree really holds a
                         // value; a tree of bare keys can go without it.
                         if (HasValues(*key) && !(open.access & KEY_SET_VALUE))
                             return ERROR_ACCESS_DENIED;
                         // Set before Empty, because from here on the tree is altered even when
                         // the call ends with ERROR_ACCESS_DENIED over a protected key.
                         changed = true;
                         bool complete = Empty(*key, open.root, path);
                         if (!names.empty())
                         {
                             if (IsProtected(open.root, path))
                             {
                                 complete = false;
                             }
                             else
                             {
                                 // Destroys the key itself, so key must not be used after this.
                                 // parent is set because names is not empty.
                                 parent->RemoveSubKey(path.back());
                                 Touch(*parent);
                             }
                         }
                         return complete ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
                     });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](stRegistryKey& key) -> LSTATUS {
        // The index is a place in the current list. Deleting a sub-key moves the later ones down,
        // so a caller that deletes while counting upwards skips some.
        if (dwIndex >= key.subKeys.size())
            return ERROR_NO_MORE_ITEMS;
        const stRegistryKey& sub = *key.subKeys[dwIndex];
        // When the name does not fit, class and time are left untouched.
        if (const LSTATUS status = PutName(sub.name, lpName, lpcchName); status != ERROR_SUCCESS)
            return status;
        PutNoClass(lpClass, lpcchClass);
        PutFileTime(sub.lastWrite, lpftLastWriteTime);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, KEY_QUERY_VALUE, [&](stRegistryKey& key) -> LSTATUS {
        if (dwIndex >= key.values.size())
            return ERROR_NO_MORE_ITEMS;
        const stRegistryValue& value = key.values[dwIndex];
        // The name comes first: if the data then does not fit, the call returns ERROR_MORE_DATA
        // with the name and its length already written.
        if (const LSTATUS status = PutName(value.name, lpValueName, lpcchValueName); status != ERROR_SUCCESS)
            return status;
        return PutData(value, lpType, lpData, lpcbData);
    });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime)
{
    if (lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    // Name lengths are in characters without the terminator: with "Run" as the longest sub-key
    // name the result is 3, and RegEnumKeyExW needs a buffer of 4. The largest value is in bytes.
    // A key without sub-keys or values gives zeros.
    return ReadKey(hKey, KEY_QUERY_VALUE, [&](stRegistryKey& key) -> LSTATUS {
        PutNoClass(lpClass, lpcchClass);
        std::size_t longestKey = 0;
        for (const auto& sub : key.subKeys)
            longestKey = std::max(longestKey, sub->name.size());
        std::size_t longestName = 0;
        std::size_t largestData = 0;
        for (const stRegistryValue& value : key.values)
        {
            longestName = std::max(longestName, value.name.size());
            largestData = std::max(largestData, value.data.size());
        }
        if (lpcSubKeys)
            *lpcSubKeys = static_cast<DWORD>(key.subKeys.size());
        if (lpcbMaxSubKeyLen)
            *lpcbMaxSubKeyLen = static_cast<DWORD>(longestKey);
        if (lpcbMaxClassLen)
            *lpcbMaxClassLen = 0;
        if (lpcValues)
            *lpcValues = static_cast<DWORD>(key.values.size());
        if (lpcbMaxValueNameLen)
            *lpcbMaxValueNameLen = static_cast<DWORD>(longestName);
        if (lpcbMaxValueLen)
            *lpcbMaxValueLen = static_cast<DWORD>(largestData);
        if (lpcbSecurityDescriptor)
            *lpcbSecurityDescriptor = 0;
        PutFileTime(key.lastWrite, lpftLastWriteTime);
        return ERROR_SUCCESS;
    });
}

// The lock is held for this call only, not until the group ends, so the calls in between can open
// their own sessions.
void RegBeginWriteGroupStandIn()
{
    cSession state;
    state->store.BeginBatch();
}

// The result is whatever the store reports for ending the batch.
LSTATUS RegEndWriteGroupStandIn()
{
    cSession state;
    return state->store.EndBatch();
}

// Works without cSession, which would open the store's file first. nextHandle is not reset, so
// handles from before stay invalid and do not come to name newly opened keys.
void RegResetStandIn()
{
    stRegistryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.handles.clear();
    state.store = cRegistryStore();
    // Makes the next session open the file again, even if its path is the same as before.
    state.opened = false;
}
