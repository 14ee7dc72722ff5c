#pragma once
// One feature of a document's feature tree. It knows its document while it is in the tree; once
// deleted or once its document closes it is detached, and every call that needs the document
// answers E_UNEXPECTED (the add-in may still hold it).
#include "platform/host/core/thostobject.h"
#include "platform/host/features/cmacrofeaturedata.h"

#include <cstdint>
#include <string>
#include <vector>

class cModelDoc;

class cFeature final : public tHostObject<IFeature>
{
public:
    cFeature(cModelDoc* document, std::wstring typeName, std::wstring name);

    const std::wstring& Name() const { return m_Name; }
    // Without the document's checks and events (loading, and the document's own renames).
    void SetNameDirect(std::wstring name) { m_Name = std::move(name); }
    const std::wstring& TypeName() const { return m_TypeName; }
    bool Suppressed() const { return m_Suppressed; }
    void SetSuppressedDirect(bool suppressed) { m_Suppressed = suppressed; }
    bool Hidden() const { return m_Hidden; }
    void SetHiddenDirect(bool hidden) { m_Hidden = hidden; }
    cMacroFeatureData* Macro() const { return m_Definition; }
    void SetMacro(CComPtr<cMacroFeatureData> definition) { m_Definition = std::move(definition); }
    // The geometry side's object for the feature (reference geometry, sketch) and the bytes it
    // keeps for it in the document file.
    void SetSpecific(IDispatch* specific) { m_Specific = specific; }
    IDispatch* Specific() const { return m_Specific; }
    std::vector<std::uint8_t>& GeometryBlock() { return m_GeometryBlock; }
    // A component's feature points at its component.
    void SetComponent(IDispatch* component) { m_Component = component; }
    IDispatch* Component() const { return m_Component; }
    // The rebuild error the macro feature's class gave last ("" when it rebuilt).
    const std::wstring& RebuildError() const { return m_RebuildError; }
    void SetRebuildError(std::wstring error) { m_RebuildError = std::move(error); }
    // The bodies the feature makes: a revolve's body, or those its macro feature's class answered in
    // its last rebuild (empty for other features).
    const std::vector<CComPtr<IDispatch>>& Bodies() const { return m_Bodies; }
    void SetBodies(std::vector<CComPtr<IDispatch>> bodies) { m_Bodies = std::move(bodies); }
    cModelDoc* Document() const { return m_Document; }
    void Detach() { m_Document = nullptr; }
    // Back in its document's tree (a redo of its insertion).
    void Attach(cModelDoc* document) { m_Document = document; }

    // A reference-geometry or sketch feature also answers its own object's interfaces (the plane
    // that the host hands back from a plane's creation is asked for its feature and its frame).
    HRESULT QueryInterface(REFIID riid, void** out) override;
    HRESULT get_Name(BSTR* retval) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT GetTypeName2(BSTR* retval) override;
    HRESULT GetDefinition(IDispatch** retval) override;
    HRESULT GetSpecificFeature2(IDispatch** retval) override;
    HRESULT GetNextFeature(IDispatch** retval) override;
    HRESULT Select2(VARIANT_BOOL append, long mark, VARIANT_BOOL* retval) override;
    HRESULT ModifyDefinition(IDispatch* definition, IDispatch* document, IDispatch* component,
                             VARIANT_BOOL* retval) override;
    HRESULT IsSuppressed(VARIANT_BOOL* retval) override;
    HRESULT SetSuppression2(long state, long configurationOption, VARIANT configurationNames,
                            VARIANT_BOOL* retval) override;
    HRESULT get_Visible(long* retval) override;
    HRESULT put_Visible(long visible) override;

private:
    cModelDoc* m_Document;
    std::wstring m_TypeName;
    std::wstring m_Name;
    bool m_Suppressed = false;
    bool m_Hidden = false;
    CComPtr<cMacroFeatureData> m_Definition;
    CComPtr<IDispatch> m_Specific;
    CComPtr<IDispatch> m_Component;
    std::vector<std::uint8_t> m_GeometryBlock;
    std::wstring m_RebuildError;
    std::vector<CComPtr<IDispatch>> m_Bodies;
};
