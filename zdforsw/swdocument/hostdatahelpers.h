#pragma once
// Small helpers for the data the add-in exchanges with the host and its own files: the module's
// version, the VARIANT arrays of the host's array parameters (doubles, 32-bit integers,
// and integer pairs packed two to a double), host math points and transforms turned into the
// system's types, and the scene-object identifier a macro feature carries.
//
// Interface pointers passed in are held only for the call. Everything runs on the host's
// user-interface thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "platform/atl/atlbase.h"
#include "platform/com/safearray.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/math/imathutility.h"

class IZDDocument;

// Asks the host for a new document from its default part template (paper size 0, width and
// height 0.0); the new part becomes the host's active document.
void NewPartFromDefaultTemplate(ISldWorks* app);
// The module's file version as its two 32-bit halves; false (nothing written) when any step fails.
bool GetModuleFileVersion(std::uint32_t& mostSignificant, std::uint32_t& leastSignificant);

// A one-dimensional array of n doubles (or 32-bit integers) with lower bound 0, locked for
// filling through its data pointer; null when it cannot be made or locked. Unlock it before a
// VARIANT takes it over.
SAFEARRAY* CreateDoubleSafeArray(ULONG n);
SAFEARRAY* CreateIntSafeArray(ULONG n);
// Write one 8-byte element at the cursor and move it on: a pair of integers packed with the first
// in the low four bytes (the bits copied unchanged), or a double.
void AppendIntPairToSafeArray(std::uint8_t*& cursor, std::int32_t first, std::int32_t second);
void AppendDoubleToSafeArray(std::uint8_t*& cursor, double value);

// The host math point at (x, y, z), made by the document's math utility; empty when the document
// has none or the host makes no point.
CComPtr<IMathPoint> CreateHostMathPoint(double x, double y, double z, IZDDocument* document);
// Elements 0, 1 and 2 of a math point's (or vector's) array data; false, leaving x, y and z as
// they were, when there are fewer or no array utility.
bool ReadHostMathPointXYZ(IDispatch* point, double& x, double& y, double& z, IArrayUtility* arrays);
// The 16 values of a host transform into a system matrix (row by row): row r < 3 is
// (v[r], v[r + 3], v[r + 6], v[9 + r]) and row 3 is (v[13], v[14], v[15], v[12]), so the rotation
// block is transposed, the translation is the fourth column and the scale the last element. False
// when the transform holds fewer than 16 values; the matrix then keeps the values it had.
bool MathTransformToMatrix(IMathTransform* transform, std::array<double, 16>& matrix, IArrayUtility* arrays);
// The "zdID" string parameter of one of the system's macro features; empty text for an empty
// feature, a feature of any other type, or a macro feature without that parameter.
std::wstring GetFeatureZdID(IFeature* feature);
// The features of the model in tree order, from its first through the next-feature links; empty
// without a model.
std::vector<CComPtr<IFeature>> GetModelFeatures(IModelDoc2* model);
// True when the name holds none of the fifteen characters a feature name of the system may not
// carry: % (twice in the set), &, {, }, \, /, :, *, ?, ", <, >, | and $.
bool IsValidFeatureName(const std::wstring& name);
// The point moved by a host transform through the host's own multiplication; (0, 0, 0) when the
// host makes no point or no product.
tVector3d TransformPointBySwTransform(const double point[3], IMathTransform* transform, IMathUtility* utility);
