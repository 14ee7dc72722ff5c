/*
 * Switches the active view's graphics updates off when built and on again when destroyed, holding
 * the view so both calls reach the same one.
 */
#include "zdforsw/pages/graphicsupdatepause.h"

cGraphicsUpdatePause::cGraphicsUpdatePause(IModelDoc2* document)
{
    CComPtr<IDispatch> viewObject;
    if (document)
        document->get_ActiveView(&viewObject);
    m_View = CComQIPtr<IModelView>(viewObject);
    if (m_View)
        m_View->put_EnableGraphicsUpdate(VARIANT_FALSE);
}

cGraphicsUpdatePause::~cGraphicsUpdatePause()
{
    if (m_View)
        m_View->put_EnableGraphicsUpdate(VARIANT_TRUE);
}
