#pragma once
// The host feature that stands for a scene object in the part's feature tree, as far as the scene
// needs it: the feature's string parameters, of which "zdID" holds the identifier text of its
// object. Features are shared between the host and the scene (a counted reference).
#include <map>
#include <memory>
#include <string>

class ISceneFeature
{
public:
    virtual ~ISceneFeature() = default;
    // The named string parameter, or an empty text when the feature has none.
    virtual std::wstring GetStringParameter(const wchar_t* name) const = 0;
};

using tSceneFeaturePtr = std::shared_ptr<ISceneFeature>;

// The identifier text of the feature's object; empty for a null feature.
inline std::wstring GetFeatureZdID(const tSceneFeaturePtr& feature)
{
    return feature ? feature->GetStringParameter(L"zdID") : std::wstring();
}

// A feature that only carries its parameters, for documents without a host.
class cSceneFeature : public ISceneFeature
{
public:
    cSceneFeature() = default;
    explicit cSceneFeature(const std::wstring& zdID) { m_Parameters[L"zdID"] = zdID; }

    std::wstring GetStringParameter(const wchar_t* name) const override
    {
        const auto it = name ? m_Parameters.find(name) : m_Parameters.end();
        return it != m_Parameters.end() ? it->second : std::wstring();
    }
    void SetStringParameter(const wchar_t* name, const std::wstring& value) { m_Parameters[name] = value; }

private:
    std::map<std::wstring, std::wstring> m_Parameters;
};
