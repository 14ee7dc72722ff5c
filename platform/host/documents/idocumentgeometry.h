#pragma once
// The seam to the geometry side: what a document holds that is geometry (its bodies, its sketch
// manager) lives behind this interface, which the geometry side implements and installs on the
// application (cSldWorks::SetGeometryFactory). The document file keeps the geometry side's named
// byte blocks (stDocumentContent::geometryBlocks) and each feature's geometry block; without a
// geometry side the blocks read from a file are kept as they are and written back unchanged.
#include "platform/host/documents/cdocumentfile.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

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
    // Fills the named blocks that a save writes into the document file.
    virtual void Save(std::map<std::wstring, tByteBlock>& blocks) const = 0;
    // Reads them back after an open; false with the reason fails the open.
    virtual bool Load(const std::map<std::wstring, tByteBlock>& blocks, std::string& error) = 0;
};

using tDocumentGeometryFactory = std::function<std::unique_ptr<iDocumentGeometry>(cModelDoc& document)>;
