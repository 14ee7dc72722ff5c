#pragma once
// The add-face tools: "Add 4 sided face" collects four corners, one per press (on the scan under
// the pixel while snapping, else on the view plane), the next one following the pointer;
// "Add rectangular face" takes two opposite pixels of a screen rectangle. The last press adds the
// face, turned towards the viewer, as one undo step, and hands back to the select tool; a face
// whose corners coincide or that has no area is refused and the tool waits for another press.
#include <memory>

#include "appkernel/core/records/tvertex.h"
#include "zdforsw/pages/editmodel/tools/editmodeltool.h"
#include "zdforsw/pages/editmodel/tools/quadfacepicks.h"

class cAddFaceTool : public cEditModelTool
{
public:
    using cEditModelTool::cEditModelTool;
    eEditModelTool Id() const override { return eEditModelTool::AddFace; }
    void Press(long x, long y, long flags) override;
    void Move(long x, long y, long flags) override;
    bool Release(long) override { return false; }
    void DoubleClick(long, long, long) override {}
    void Draw(const cZDWTransformation& view, COLORREF front, float handleLength) const override;
    // The corners picked so far go.
    void Cancel() override;

    // The rectangle (true) or the four corners (false); a change starts the face again.
    void SetRectangular(bool rectangular);
    bool IsRectangular() const { return m_bRectangular; }
    const stQuadCornerPoints* GetCornerPicks() const { return m_pCornerPicks.get(); }
    const stRectangleCornerPicks* GetRectPicks() const { return m_pRectPicks.get(); }

private:
    void PickQuadCorner(long x, long y);
    void PickRectangleCorner(long x, long y);
    // The point of the scan under the pixel along the viewing direction, with the hit triangle's
    // normal; x is FLT_MAX where no scan is hit.
    tVertex<float> PickPointOnMesh(long x, long y);

    bool m_bRectangular = false;
    // Null while no corner is picked.
    std::unique_ptr<stQuadCornerPoints> m_pCornerPicks;
    std::unique_ptr<stRectangleCornerPicks> m_pRectPicks;
};
