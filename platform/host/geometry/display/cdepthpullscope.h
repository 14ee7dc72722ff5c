#pragma once
// Draws what lies on a surface (sketches, points, axes) a few pixels nearer the viewer than it is,
// so that a surface at the same depth (a scan an add-in drew, its noise level with or in front of
// the curve) leaves it visible, while anything farther in front still hides it.
// The projection is moved along its depth axis by that many pixels and put back at the end.
class cDepthPullScope
{
public:
    explicit cDepthPullScope(double pixels);
    ~cDepthPullScope();
    cDepthPullScope(const cDepthPullScope&) = delete;
    cDepthPullScope& operator=(const cDepthPullScope&) = delete;
};
