#pragma once
// How the geometry output names host entities: selection by name through the document extension
// (point 0, 0, 0, mark 0, no callout, option 0), and the name of the feature an insertion added to
// the target part.

#include <string>

#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"

// Selects the entity of that name and type ("PLANE", "AXIS", "DATUMPOINT", "EXTSKETCHSEGMENT"),
// replacing the selection unless append is set; the host's answer.
bool SelectHostEntity(IModelDocExtension* extension, const std::wstring& name, const wchar_t* type, bool append);

// The number of features of the part's model document (0 without one).
long GetHostFeatureCount(IModelDoc2* part);

// The name of the part's newest feature when the part holds more features than countBefore (an
// insertion made one), else empty: a failed insertion must not hand on the user's own feature.
std::wstring GetNewFeatureName(IModelDoc2* part, long countBefore);
