#pragma once
// The definition of a macro feature: the class that rebuilds it (ProgID), its named parameters
// (each a type and a value kept as text, as the host stores them), its icon files and options.
// GetDefinition hands out a copy; ModifyDefinition takes one back.
#include "platform/host/core/thostobject.h"
#include "platform/host/features/ifeature.h"

#include <memory>
#include <string>
#include <vector>

struct stMacroParameter
{
    std::wstring name;
    long type = swMacroFeatureParamTypeString;
    std::wstring value;
};

struct stMacroDefinition
{
    std::wstring progId;
    std::wstring baseName;
    long options = 0;
    std::vector<stMacroParameter> parameters;
    std::vector<std::wstring> iconFiles;
};

// What the feature's class did in its last rebuild: the multi-body option and the user
// identifiers it gave, in call order. Shared by the feature's definition and every copy handed out
// while the rebuild runs.
struct stUserIdAssignment
{
    CComPtr<IDispatch> entity;
    bool face = false;
    long first = 0;
    long second = 0;
};
struct stMacroRebuild
{
    bool multiBodyConsume = false;
    std::vector<stUserIdAssignment> userIds;
};

class cMacroFeatureData final : public tHostObject<IMacroFeatureData>
{
public:
    explicit cMacroFeatureData(stMacroDefinition definition, std::shared_ptr<stMacroRebuild> rebuild = nullptr)
        : m_Definition(std::move(definition)),
          m_Rebuild(rebuild ? std::move(rebuild) : std::make_shared<stMacroRebuild>())
    {
    }
    const stMacroDefinition& Definition() const { return m_Definition; }
    // A copy of the definition that shares the rebuild record.
    CComPtr<cMacroFeatureData> Copy() const;
    const stMacroRebuild& LastRebuild() const { return *m_Rebuild; }
    // Empties the rebuild record before the class's Regenerate runs.
    void BeginRebuild() { *m_Rebuild = stMacroRebuild(); }
    // The definition behind a data object made here; null for any other object.
    static cMacroFeatureData* From(IDispatch* data);

    HRESULT GetProgId(BSTR* retval) override;
    HRESULT GetStringByName(BSTR name, BSTR* retval) override;
    HRESULT SetStringByName(BSTR name, BSTR value) override;
    HRESULT GetIntegerByName(BSTR name, long* retval) override;
    HRESULT SetIntegerByName(BSTR name, long value) override;
    HRESULT GetDoubleByName(BSTR name, double* retval) override;
    HRESULT SetDoubleByName(BSTR name, double value) override;
    HRESULT GetParameters(VARIANT* names, VARIANT* types, VARIANT* values) override;
    HRESULT GetParameterCount(long* retval) override;
    HRESULT SetIconFiles(VARIANT iconFiles) override;
    HRESULT ISetIconFiles(long count, BSTR* iconFiles) override;
    HRESULT GetIconFiles(VARIANT* retval) override;
    HRESULT AccessSelections(IDispatch* document, IDispatch* component, VARIANT_BOOL* retval) override;
    HRESULT ReleaseSelectionAccess() override;
    HRESULT get_Options(long* retval) override;
    HRESULT put_Options(long options) override;
    HRESULT get_EnableMultiBodyConsume(VARIANT_BOOL* retval) override;
    HRESULT put_EnableMultiBodyConsume(VARIANT_BOOL enable) override;
    HRESULT GetEntitiesNeedUserIdCount(IDispatch* body, long entityType, long* retval) override;
    HRESULT GetEntitiesNeedUserId(IDispatch* body, VARIANT* faces, VARIANT* edges) override;
    HRESULT SetFaceUserId(IDispatch* face, long first, long second, VARIANT_BOOL* retval) override;
    HRESULT SetEdgeUserId(IDispatch* edge, long first, long second, VARIANT_BOOL* retval) override;

    bool SelectionsAccessed() const { return m_SelectionsAccessed; }

private:
    stMacroParameter* Find(BSTR name, long type);
    void Set(BSTR name, long type, std::wstring value);

    HRESULT SetUserId(IDispatch* entity, bool face, long first, long second, VARIANT_BOOL* retval);

    stMacroDefinition m_Definition;
    std::shared_ptr<stMacroRebuild> m_Rebuild;
    bool m_SelectionsAccessed = false;
};
