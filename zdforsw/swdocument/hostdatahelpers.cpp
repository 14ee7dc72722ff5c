/*
 * Converts between plain C++ values and what the host and Windows exchange, such as math points,
 * transforms, feature lists and a module version. Arrays for the host are made locked, filled
 * through a byte cursor that the append functions move on, then unlocked and given to a VARIANT
 * that owns them. In the other direction array data goes into local variables first, so the point
 * and matrix readers change their outputs only when every element could be read.
 */
#include "zdforsw/swdocument/hostdatahelpers.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/com/variant.h"
#include "platform/mfc/modulestate.h"
#include "platform/win32/module.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/swdocument/chostscenefeature.h"

namespace
{

constexpr DWORD kModulePathLength = 520;

// A new one-dimensional array of vt, locked for filling.
SAFEARRAY* CreateLockedArray(VARTYPE vt, ULONG n)
{
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, n);
    // The array is returned locked so that its data can be written through the pointer; whoever
    // fills it must unlock it before it is destroyed, since a locked array cannot be freed.
    if (array && FAILED(SafeArrayLock(array)))
    {
        SafeArrayDestroy(array);
        return nullptr;
    }
    return array;
}

// The array data of a math point or vector (VT_EMPTY for anything else).
CComVariant ArrayDataOf(IDispatch* object)
{
    CComVariant data;
    if (CComQIPtr<IMathPoint> point(object); point)
        point->get_ArrayData(&data);
    else if (CComQIPtr<IMathVector> vector(object); vector)
        vector->get_ArrayData(&data);
    return data;
}

} // namespace

bool GetModuleFileVersion(std::uint32_t& mostSignificant, std::uint32_t& leastSignificant)
{
    wchar_t path[kModulePathLength] = {};
    const DWORD length = GetModuleFileNameW(AfxGetInstanceHandle(), path, kModulePathLength);
    // A return equal to the buffer size means the path was cut short, so it is refused like a
    // failure.
    if (length == 0 || length >= kModulePathLength)
        return false;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return false;
    std::vector<std::uint8_t> block(size);
    if (!GetFileVersionInfoW(path, handle, size, block.data()))
        return false;
    void* fixed = nullptr;
    UINT fixedLength = 0;
    if (!VerQueryValueW(block.data(), L"\\", &fixed, &fixedLength) || !fixed || fixedLength < sizeof(VS_FIXEDFILEINFO))
        return false;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    mostSignificant = info->dwFileVersionMS;
    leastSignificant = info->dwFileVersionLS;
    return true;
}

SAFEARRAY* CreateDoubleSafeArray(ULONG n) { return CreateLockedArray(VT_R8, n); }

SAFEARRAY* CreateIntSafeArray(ULONG n) { return CreateLockedArray(VT_I4, n); }

void AppendIntPairToSafeArray(std::uint8_t*& cursor, std::int32_t first, std::int32_t second)
{
    // Two 4-byte integers fill the 8 bytes of one double slot: (4, 3) puts 4 in bytes 0 to 3 and 3
    // in bytes 4 to 7. The cursor has no end to check against, so the caller must have room for
    // one more element.
    std::memcpy(cursor, &first, sizeof first);
    std::memcpy(cursor + sizeof first, &second, sizeof second);
    cursor += sizeof(double);
}

void AppendDoubleToSafeArray(std::uint8_t*& cursor, double value)
{
    std::memcpy(cursor, &value, sizeof value);
    cursor += sizeof(double);
}

CComPtr<IMathPoint> CreateHostMathPoint(double x, double y, double z, IZDDocument* document)
{
    CComPtr<IMathPoint> point;
    IMathUtility* utility = document ? document->GetMathUtility() : nullptr;
    SAFEARRAY* array = utility ? CreateDoubleSafeArray(3) : nullptr;
    if (!array)
        return point;
    std::uint8_t* cursor = static_cast<std::uint8_t*>(array->pvData);
    for (const double value : {x, y, z})
        AppendDoubleToSafeArray(cursor, value);
    // The VARIANT below frees the array on return, which needs the lock to be gone.
    SafeArrayUnlock(array);
    CComVariant coordinates;
    coordinates.vt = VT_ARRAY | VT_R8;
    coordinates.parray = array;
    CComPtr<IDispatch> made;
    utility->CreatePoint(coordinates, &made);
    if (made)
        made->QueryInterface(IID_IMathPoint, reinterpret_cast<void**>(&point));
    return point;
}

