#pragma once
// The part of the scene renderer that needs no graphics library: the view box (in view units,
// with its centre), the view rotation V (rotation about the view centre, then a shift: x and y
// pan, z depth), the base rotation, the standard-view work matrix and the conversions between
// window pixels and view units. Its own operations call each other through the virtual table, so
// a derived renderer's overrides take effect.

#include "render/i3dscenerenderer.h"
#include "render/iviewstate.h"

class cBase3DRenderer : public I3DSceneRenderer
{
public:
    // A saved view box and rotation of one renderer (none: a zero box and the identity).
    struct stViewState : public IViewState
    {
        explicit stViewState(cBase3DRenderer* renderer);
        // Sets the rotation, then the box without depth update, then the depth range.
        void Apply() override;

        cBase3DRenderer* renderer;
        tVector3d min;
        tVector3d max;
        tMatrix34d rotation;
    };

    cBase3DRenderer();
    ~cBase3DRenderer() override;

    ISceneObjectRenderer* GetSceneObjectRenderer(ISceneObject* object, const GUID& kind) override;
    void LowerMinimumLevel(std::uint32_t level) override;
    std::uint32_t GetMinimumLevel() override { return m_MinimumLevel; }
    void WindowToView(const POINT* p, float& x, float& y) override;
    void ViewToWindowInRect(const RECT* viewport, const float* x, const float* y, POINT& out) override;
    void ViewToWindow(const double* x, const double* y, POINT& out) override;
    void ViewToWindow(const float* x, const float* y, POINT& out) override;
    float PixelsToViewLength(int pixels) override;
    IViewState* CreateViewState() override;
    void FitView(I3DScene* scene, ISceneObject* object) override;

    virtual void GetViewBox(tVector3d& min, tVector3d& max);
    virtual void SetViewBox(const tVector3d& min, const tVector3d& max, bool updateDepth);
    virtual void SetDepthRange(const tVector3d& min, const tVector3d& max) = 0;
    virtual double GetViewWidth();
    virtual double GetViewHeight();
    // Gives the box the aspect (width / height) exactly, its size the mean of the current side and
    // the side the aspect asks for, about the same centre; z stays.
    virtual void MatchAspect(double aspect);
    virtual void GrowViewBox(double left, double right, double bottom, double top);
    virtual void GrowViewBox(double margin);
    // The rotation with z translation 0, then FitView.
    virtual void SetViewRotationAndFit(const tMatrix34d* rotation, I3DScene* scene, ISceneObject* object);
    virtual void SetViewRotation(const tMatrix34d* rotation);
    virtual tMatrix34d* GetViewRotation();
    virtual void SetPan(double x, double y);
    virtual void SetDepthShift(double z);
    virtual tVector3d* GetViewCentre();
    virtual void DrawCentreMarker(const tVector3f* point, float size);
    // (b - a) in view units, z 0.
    virtual tVector3f& WindowDelta(tVector3f& out, const POINT* a, const POINT* b);
    virtual bool* GetUserFlag() { return &m_UserFlag; }
    virtual void SetUserFlag(bool on) { m_UserFlag = on; }

    tMatrix34d* GetBaseRotation() { return &m_BaseRotation; }
    void SetBaseRotation(const tMatrix34d& m) { m_BaseRotation = m; }

    // Margin of FitView around the fitted box.
    static constexpr float kFitMargin = 1.15f;

protected:
    bool m_UserFlag = false;
    tVector3d m_ViewMin{-1.0, -1.0, 0.0};
    tVector3d m_ViewMax{1.0, 1.0, 0.0};
    tVector3d m_ViewCentre{0.0, 0.0, 0.0};
    tMatrix34d m_ViewRotation;
    tMatrix34d m_BaseRotation;
    tMatrix34d m_StandardView;
    std::uint32_t m_MinimumLevel = 0;
};
