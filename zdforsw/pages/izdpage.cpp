#include "zdforsw/pages/izdpage.h"

#include "scene/cmeshobject.h"
#include "zdforsw/shell/czdforsw.h"

void IZDPage::Show(CZDForSW* addin)
{
    m_pAddin = addin;
    m_iSldWorks = ::GetSldWorks(addin);
}

void IZDPage::ReleasePage()
{
    m_iSldWorks.Release();
    m_pAddin = nullptr;
}

void IZDPage::ResetDocument()
{
    m_pTargetMesh = nullptr;
    m_pTargetObject = nullptr;
    m_iTargetFeature.Release();
    m_ReferenceMeshes.clear();
}

void IZDPage::SetTargetObject(ISceneObject* object, IFeature* feature, const std::wstring& name)
{
    m_pTargetObject = object;
    m_pTargetMesh = dynamic_cast<cMeshObject*>(object);
    m_iTargetFeature = feature;
    m_ObjectName = name;
}
