#pragma once
// The scene renderer through which a view draws: its context, view transformation, projection,
// lights, pixel transfer between window and memory, and the conversions between window pixels,
// view units and world coordinates. cBase3DRenderer holds the view state; cGLRenderer draws with
// OpenGL. Observers of the renderer event learn that the renderer is about to give up its
// drawing context.
#include <cstdint>
#include <string>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/system/cimagebuffer.h"
#include "appkernel/core/system/stframesnapshot.h"
#include "platform/wgl/wingdi.h"

#include <GL/gl.h>

#include "render/windowpoint.h"
#include "scene/sceneguid.h"
#include "scene/tevent.h"

class I3DScene;
class IGDIGraphicsLayer;
class cOffscreenCanvas;
class ISceneObject;
class ISceneObjectRenderer;
class IViewState;

class I3DSceneRenderer
{
public:
    using tRendererEvent = tEvent<I3DSceneRenderer, cEventDummyLocker>;

    I3DSceneRenderer() = default;
    I3DSceneRenderer(const I3DSceneRenderer&) = delete;
    I3DSceneRenderer& operator=(const I3DSceneRenderer&) = delete;
    virtual ~I3DSceneRenderer() = default;

    tRendererEvent& GetEvent() { return m_Event; }

    // The drawer of one object of a given kind, or null.
    virtual ISceneObjectRenderer* GetSceneObjectRenderer(ISceneObject* object, const GUID& kind) = 0;

    // Context. CreateContext makes a context of the renderer's own for the window; 0 or -1.
    virtual int CreateContext(HWND* window) = 0;
    // Gives up everything bound to the window; the renderer can be bound again.
    virtual void Release() = 0;
    // True when the renderer's context was already current.
    virtual bool MakeCurrent() = 0;
    virtual void ReleaseCurrent() = 0;
    virtual bool IsCurrent() = 0;

    // Viewport and projection.
    virtual void SetAspectRatio(double aspect) = 0;
    virtual double* GetAspectRatio() = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // left = x, top = y, right = x + width, bottom = y + height of GL_VIEWPORT.
    virtual void GetViewport(RECT& out) = 0;
    virtual void SetupProjection(I3DScene* scene) = 0;
    virtual bool SetPerspective(bool on) = 0;
    virtual bool IsPerspective() = 0;
    virtual void SetFieldAngle(float degrees) = 0;
    virtual float GetFieldAngle() = 0;
    virtual void ZoomToFit(I3DScene* scene, ISceneObject* object) = 0;
    virtual void FitView(I3DScene* scene, ISceneObject* object) = 0;
    virtual void GetStandardViewRotation(tMatrix34d& out, const void* unused, int view, bool zUp) = 0;
    virtual void UpdateLighting(I3DScene* scene) = 0;

    // Textures: a 24-bit image becomes a texture name; 0xFFFFFFFF for no image.
    virtual std::uint32_t CreateTexture(cImageBuffer* image) = 0;
    virtual void DeleteTexture(std::uint32_t name) = 0;

    virtual void LowerMinimumLevel(std::uint32_t level) = 0;
    virtual std::uint32_t GetMinimumLevel() = 0;

    // Frames.
    virtual void ClearFrame(I3DScene* scene) = 0;
    virtual void OnRender(void* first, void* second, int value) = 0;
    virtual void Present() = 0;
    virtual int BeginPickImage() = 0;
    virtual void EndPickImage() = 0;

    // Window, view and world coordinates.
    virtual void WindowToView(const POINT* p, float& x, float& y) = 0;
    virtual void ViewToWindowInRect(const RECT* viewport, const float* x, const float* y, POINT& out) = 0;
    virtual void ViewToWindow(const double* x, const double* y, POINT& out) = 0;
    virtual void ViewToWindow(const float* x, const float* y, POINT& out) = 0;
    virtual float PixelsToViewLength(int pixels) = 0;
    virtual void ProjectPoint(tVector3d& out, const tVector3d* p, bool withViewRotation) = 0;
    virtual tVector3d& ViewToWorld(tVector3d& out, const tVector3d* q) = 0;
    virtual void PushViewRotation() = 0;
    virtual void PopViewRotation() = 0;
    virtual void PushViewTransform() = 0;
    virtual void PopViewTransform() = 0;

    // Pixel transfer; rectangles are in OpenGL window rows (top = the smaller y, from the bottom).
    virtual void ReadColourPixels(stColourBuffer* image, const RECT* area, GLenum readBuffer, float alphaBias,
                                  float alphaScale) = 0;
    virtual void ReadDepthPixels(stDepthBuffer* image, const RECT* area, float bias, float scale) = 0;
    virtual void ReadFrame(stFrameSnapshot* frame, const RECT* area, GLenum readBuffer) = 0;
    virtual void DrawColourImage(stColourBuffer* image, const RECT* part, GLenum drawBuffer, bool in3D) = 0;
    virtual void DrawColourPixels(stColourBuffer* image, const RECT* rects, unsigned count, GLenum drawBuffer) = 0;
    virtual void DrawDepthPixels(stDepthBuffer* image, bool in3D) = 0;
    virtual void DrawFrame(stFrameSnapshot* frame, GLenum drawBuffer, bool in3D) = 0;
    // Through the frame-buffer cache, when the renderer has one: a copy of the viewport of the
    // back (or front) buffer into a level, and back.
    virtual void SaveFrame(unsigned level, bool back) = 0;
    virtual void RestoreFrame(unsigned level, bool back) = 0;

    // The offscreen canvas grown to at least width x height (exactly that with exact), and the
    // overlay layer at exactly that size (made on first use).
    virtual cOffscreenCanvas* ResizeCanvas(int width, int height, bool exact) = 0;
    virtual IGDIGraphicsLayer* ResizeOverlay(int width, int height) = 0;

    // Row flips between window (top-down) and OpenGL (bottom-up) rows, in place.
    virtual void FlipRectInner(RECT* rect) = 0;
    virtual void FlipPoint(POINT* p) = 0;
    virtual void FlipRect(RECT* rect) = 0;
    virtual void FlipPointBack(POINT* p) = 0;

    // Reports of the OpenGL implementation.
    virtual void GetGLInfo(std::wstring& out) = 0;
    virtual void GetGLVersionInfo(std::wstring& out) = 0;

    // A new copy of the view, owned by the caller.
    virtual IViewState* CreateViewState() = 0;

private:
    tRendererEvent m_Event;
};
