#pragma once
// Where fitted primitives and their reference geometry go: the target part (the active part, or
// the part an assembly edits in context), the component that shows it in the assembly (its
// placement and the select-by-ID string that qualifies names inside it), and the component a path
// of component names leads to.
//
// Nothing here reports an error or keeps state: a missing document, edit target, feature or
// component gives a null result. Host pointers passed in are held only for the call. Everything
// runs on the host's user-interface thread.

#include <string>

#include "appkernel/core/math/tmatrix34d.h"
#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/math/imathutility.h"

// The target part of the active model: the model itself when it is a part, the part an assembly
// edits in context, null for a drawing or an assembly editing itself or a sub-assembly.
CComPtr<IPartDoc> IsPrimitiveTargetAvailable(CComPtr<IModelDoc2> model);

// The same target, with the placement and select-by-ID string of the assembly component that
// shows it. Both outputs are reset first (identity, empty) and stay so for a part, an assembly
// the add-in keeps no controller for, or an edited part no component shows. When several
// components show the part, the last one met depth first gives them.
CComPtr<IPartDoc> GetPrimitiveTargetDocument(CComPtr<IModelDoc2> model, tMatrix34d& placement,
                                             std::wstring& componentName);

// Walks the component and everything below it depth first (children in the host's order, a
// matching component's children skipped); each component whose document is the target writes its
// placement (the identity when its transform cannot be read) and its select-by-ID string.
void FindComponentOfDocument(CComPtr<IComponent2> component, CComPtr<IPartDoc> target, tMatrix34d& placement,
                             std::wstring& componentName, IArrayUtility* arrays);

// name, or name "@" qualifier when the qualifier is not empty.
std::wstring QualifyNameForComponent(const std::wstring& name, const std::wstring& qualifier);

// The component a path "A/B/C" leads to: A is a component feature of the assembly, B one of A's,
// and so on; in each level the text from its first "@" on is ignored. Null for an empty path, a
// level that names no feature, or a feature that is no component.
CComPtr<IComponent2> FindComponentFeatureByName(CComPtr<IAssemblyDoc> assembly, const std::wstring& path);
