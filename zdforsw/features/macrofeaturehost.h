#pragma once
// What an edit entry of a macro feature needs from its call: the host application, the model
// and, through the loaded add-in object, the model's document controller.

#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"

class IZDDocument;
class IZDAddinServices;

struct stMacroFeatureHost
{
    CComPtr<ISldWorks> application;
    CComPtr<IModelDoc2> model;
    IZDAddinServices* addin = nullptr;
    IZDDocument* document = nullptr;
};

// S_OK with every field set when the model is a part with a controller. S_FALSE otherwise: for a
// model that is not a part after showing refusal (translated, an information with OK); without
// the application, the model, the add-in or the controller silently.
HRESULT ResolvePartController(IDispatch* app, IDispatch* modelDoc, const wchar_t* refusal, stMacroFeatureHost& out);