bool ReadHostMathPointXYZ(IDispatch* point, double& x, double& y, double& z, IArrayUtility* arrays)
{
    if (!point || !arrays)
        return false;
    const CComVariant data = ArrayDataOf(point);
    double xyz[3] = {};
    for (long i = 0; i < 3; ++i)
        if (FAILED(arrays->GetDoubleElement(data, i, &xyz[i])))
            return false;
    x = xyz[0];
    y = xyz[1];
    z = xyz[2];
    return true;
}

bool MathTransformToMatrix(IMathTransform* transform, std::array<double, 16>& matrix, IArrayUtility* arrays)
{
    if (!transform || !arrays)
        return false;
    CComVariant data;
    transform->get_ArrayData(&data);
    double v[16] = {};
    for (long i = 0; i < 16; ++i)
        if (FAILED(arrays->GetDoubleElement(data, i, &v[i])))
            return false;
    // Each run of three values becomes a column, so v[0], v[1], v[2] land in matrix[0], [4], [8],
    // and v[9], v[10], v[11] fill the fourth column at 3, 7 and 11. The last row takes v[13],
    // v[14], v[15], with v[12] in the corner.
    for (int r = 0; r < 3; ++r)
    {
        matrix[r * 4 + 0] = v[r];
        matrix[r * 4 + 1] = v[r + 3];
        matrix[r * 4 + 2] = v[r + 6];
        matrix[r * 4 + 3] = v[9 + r];
    }
    matrix[12] = v[13];
    matrix[13] = v[14];
    matrix[14] = v[15];
    matrix[15] = v[12];
    return true;
}

std::wstring GetFeatureZdID(IFeature* feature) { return cHostSceneFeature(feature).GetStringParameter(L"zdID"); }

std::vector<CComPtr<IFeature>> GetModelFeatures(IModelDoc2* model)
{
    std::vector<CComPtr<IFeature>> features;
    CComPtr<IDispatch> next;
    if (model)
        model->FirstFeature(&next);
    while (next)
    {
        CComQIPtr<IFeature> feature(next);
        // feature holds its own reference, so next can be emptied here. It has to be empty before
        // its address is passed to GetNextFeature, or the old reference would be lost, and if it
        // stays empty the loop ends.
        next.Release();
        if (!feature)
            break;
        features.push_back(feature);
        feature->GetNextFeature(&next);
    }
    return features;
}

bool IsValidFeatureName(const std::wstring& name)
{
    static constexpr wchar_t kRefused[] = L"%%&{}\\/:*?\"<>|$";
    std::size_t count = 0;
    // wcschr also finds the terminating zero of kRefused, so a zero character inside the name has
    // to be excluded by hand.
    for (const wchar_t c : name)
        count += std::wcschr(kRefused, c) != nullptr && c != L'\0';
    return count == 0;
}

tVector3d TransformPointBySwTransform(const double point[3], IMathTransform* transform, IMathUtility* utility)
{
    // Returned unchanged whenever a step below fails, so a caller sees the origin in that case.
    tVector3d result(0.0, 0.0, 0.0);
    if (!point || !transform || !utility)
        return result;
    CComPtr<IMathPoint> original;
    utility->ICreatePoint(point, &original);
    CComPtr<IDispatch> moved;
    if (original)
        original->MultiplyTransform(transform, &moved);
    const CComVariant data = ArrayDataOf(moved);
    if (data.vt != (VT_ARRAY | VT_R8) || !data.parray)
        return result;
    LONG upper = -1;
    SafeArrayGetUBound(data.parray, 1, &upper);
    void* values = nullptr;
    if (upper < 2 || FAILED(SafeArrayAccessData(data.parray, &values)))
        return result;
    const double* xyz = static_cast<const double*>(values);
    result = tVector3d(xyz[0], xyz[1], xyz[2]);
    SafeArrayUnaccessData(data.parray);
    return result;
}

void NewPartFromDefaultTemplate(ISldWorks* app)
{
    if (!app)
        return;
    CComBSTR partTemplate;
    app->GetUserPreferenceStringValue(swDefaultTemplatePart, &partTemplate);
    CComPtr<IDispatch> created;
    app->NewDocument(partTemplate, 0, 0.0, 0.0, &created);
}
