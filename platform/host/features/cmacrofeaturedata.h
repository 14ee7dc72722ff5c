#pragma once
// The definition of a macro feature: the class that rebuilds it (ProgID), its named parameters
// (each a type and a value kept as text, as the host stores them), its icon files and options.
// GetDefinition hands out a copy; ModifyDefinition takes one back.
#include "platform/host/core/thostobject.h"
#include "platform/host/features/ifeature.h"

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

class cMacroFeatureData final : public tHostObject<IMacroFeatureData>
{
public:
    explicit cMacroFeatureData(stMacroDefinition definition) : m_Definition(std::move(definition)) {}
    const stMacroDefinition& Definition() const { return m_Definition; }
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

    bool SelectionsAccessed() const { return m_SelectionsAccessed; }

private:
    stMacroParameter* Find(BSTR name, long type);
    void Set(BSTR name, long type, std::wstring value);

    stMacroDefinition m_Definition;
    bool m_SelectionsAccessed = false;
};
