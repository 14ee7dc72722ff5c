#pragma once
// The active view of a document stops drawing while a page builds several things in the host, and
// draws again when the pause ends, however the work ends: the host then repaints once rather than
// after every feature or entity. Nothing happens without a document or an active view.

#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/views/imodelview.h"

class cGraphicsUpdatePause
{
public:
    explicit cGraphicsUpdatePause(IModelDoc2* document);
    ~cGraphicsUpdatePause();
    cGraphicsUpdatePause(const cGraphicsUpdatePause&) = delete;
    cGraphicsUpdatePause& operator=(const cGraphicsUpdatePause&) = delete;

private:
    CComPtr<IModelView> m_View;
};
