#pragma once
// Features of the host's feature tree, the data of macro features, the feature manager, and the
// interface a macro feature's class answers (ISwComFeature), which the host calls on rebuild and
// edit. The identifiers the add-in's Parts fix are kept; the others are this stand-in's own.
#include "platform/com/dispatch.h"

// Macro-feature parameter types (the values always travel as text).
constexpr long swMacroFeatureParamTypeString = 0;
constexpr long swMacroFeatureParamTypeInteger = 1;
constexpr long swMacroFeatureParamTypeDouble = 2;

// Visibility answered by IFeature::get_Visible.
constexpr long swVisibilityStateHide = 1;
constexpr long swVisibilityStateShown = 2;

// Topology kinds of GetEntitiesNeedUserIdCount.
constexpr long swTopoEdge = 1;
constexpr long swTopoFace = 2;

// SetSuppression2 states.
constexpr long swSuppressFeature = 0;
constexpr long swUnSuppressFeature = 2;

struct IFeature : IDispatch
{
    virtual HRESULT get_Name(BSTR* retval) = 0;
    // Refused (E_INVALIDARG, name unchanged) for an empty name, a name holding '@' or '/', or the
    // name of another feature of the document (names compare without regard to case).
    virtual HRESULT put_Name(BSTR name) = 0;
    // "MacroFeature", "RefPlane", "RefAxis", "RefPoint", "ProfileFeature", "3DProfileFeature",
    // "OriginProfileFeature", "FtrFolder", "Reference" (a component) and the geometry side's types.
    virtual HRESULT GetTypeName2(BSTR* retval) = 0;
    // A macro feature's IMacroFeatureData (a copy to modify and give back through
    // ModifyDefinition); null for other features.
    virtual HRESULT GetDefinition(IDispatch** retval) = 0;
    // The feature's own object: the reference plane, axis, point or sketch of the geometry side,
    // the macro feature's class object for a macro feature; null when it has none.
    virtual HRESULT GetSpecificFeature2(IDispatch** retval) = 0;
    virtual HRESULT GetNextFeature(IDispatch** retval) = 0;
    virtual HRESULT Select2(VARIANT_BOOL append, long mark, VARIANT_BOOL* retval) = 0;
    // Takes the (changed) definition back and rebuilds the feature.
    virtual HRESULT ModifyDefinition(IDispatch* definition, IDispatch* document, IDispatch* component,
                                     VARIANT_BOOL* retval) = 0;
    virtual HRESULT IsSuppressed(VARIANT_BOOL* retval) = 0;
    virtual HRESULT SetSuppression2(long state, long configurationOption, VARIANT configurationNames,
                                    VARIANT_BOOL* retval) = 0;
    virtual HRESULT get_Visible(long* retval) = 0;
    // Shown (swVisibilityStateShown) or hidden.
    virtual HRESULT put_Visible(long visible) = 0;
};
ZYLDOR_DECLARE_IID(IFeature, "83A33D38-27C5-11CE-BFD4-00400513BB57");

