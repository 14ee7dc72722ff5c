#pragma once
// The OpenGL scene renderer. It is bound to a window either with a context of its own
// (CreateContext: pixel format, context, initial state, bitmap texture, display lists 50-61,
// extension entry points, no vertical sync) or attached to a window whose context belongs to someone else
// (AttachToHostWindow: the device context only). Operations called bracketed make the
// renderer's own context current for their work when it is not, and restore afterwards.
//
// Frame, projection, lights and standard views are in cglrendererview.cpp; display lists,
// textures, pixel transfer, frame caching, row flips and the information texts in
// cglrendererpixels.cpp.
#include <memory>

#include "render/cbase3drenderer.h"

class IFrameBufferCache;
class cGDIGraphicsLayer;

class cGLRenderer : public cBase3DRenderer
{
public:
    explicit cGLRenderer(int cacheLevelCount);
    // Releases everything the renderer holds.
    ~cGLRenderer() override;

    // Context (cglrenderer.cpp).
    int CreateContext(HWND* window) override;
    virtual int AttachToHostWindow(HWND* window);
    void Release() override;
    bool MakeCurrent() override;
    void ReleaseCurrent() override;
    bool IsCurrent() override;
    virtual int GetCacheLevelCount() { return m_CacheLevelCount; }
    // Makes the frame-buffer cache once: 2 when one existed or the buffer-region cache was made,
    // 1 for the texture-copy cache (drivers without buffer regions, Mesa among them).
    virtual int CreateFrameBufferCache();
    IFrameBufferCache* GetFrameBufferCache() const { return m_pFrameBufferCache.get(); }
    void SetOrthoDepthRange(float nearPlane, float farPlane);
    void SetPerspectiveDepthRange(float nearPlane, float farPlane);
    float GetOrthoNear() const { return m_OrthoNear; }
    float GetOrthoFar() const { return m_OrthoFar; }
    HGLRC GetContext() const { return m_hRC; }
    HDC GetDeviceContext() const { return m_hDC; }
    bool IsAttachedToHost() const { return m_AttachedToHost; }
    // The bitmap texture CreateContext made in the renderer's context (0: none) and its size.
    std::uint32_t GetBitmapTexture() const { return m_BitmapTexture; }
    std::uint32_t GetBitmapTextureWidth() const { return m_BitmapTextureWidth; }
    std::uint32_t GetBitmapTextureHeight() const { return m_BitmapTextureHeight; }

    // View, projection and frame (cglrendererview.cpp).
    void SetAspectRatio(double aspect) override { m_AspectRatio = aspect; }
    double* GetAspectRatio() override { return &m_AspectRatio; }
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(RECT& out) override;
    void SetupProjection(I3DScene* scene) override;
    bool SetPerspective(bool on) override;
    bool IsPerspective() override { return m_Perspective; }
    void SetFieldAngle(float degrees) override { m_FieldAngle = degrees; }
    float GetFieldAngle() override { return m_FieldAngle; }
    void ZoomToFit(I3DScene* scene, ISceneObject* object) override;
    void GetStandardViewRotation(tMatrix34d& out, const void* unused, int view, bool zUp) override;
    void UpdateLighting(I3DScene* scene) override;
    void ClearFrame(I3DScene* scene) override;
    void Present() override;
    int BeginPickImage() override;
    void EndPickImage() override;
    void ProjectPoint(tVector3d& out, const tVector3d* p, bool withViewRotation) override;
    tVector3d& ViewToWorld(tVector3d& out, const tVector3d* q) override;
    void PushViewRotation() override;
    void PopViewRotation() override;
    void PushViewTransform() override;
    void PopViewTransform() override;
    void SetDepthRange(const tVector3d& min, const tVector3d& max) override;
    void DrawCentreMarker(const tVector3f* point, float size) override;
    // V T(-c): p -> R (p - c) + t.
    virtual void GetModelViewMatrix(tMatrix34d& out);
    virtual void SetupLights(const tVector3f& centre, float radius);
    virtual void StandardViewRotation(tMatrix34d& m, int view);
    virtual void DrawBackground(const void* unused, float topR, float topG, float topB, float bottomR, float bottomG,
                                float bottomB);

