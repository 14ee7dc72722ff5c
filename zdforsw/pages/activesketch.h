#pragma once
// The host objects a sketch page works with, taken when it is activated: the active document, its
// sketch manager, the sketch being edited with its transforms between model and sketch, and the
// application's math utility and modeller. Each is empty when the host has none (a missing
// document leaves everything after it empty).

#include "appkernel/core/math/tmatrix34d.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/math/imathutility.h"

struct stActiveSketch
{
    CComPtr<IModelDoc2> model;
    CComPtr<ISketchManager> manager;
    CComPtr<ISketch> sketch;
    CComPtr<IMathTransform> toSketch;
    CComPtr<IMathTransform> fromSketch;
    CComPtr<IMathUtility> mathUtility;
    CComPtr<IModeler> modeller;
};

stActiveSketch TakeActiveSketch(ISldWorks* application);

// The sketch plane in the model: origin, z the plane's normal, y the sketch's y axis. False, frame
// untouched, without a sketch and its transform.
bool BuildSketchPlaneFrame(const stActiveSketch& taken, tMatrix34d& frame);