struct IMacroFeatureData : IDispatch
{
    virtual HRESULT GetProgId(BSTR* retval) = 0;
    // S_FALSE with an empty value when there is no parameter of that name (or not of that type).
    virtual HRESULT GetStringByName(BSTR name, BSTR* retval) = 0;
    virtual HRESULT SetStringByName(BSTR name, BSTR value) = 0;
    virtual HRESULT GetIntegerByName(BSTR name, long* retval) = 0;
    virtual HRESULT SetIntegerByName(BSTR name, long value) = 0;
    virtual HRESULT GetDoubleByName(BSTR name, double* retval) = 0;
    virtual HRESULT SetDoubleByName(BSTR name, double value) = 0;
    // Names (VT_BSTR array), types (VT_I4 array), values as text (VT_BSTR array).
    virtual HRESULT GetParameters(VARIANT* names, VARIANT* types, VARIANT* values) = 0;
    virtual HRESULT GetParameterCount(long* retval) = 0;
    // Icon files: regular, suppressed, highlighted (any count; the Parts pass 3).
    virtual HRESULT SetIconFiles(VARIANT iconFiles) = 0;
    virtual HRESULT ISetIconFiles(long count, BSTR* iconFiles) = 0;
    virtual HRESULT GetIconFiles(VARIANT* retval) = 0;
    // Opens and closes selection access while the definition is edited.
    virtual HRESULT AccessSelections(IDispatch* document, IDispatch* component, VARIANT_BOOL* retval) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;
    // The options given at insertion.
    virtual HRESULT get_Options(long* retval) = 0;
    virtual HRESULT put_Options(long options) = 0;
    // Whether the bodies a rebuild answers may be several (all are kept); the classes set it
    // before they make their bodies.
    virtual HRESULT get_EnableMultiBodyConsume(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_EnableMultiBodyConsume(VARIANT_BOOL enable) = 0;
    // The faces (swTopoFace) or edges (swTopoEdge) of a body made for the rebuild that need user
    // identifiers (every one of a new body), their number and their lists (VT_DISPATCH arrays).
    virtual HRESULT GetEntitiesNeedUserIdCount(IDispatch* body, long entityType, long* retval) = 0;
    virtual HRESULT GetEntitiesNeedUserId(IDispatch* body, VARIANT* faces, VARIANT* edges) = 0;
    // The pair of user identifiers by which later rebuilds know a face or edge again.
    virtual HRESULT SetFaceUserId(IDispatch* face, long first, long second, VARIANT_BOOL* retval) = 0;
    virtual HRESULT SetEdgeUserId(IDispatch* edge, long first, long second, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IMacroFeatureData, "739AC7CE-9017-11D5-AF07-0002B34143E5");

struct IFeatureManager : IDispatch
{
    // Inserts a macro feature whose class is `progId` (a COM class registered with the registry),
    // named baseName followed by the first free number ("Mesh1", "Mesh2", ...). paramNames,
    // paramTypes and paramValues are arrays of equal length (VT_BSTR, VT_I4, VT_BSTR); iconFiles a
    // VT_BSTR array. The host regenerates the feature through its class at once; a null result
    // when the arrays do not match, the class cannot be created or its Regenerate fails.
    virtual HRESULT InsertMacroFeature3(BSTR baseName, BSTR progId, VARIANT macroMethods, VARIANT paramNames,
                                        VARIANT paramTypes, VARIANT paramValues, VARIANT dimTypes, VARIANT dimValues,
                                        VARIANT editBodies, VARIANT iconFiles, long options, IDispatch** retval) = 0;
    virtual HRESULT ShowBodies() = 0;
    virtual HRESULT HideBodies() = 0;
    // A folder of the selected features (type 2: from the selection); null without a selection.
    virtual HRESULT InsertFeatureTreeFolder2(long folderType, IDispatch** retval) = 0;
    // A plane from the selected plane: constraint 8 (distance, 256 added: on the other side of
    // it) with firstValue metres. The second and third constraints are 0 here. The new feature;
    // null when the selection holds no plane or the constraint is none the host knows.
    virtual HRESULT InsertRefPlane(long firstConstraint, double firstValue, long secondConstraint, double secondValue,
                                   long thirdConstraint, double thirdValue, IDispatch** retval) = 0;
    // A revolve of the sketch whose line is selected, about that line: a solid of its closed
    // loops or a surface of its edges, through angle1 radians in one direction. Thin, cut and
    // up-to-entity revolves are not offered (null). The new feature; null when nothing revolves.
    virtual HRESULT FeatureRevolve2(VARIANT_BOOL singleDirection, VARIANT_BOOL isSolid, VARIANT_BOOL isThin,
                                    VARIANT_BOOL isCut, VARIANT_BOOL reverseDirection,
                                    VARIANT_BOOL bothDirectionUpToSameEntity, long direction1Type, long direction2Type,
                                    double angle1, double angle2, VARIANT_BOOL offsetReverse1,
                                    VARIANT_BOOL offsetReverse2, double offsetDistance1, double offsetDistance2,
                                    long thinType, double thinThickness1, double thinThickness2, VARIANT_BOOL merge,
                                    VARIANT_BOOL useFeatureScope, VARIANT_BOOL useAutoSelect, IDispatch** retval) = 0;
    // Reference points: type 6 is where the selected axis meets the selected plane (option,
    // distance and count unused). The new points as a VARIANT array of IDispatch; VT_EMPTY when
    // none was made.
    virtual HRESULT InsertReferencePoint(long type, long option, double distance, long count, VARIANT* retval) = 0;
};
ZYLDOR_DECLARE_IID(IFeatureManager, "7109E7BC-5BF5-4100-B4F4-7D72583B3EE3");

// Implemented by a macro feature's class. Each call receives the application, the document and
// the feature (IDispatch). Regenerate answers true (VT_BOOL, or VT_I2 -1), false (VT_I2 0: the
// rebuild failed), a body or an array of bodies (VT_DISPATCH, VT_ARRAY | VT_DISPATCH: the feature's
// geometry), or a VT_BSTR error text (the rebuild error); Edit answers VT_BOOL or VT_I2; Security
// answers a swMacroFeatureSecurityOptions_e number.
struct ISwComFeature : IDispatch
{
    virtual HRESULT Edit(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) = 0;
    virtual HRESULT Regenerate(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) = 0;
    virtual HRESULT Security(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) = 0;
};
ZYLDOR_DECLARE_IID(ISwComFeature, "D0E29E5E-98E8-4B6B-84BC-ED77336B2E91");
