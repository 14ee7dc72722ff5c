#pragma once
// A part document's geometry on OCCT: its bodies, its sketch manager, and the geometry behind its
// reference-geometry and sketch features. Every sketch the sketch manager opens is at once a
// "ProfileFeature" (or "3DProfileFeature") of the part, named "Sketch" or "3DSketch" with the
// first number free in the tree, and stays one while it is open, across saves; a 3D sketch closed
// with nothing in it is deleted. Planes, axes and points added here become "RefPlane", "RefAxis"
// and "RefPoint" features.
//
// In the document file the bodies are one named block (the body serializer's bytes) and each
// reference feature keeps its geometry in its feature's block as little-endian doubles: a plane
// its origin, normal and X direction (nine), an axis its two points (six), a point its place
// (three). A template's standard planes carry no block and are made from their
// names. A sketch feature's block is its sketch (cSketch::ToBlock); a revolve's or a macro
// feature's, its bodies (the body serializer's bytes). A sketch opened without a
// plane set opens on the selected plane feature or planar face.
#include "platform/host/documents/idocumentgeometry.h"
#include "platform/host/geometry/features/crevolve.h"
#include "platform/host/geometry/reference/crefaxis.h"
#include "platform/host/geometry/reference/crefplane.h"
#include "platform/host/geometry/sketches/csketchmanager.h"
#include "platform/host/geometry/step/stepwriter.h"

#include <vector>

class cFeature;

class cPartGeometry final : public iDocumentGeometry
{
public:
    explicit cPartGeometry(cModelDoc& document);
    ~cPartGeometry() override;

    // The geometry of a part document (null for another document or none of this host's).
    static cPartGeometry* Of(cModelDoc& document);

    void AddBody(const CComPtr<IBody2>& body) { m_Bodies.push_back(body); }
    const std::vector<CComPtr<IBody2>>& Bodies() const { return m_Bodies; }
    // The part's own bodies, then those of its features (revolves, macro features' last rebuilds)
    // in tree order, suppressed features left out: what the part shows and exports.
    std::vector<CComPtr<IBody2>> AllBodies() const;
    // Those of AllBodies the part shows: hidden bodies and the bodies of hidden features left out
    // (GetBodies' visible bodies).
    std::vector<CComPtr<IBody2>> ShownBodies() const;
    // A reference-plane feature named after baseName (numbered to be unique).
    cFeature* AddPlane(const CComPtr<cRefPlane>& plane, const std::wstring& baseName = L"Plane");
    cFeature* AddAxis(const CComPtr<cRefAxis>& axis, const std::wstring& baseName = L"Axis");
    cFeature* AddPoint(const CComPtr<cRefPoint>& point, const std::wstring& baseName = L"Point");
    // The plane or axis behind a feature of that name, or null.
    cRefPlane* Plane(const std::wstring& featureName) const;
    cRefAxis* Axis(const std::wstring& featureName) const;
    cSketchManager& Sketches() const { return *m_Sketches; }
    // The sketch behind a sketch feature of that name, or null.
    cSketch* SketchOf(const std::wstring& featureName) const;
    // Opens a 2D sketch on the plane of that feature; false with the reason.
    bool OpenSketch(const std::wstring& planeFeature, std::string& error);
    // A solid revolve of a sketch feature's closed profile about the sketch's first centre line,
    // by angle radians; the body is the feature's (cFeature::Bodies). Null with the reason.
    cFeature* AddRevolve(const std::wstring& sketchFeature, double angle, std::string& error);
    // Everything a STEP file of the part holds: its bodies and its reference geometry.
    stStepContents StepContents() const;

    HRESULT GetBodies(long bodyType, bool visibleOnly, VARIANT* bodies) override;
    HRESULT CreateNewBody(IDispatch** body) override;
    // Hides or shows every body the part has now, each on its own, as the body's own hide does.
    void ShowBodies(bool shown) override;
    HRESULT GetSketchManager(IDispatch** sketchManager) override;
    CComPtr<IDispatch> CreatePlaneFixed(const double p1[3], const double p2[3], const double p3[3]) override;
    CComPtr<IDispatch> InsertRefPlane(long constraint, double distance) override;
    CComPtr<IDispatch> InsertAxis() override;
    CComPtr<IDispatch> InsertReferencePoint(long type) override;
    CComPtr<IDispatch> InsertPlanarSurface() override;
    CComPtr<IDispatch> InsertRevolve(bool solid, double angle) override;
    CComPtr<IDispatch> FindEntity(const std::wstring& name, const std::wstring& type, long& selectType) override;
    bool EditSketch(const cFeature& feature) override;
    bool CloseSketchOf(const cFeature& feature) override;
    std::vector<std::uint8_t> ContentOf(const cFeature& feature) const override;
    bool RestoreContent(const cFeature& feature, const std::vector<std::uint8_t>& content) override;
    void Save(std::map<std::wstring, tByteBlock>& blocks) const override;
    bool Load(const std::map<std::wstring, tByteBlock>& blocks, std::string& error) override;

private:
    cFeature* AddReference(const wchar_t* typeName, const std::wstring& baseName, IDispatch* specific,
                           const std::vector<double>& values);
    cFeature* FeatureOf(const cSketch& sketch) const;
    void SketchOpened(const CComPtr<cSketch>& sketch);
    void SketchClosed(const CComPtr<cSketch>& sketch);
    // The selected objects behind plane, axis or sketch-segment selections, in selection order.
    std::vector<cRefPlane*> SelectedPlanes() const;
    std::vector<cRefAxis*> SelectedAxes() const;
    // Adds the revolve's body and its feature; null with the reason when nothing revolves.
    cFeature* Revolve(cSketch* sketch, const CComPtr<cSketchSegment>& axis, const stRevolveParameters& parameters,
                      std::string& error);

    cModelDoc& m_Document;
    // The part's bodies that hold a shape (a new body holds none until it is built).
    std::vector<CComPtr<IBody2>> BuiltBodies() const;

    std::vector<CComPtr<IBody2>> m_Bodies;
    CComPtr<cSketchManager> m_Sketches;
};

// Installs this geometry on the application: every new or opened part gets a cPartGeometry, the
// application's modeller is the OCCT one, and its views draw the model (cModelDisplay).
class cSldWorks;
void InstallPartGeometry(cSldWorks& application);
