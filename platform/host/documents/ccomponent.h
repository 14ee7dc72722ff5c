#pragma once
// A component of an assembly: one placed instance of a document, with its placement, hidden and
// suppressed states. The root component stands for the assembly itself and holds the top-level
// components as its children. A component keeps its document open while the assembly holds it.
#include "platform/host/core/thostobject.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/math/stmathtransform.h"

#include <string>
#include <vector>

class cFeature;
class cModelDoc;

class cComponent final : public tHostObject<IComponent2>
{
public:
    // model null: the root component.
    cComponent(std::wstring name, cModelDoc* model);
    // The component an assembly's feature stands for; null for any other feature. The feature's
    // hidden and suppressed states are the component's.
    static cComponent* Of(const cFeature& feature);

    const std::wstring& Name() const { return m_Name; }
    cModelDoc* Model() const { return m_Model; }
    bool IsRoot() const { return !m_Model; }
    const stMathTransform& Placement() const { return m_Placement; }
    void SetPlacement(const stMathTransform& placement) { m_Placement = placement; }
    bool Hidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    bool Suppressed() const { return m_Suppressed; }
    void SetSuppressed(bool suppressed) { m_Suppressed = suppressed; }
    void AddChild(cComponent* child) { m_Children.push_back(child); }
    void RemoveChildren() { m_Children.clear(); }
    const std::vector<CComPtr<cComponent>>& Children() const { return m_Children; }

    HRESULT get_Name2(BSTR* retval) override;
    HRESULT GetModelDoc2(IDispatch** retval) override;
    HRESULT GetChildren(VARIANT* retval) override;
    HRESULT get_Transform2(IDispatch** retval) override;
    HRESULT put_Transform2(IDispatch* transform) override;
    HRESULT IsHidden(VARIANT_BOOL considerSuppressed, VARIANT_BOOL* retval) override;
    HRESULT put_Visible(long visible) override;
    HRESULT IsSuppressed(VARIANT_BOOL* retval) override;
    HRESULT SetSuppression2(long state, long* retval) override;
    HRESULT GetSelectByIDString(BSTR* retval) override;
    HRESULT FeatureByName(BSTR name, IDispatch** retval) override;

private:
    std::wstring m_Name;
    CComPtr<cModelDoc> m_Model;
    stMathTransform m_Placement;
    bool m_Hidden = false;
    bool m_Suppressed = false;
    std::vector<CComPtr<cComponent>> m_Children;
};

class cConfiguration final : public tHostObject<IConfiguration>
{
public:
    explicit cConfiguration(cComponent* root) : m_Root(root) {}

    HRESULT get_Name(BSTR* retval) override;
    HRESULT GetRootComponent3(VARIANT_BOOL resolve, IDispatch** retval) override;

private:
    CComPtr<cComponent> m_Root;
};
