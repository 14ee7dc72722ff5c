#pragma once
// An oriented box that the user resizes by dragging its faces: the clipping box of a scene, which
// the scan editing page draws with six face handles, picks by colour and uses to clip, isolate or
// copy out scan data. The frame's rotation columns are the box axes and its translation is the box
// centre; the half extents run along those axes and stay positive once the box was fitted.
//
// Handle k (1 to 6 for the +x, -x, +y, -y, +z and -z faces) has the pick id basePickId + k in the
// view's colour-pick image; highlightedHandle is the handle under the cursor, which a drag moves.
#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"

struct stClippingBox
{
    static constexpr std::uint32_t FacePlusX = 1;
    static constexpr std::uint32_t FaceMinusX = 2;
    static constexpr std::uint32_t FacePlusY = 3;
    static constexpr std::uint32_t FaceMinusY = 4;
    static constexpr std::uint32_t FacePlusZ = 5;
    static constexpr std::uint32_t FaceMinusZ = 6;

    bool active = false;
    std::uint32_t basePickId = 0;
    std::uint32_t highlightedHandle = 0; // 1 to 6; any other value: none
    tMatrix34d frame;
    double halfExtents[3] = {0.0, 0.0, 0.0};
    bool reservedFlag = false;

    // Activation keeps the pick-id base of the handles.
    void Enable(std::uint32_t pickIdBase)
    {
        basePickId = pickIdBase;
        active = true;
    }
    void Disable() { active = false; }
    bool IsActive() const { return active; }
    // The handle of a pick id: id - base when above the base and at most base + 6, else none.
    // True when the highlighted handle changed.
    bool SetHoveredHandle(std::uint32_t pickId);
    // The highlighted face moves by the drag (world coordinates), see MoveBoxFace.
    bool DragHandle(const float displacement[3]);
    // Axis-aligned around the box (identity rotation, its centre, half its size, never below the
    // smallest half extent) and active with the pick-id base; an invalid box leaves it inactive.
    // True when the box was fitted.
    bool FitTo(const tAlignedBBox<float>& box, std::uint32_t pickIdBase);
};

// The smallest half extent a drag leaves: a face dragged past the opposite one stops there, so the
// box never turns inside out.
constexpr double kMinimumHalfExtent = 1e-6;

// Moves the picked face along its outward normal by |d| / cos(angle between d and the normal),
// keeping the opposite face in place; d is the drag in world coordinates. A drag within 10 degrees
// of the face's plane, a zero drag or no picked face changes nothing. True when the box changed.
bool MoveBoxFace(stClippingBox& box, const float displacement[3]);
