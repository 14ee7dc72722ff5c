#pragma once
// The document controller's side of a view object: the controller keeps one, with a reference,
// for each model view of its document, subscribes it to its host view and unsubscribes it. The
// view objects (CDocView, zdforsw/views/) implement it and the add-in object creates them for the
// controller (IZDAddinServices::CreateDocumentView), so the controller includes nothing of views/.
//
// Everything runs on the host's user-interface thread.

#include "platform/com/unknown.h"

class CDocView;

class IZDDocumentView
{
public:
    // The view object's COM count.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Subscribes to the host view and its mouse; false, with nothing set up, when the host refuses.
    virtual bool AttachEventHandlers() = 0;
    // Unsubscribes; false, with everything as it was, when the host refuses.
    virtual bool DetachEventHandlers() = 0;
    // Lets go of the add-in, the host view and the controller, for a controller that goes while it
    // still keeps the view.
    virtual void LetGoOfDocument() = 0;
    // The view object itself, for those above the controller that draw and pick in it.
    virtual CDocView* GetDocView() = 0;

protected:
    // Never deleted through this interface: the view object's lifetime is its COM count's.
    ~IZDDocumentView() = default;
};