    // Display lists, textures, pixels and information (cglrendererpixels.cpp).
    std::uint32_t CreateTexture(cImageBuffer* image) override;
    void DeleteTexture(std::uint32_t name) override;
    void ReadColourPixels(stColourBuffer* image, const RECT* area, GLenum readBuffer, float alphaBias,
                          float alphaScale) override;
    void ReadDepthPixels(stDepthBuffer* image, const RECT* area, float bias, float scale) override;
    void ReadFrame(stFrameSnapshot* frame, const RECT* area, GLenum readBuffer) override;
    void DrawColourImage(stColourBuffer* image, const RECT* part, GLenum drawBuffer, bool in3D) override;
    void DrawColourPixels(stColourBuffer* image, const RECT* rects, unsigned count, GLenum drawBuffer) override;
    void DrawDepthPixels(stDepthBuffer* image, bool in3D) override;
    void DrawFrame(stFrameSnapshot* frame, GLenum drawBuffer, bool in3D) override;
    void SaveFrame(unsigned level, bool back) override;
    void RestoreFrame(unsigned level, bool back) override;
    // The same with the buffer given by its enum.
    virtual void SaveFrameBuffer(unsigned level, GLenum buffer);
    virtual void RestoreFrameBuffer(unsigned level, GLenum buffer);
    cOffscreenCanvas* ResizeCanvas(int width, int height, bool exact) override;
    IGDIGraphicsLayer* ResizeOverlay(int width, int height) override;
    cOffscreenCanvas* GetCanvas() const { return m_pCanvas.get(); }
    void FlipRectInner(RECT* rect) override;
    void FlipPoint(POINT* p) override;
    void FlipRect(RECT* rect) override;
    void FlipPointBack(POINT* p) override;
    // 0x00BBGGRR of the back-buffer pixel at the top-down window point p.
    virtual std::uint32_t ReadPixelColour(const POINT* p, int viewportHeight);
    void GetGLInfo(std::wstring& out) override;
    void GetGLVersionInfo(std::wstring& out) override;

    // Degrees to radians as the projection computes it.
    static constexpr double kDegreesToRadians = 0.017453292519943295;

private:
    int ChooseGLPixelFormat(HDC dc, int colourDepth);
    // The canvas (size step 32, 256 x 256) and the overlay layer of a bound window.
    void CreateCanvasAndOverlay();

    bool m_AttachedToHost = false;
    float m_OrthoNear = 0.0f;
    float m_OrthoFar = 0.0f;
    float m_PerspectiveNear = 0.0f;
    float m_PerspectiveFar = 0.0f;
    HGLRC m_hRC = nullptr;
    HDC m_hDC = nullptr;
    HWND m_hWnd = nullptr;
    HGLRC m_hSavedRC = nullptr;
    HDC m_hSavedDC = nullptr;
    bool m_Perspective = false;
    float m_FieldAngle = 22.0f;
    std::uint32_t m_ViewTransformPushed = 0;
    double m_AspectRatio = 1.0;
    std::unique_ptr<cOffscreenCanvas> m_pCanvas;
    std::unique_ptr<cGDIGraphicsLayer> m_pOverlay;
    int m_CacheLevelCount;
    // Never set: the texture-copy cache is taken only where buffer regions are missing.
    bool m_UseSoftwareCache = false;
    std::unique_ptr<IFrameBufferCache> m_pFrameBufferCache;
    std::uint32_t m_BitmapTexture = 0;
    // Written only when the texture is made.
    std::uint32_t m_BitmapTextureWidth = 0;
    std::uint32_t m_BitmapTextureHeight = 0;
};
