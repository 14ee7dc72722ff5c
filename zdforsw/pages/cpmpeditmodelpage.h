#pragma once
// The Edit Model page object (its handler object is in handlers/cpmphandlers.h).

#include <memory>

#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

#include <memory>

class CPMPEditModelPage : public tZDComClass<CPMPEditModelPage, IPMPEditModelPage, &CLSID_PMPEditModelPage, 136>,
                          public IZDPage
{
public:
    // The new freeform the page builds, owned by the page until it is added to a scene.
    void SetFreeformObject(std::unique_ptr<ZD_SubDSurfaceObject> object) { m_pFreeform = std::move(object); }
    ZD_SubDSurfaceObject* GetFreeformObject() const { return m_pFreeform.get(); }

private:
    std::unique_ptr<ZD_SubDSurfaceObject> m_pFreeform;
};
