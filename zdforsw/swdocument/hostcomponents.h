#pragma once
// Reading a host document's structure: COM identity of two host objects, the root component of an
// assembly's active configuration, the children and placement of a component, and the sketch
// being edited.

#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/math/imathutility.h"

// True when both pointers reach the same COM object (compared as IUnknown); false for a null one.
bool IsSameHostObject(IUnknown* a, IUnknown* b);
// The root component of the document's active configuration (resolving it); empty for a part, a
// drawing or a document without a configuration.
CComPtr<IComponent2> GetRootComponent(IModelDoc2* model);
// The component's children in the host's order; empty when it has none. Elements that are no
// component are left out.
std::vector<CComPtr<IComponent2>> GetChildComponents(IComponent2* component);
// The component's document; empty when it has none (a suppressed component, the root).
CComPtr<IModelDoc2> GetComponentModel(IComponent2* component);
// The component's placement read through the array utility; the identity when the host gives
// none (the root component) or its transform cannot be read.
tMatrix34d GetComponentPlacement(IComponent2* component, IArrayUtility* arrays);
// The sketch the document's sketch manager is editing; empty when none is.
CComPtr<ISketch> GetActiveSketch(IModelDoc2* model);
