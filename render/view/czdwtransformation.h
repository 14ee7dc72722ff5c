#pragma once
// The transformation of one model view between world coordinates and window pixels (x to the
// right, y downwards), as the host reports it: the pixel of a world point p is s R p + t, with R
// the view rotation, t the translation in pixels (its z the screen depth) and s the view scale.
// Views keep one, refresh it from the host and hand copies to the pages and the draw routines,
// which turn pixel sizes into world lengths and mouse points into world points with it.
//
// Storage is the host's 4 x 4 layout in row order: rows 0 to 2 hold R with t in the last column,
// row 3 three values carried over from the host and, last, s.
#include <array>
#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

class cZDWTransformation
{
public:
    // The identity with s = 1.
    cZDWTransformation() { SetIdentity(); }
    virtual ~cZDWTransformation() = default;
    cZDWTransformation(const cZDWTransformation&) = default;
    cZDWTransformation& operator=(const cZDWTransformation&) = default;

    void SetIdentity();
    // All sixteen values, row by row.
    void SetMatrix(const double rows[4][4]);
    // R and t from a placement, s as given; the three carried values of row 3 become 0.
    void Set(const tMatrix34d& rotationAndTranslation, double scale);
    // Rows 0 to 2: R with t.
    void GetMatrix(tMatrix34d& out) const;
    double GetScale() const { return m_Matrix[15]; }
    // The sixteen values, row by row, as the host's transforms are read into them.
    std::array<double, 16>& Values() { return m_Matrix; }
    const std::array<double, 16>& Values() const { return m_Matrix; }

    // The world point of the pixel on the plane of screen depth 0: R^T (x - tx, y - ty, -tz) / s.
    void ScreenToWorld(std::int32_t x, std::int32_t y, tVector3d& world) const;
    // The window pixel of the point: each of s R p + t rounded to the nearest pixel (halves up, so
    // that -0.7 is -1 and points left of or above the window stay outside it), held to the 32-bit
    // range (NaN gives 0) so that far points cannot overflow.
    void WorldToScreen(const tVector3d& world, std::int32_t& x, std::int32_t& y) const;
    // The world length of n pixels: the distance between the world points of pixels (n, 0) and (0, 0).
    double PixelsToWorldLength(std::int32_t n) const;

private:
    std::array<double, 16> m_Matrix;
};
