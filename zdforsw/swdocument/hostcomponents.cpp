/*
 * Walks a host document's object structure through COM. The readers take a possibly null host
 * pointer, ask it for the next object and query that for the wanted interface; a null pointer, a
 * failed call or a missing interface gives an empty result or, for a placement, the identity.
 * Returned objects are held in smart pointers, so callers do not release them.
 */
#include "zdforsw/swdocument/hostcomponents.h"

#include "platform/com/variant.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

bool IsSameHostObject(IUnknown* a, IUnknown* b)
{
    if (!a || !b)
        return false;
    // An object may hand out a different pointer for each interface, but COM requires its IUnknown
    // to be the same each time, so these two are what can be compared.
    CComPtr<IUnknown> identityA, identityB;
    a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityA));
    b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identityB));
    return identityA && identityA.p == identityB.p;
}

CComPtr<IComponent2> GetRootComponent(IModelDoc2* model)
{
    CComPtr<IComponent2> root;
    CComPtr<IDispatch> configuration;
    if (model)
        model->GetActiveConfiguration(&configuration);
    CComQIPtr<IConfiguration> active(configuration);
    CComPtr<IDispatch> component;
    if (active)
        active->GetRootComponent3(VARIANT_TRUE, &component);
    if (component)
        component->QueryInterface(IID_IComponent2, reinterpret_cast<void**>(&root));
    return root;
}

std::vector<CComPtr<IComponent2>> GetChildComponents(IComponent2* component)
{
    std::vector<CComPtr<IComponent2>> children;
    CComVariant list;
    if (!component || FAILED(component->GetChildren(&list)) || !(list.vt & VT_ARRAY) || !list.parray)
        return children;
    const VARTYPE element = list.vt & ~VT_ARRAY;
    if (element != VT_DISPATCH && element != VT_UNKNOWN)
        return children;
    // These defaults make the loop run zero times if the bounds cannot be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i)
    {
        IUnknown* item = nullptr;
        // The element comes with a reference of its own, released below once the query is done.
        // Reading it as IUnknown serves both accepted element types, as IDispatch derives from
        // IUnknown.
        if (FAILED(SafeArrayGetElement(list.parray, &i, &item)) || !item)
            continue;
        CComPtr<IComponent2> child;
        item->QueryInterface(IID_IComponent2, reinterpret_cast<void**>(&child));
        item->Release();
        if (child)
            children.push_back(child);
    }
    return children;
}

CComPtr<IModelDoc2> GetComponentModel(IComponent2* component)
{
    CComPtr<IModelDoc2> model;
    CComPtr<IDispatch> document;
    if (component)
        component->GetModelDoc2(&document);
    if (document)
        document->QueryInterface(IID_IModelDoc2, reinterpret_cast<void**>(&model));
    return model;
}

tMatrix34d GetComponentPlacement(IComponent2* component, IArrayUtility* arrays)
{
    tMatrix34d placement;
    CComPtr<IDispatch> transform;
    if (!component || FAILED(component->get_Transform2(&transform)) || !transform)
        return placement;
    CComQIPtr<IMathTransform> hostTransform(transform);
    cZDWTransformation converted;
    // The placement is written only after a successful read, so a failure leaves it as
    // constructed.
    if (MathTransformToMatrix(hostTransform, converted.Values(), arrays))
        converted.GetMatrix(placement);
    return placement;
}

CComPtr<ISketch> GetActiveSketch(IModelDoc2* model)
{
    CComPtr<ISketch> sketch;
    CComPtr<IDispatch> manager;
    if (model)
        model->get_SketchManager(&manager);
    if (CComQIPtr<ISketchManager> sketches(manager); sketches)
        sketches->get_ActiveSketch(&sketch);
    return sketch;
}
