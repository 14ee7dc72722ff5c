#pragma once
// The seam to the geometry side: what a document holds that is geometry (its bodies, its sketch
// manager) lives behind this interface, which the geometry side implements and installs on the
// application (cSldWorks::SetGeometryFactory). The document file keeps the geometry side's named
// byte blocks (stDocumentContent::geometryBlocks) and each feature's geometry block; without a
// geometry side the blocks read from a file are kept as they are and written back unchanged.
#include "platform/host/documents/cdocumentfile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cFeature;
class cModelDoc;

class iDocumentGeometry
{
public:
    virtual ~iDocumentGeometry() = default;
    // The bodies as a VARIANT array of IDispatch (VT_EMPTY when there are none).
    virtual HRESULT GetBodies(long bodyType, bool visibleOnly, VARIANT* bodies) = 0;
    virtual HRESULT CreateNewBody(IDispatch** body) = 0;
    virtual void ShowBodies(bool shown) = 0;
    virtual HRESULT GetSketchManager(IDispatch** sketchManager) = 0;
    // The reference geometry and features the document's calls make (see IModelDoc2 and
    // IFeatureManager for what each takes from the selection); the feature or object made, null
    // when nothing was.
    virtual CComPtr<IDispatch> CreatePlaneFixed(const double p1[3], const double p2[3], const double p3[3]) = 0;
    virtual CComPtr<IDispatch> InsertRefPlane(long constraint, double distance) = 0;
    virtual CComPtr<IDispatch> InsertAxis() = 0;
    virtual CComPtr<IDispatch> InsertReferencePoint(long type) = 0;
    virtual CComPtr<IDispatch> InsertPlanarSurface() = 0;
    virtual CComPtr<IDispatch> InsertRevolve(bool solid, double angle) = 0;
    // An entity that the feature tree does not name itself, selected as `type`: a sketch segment
    // "Line1@Sketch1" (type "EXTSKETCHSEGMENT"). Null when there is none; selectType receives
    // the selection type.
    virtual CComPtr<IDispatch> FindEntity(const std::wstring& name, const std::wstring& type, long& selectType) = 0;
    // Opens a sketch feature's sketch again for drawing; false for another feature, or while a
    // sketch is open.
    virtual bool EditSketch(const cFeature& feature) = 0;
    // Closes the open sketch when it is the feature's; true when it did.
    virtual bool CloseSketchOf(const cFeature& feature) = 0;
    // A feature's content that undo and redo give back (a sketch's entities, as its block of the
    // file holds them), and its restoring; empty and false for a feature without one.
    virtual std::vector<std::uint8_t> ContentOf(const cFeature& feature) const = 0;
    virtual bool RestoreContent(const cFeature& feature, const std::vector<std::uint8_t>& content) = 0;
    // Fills the named blocks that a save writes into the document file, and the blocks of the
    // features whose geometry it keeps.
    virtual void Save(std::map<std::wstring, tByteBlock>& blocks) const = 0;
    // Reads them back after an open; false with the reason fails the open.
    virtual bool Load(const std::map<std::wstring, tByteBlock>& blocks, std::string& error) = 0;
};

using tDocumentGeometryFactory = std::function<std::unique_ptr<iDocumentGeometry>(cModelDoc& document)>;
