/*
 * Copies the viewport's colour into a row-by-row grid of textures and paints it back as quads in
 * window coordinates. Save records the area and fits the texture table to it; Restore walks that
 * same recorded area, so the n-th tile visited meets the n-th texture both times. Both need a
 * renderer set and its context current, as do the table's texture deletions.
 */
#include "render/framecache/cglcache.h"

#include "render/cglrenderer.h"
#include "render/glstateguards.h"

namespace
{

// Calls body(x, y) for the lower-left corner of every tile of area, rows from the bottom.
template <typename tBody>
void ForEachTile(const RECT& area, tBody body)
{
    // The last tile of a row or column may reach past the area: a width of 1000 gives tiles at 0
    // and 512, the second ending at 1024.
    for (LONG y = area.top; y < area.bottom; y += cGLCache::kTileSide)
        for (LONG x = area.left; x < area.right; x += cGLCache::kTileSide)
            body(x, y);
}

// Loads the identity into one matrix stack for the scope.
class cIdentityMatrix
{
public:
    explicit cIdentityMatrix(GLenum mode) : m_Mode(mode)
    {
        glMatrixMode(mode);
        glPushMatrix();
        glLoadIdentity();
    }
    // Selects its own stack again before popping, because another matrix mode may have become
    // current in the meantime.
    ~cIdentityMatrix()
    {
        glMatrixMode(m_Mode);
        glPopMatrix();
    }
    cIdentityMatrix(const cIdentityMatrix&) = delete;
    cIdentityMatrix& operator=(const cIdentityMatrix&) = delete;

private:
    GLenum m_Mode;
};

GLuint BoundTexture()
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

} // namespace

void cGLCache::SetRenderer(cGLRenderer* renderer)
{
    m_pRenderer = renderer;
    // With an empty area Restore visits no tile, so textures left from an earlier save are not
    // drawn.
    m_Area = RECT{0, 0, 0, 0};
}

void cGLCache::Release()
{
    if (m_pRenderer && !m_Textures.empty())
        glDeleteTextures(GLsizei(m_Textures.size()), m_Textures.data());
    m_Textures.clear();
    m_pRenderer = nullptr;
    m_Area = RECT{0, 0, 0, 0};
}

// Shrinking deletes the surplus textures at the end; growing generates and sets up only the added
// ones, so existing names keep their place. The caller passes a count that differs from the
// present one.
void cGLCache::ResizeTable(std::size_t tiles)
{
    const std::size_t have = m_Textures.size();
    if (tiles < have)
    {
        glDeleteTextures(GLsizei(have - tiles), m_Textures.data() + tiles);
        m_Textures.resize(tiles);
        return;
    }
    m_Textures.resize(tiles, 0);
    glGenTextures(GLsizei(tiles - have), m_Textures.data() + have);
    const GLuint previous = BoundTexture();
    for (std::size_t i = have; i < tiles; ++i)
    {
        glBindTexture(GL_TEXTURE_2D, m_Textures[i]);
        // Only mipmap level 0 is ever filled, and the default minifying filter would need the
        // other levels for the texture to be usable.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    glBindTexture(GL_TEXTURE_2D, previous);
}

bool cGLCache::Save(GLenum readBuffer)
{
    if (!m_pRenderer)
        return false;
    m_pRenderer->GetViewport(m_Area);
    // Rounds up to whole tiles: 1000 x 700 pixels give 1511 / 512 = 2 across and 1211 / 512 = 2
    // down, four textures in all.
    const LONG across = (m_Area.right - m_Area.left + kTileSide - 1) / kTileSide;
    const LONG down = (m_Area.bottom - m_Area.top + kTileSide - 1) / kTileSide;
    if (across <= 0 || down <= 0)
        return true;
    const std::size_t tiles = std::size_t(across) * std::size_t(down);
    if (tiles != m_Textures.size())
        ResizeTable(tiles);
    if (readBuffer != kKeepBuffer)
        glReadBuffer(readBuffer);
    std::size_t next = 0;
    ForEachTile(m_Area, [&](LONG x, LONG y) {
        glBindTexture(GL_TEXTURE_2D, m_Textures[next++]);
        // Respecifies the texture's storage on every copy, so new textures need no allocation
        // beforehand. Pixels an edge tile reads from outside the window are undefined, but Restore
        // draws them outside the viewport, where they are clipped.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, x, y, kTileSide, kTileSide, 0);
    });
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool cGLCache::Restore(GLenum drawBuffer)
{
    if (!m_pRenderer)
        return false;
    if (m_Textures.empty())
        return true;
    if (drawBuffer != kKeepBuffer)
        glDrawBuffer(drawBuffer);
    const GLuint previousTexture = BoundTexture();
    {
        // The pushed transform attributes bring the matrix mode back.
        const cGLTransformAttribState attributes;
        // The projection guard has to come second: it leaves GL_PROJECTION as the current mode,
        // and the glOrtho below multiplies into the current matrix.
        const cIdentityMatrix modelView(GL_MODELVIEW);
        const cIdentityMatrix projection(GL_PROJECTION);
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        // One unit becomes one window pixel, with the origin where the window has it, so tile
        // corners can be given as the coordinates they were copied from.
        glOrtho(vp[0], vp[0] + vp[2], vp[1], vp[1] + vp[3], -1.0, 1.0);

        const cGLEnableState depthTest(GL_DEPTH_TEST, false);
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        // Keeps the quads from touching the depth buffer, which the caller may restore separately.
        glDepthMask(GL_FALSE);
        const cGLEnableState lighting(GL_LIGHTING, false);
        const cGLEnableState texturing(GL_TEXTURE_2D, true);
        const cGLShadeModelState shade(GL_FLAT);
        const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
        // Under the default modulating texture environment, white leaves the texture colours
        // unchanged.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        std::size_t next = 0;
        ForEachTile(m_Area, [&](LONG x, LONG y) {
            glBindTexture(GL_TEXTURE_2D, m_Textures[next++]);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2i(x, y);
            glTexCoord2f(0, 1);
            glVertex2i(x, y + kTileSide);
            glTexCoord2f(1, 1);
            glVertex2i(x + kTileSide, y + kTileSide);
            glTexCoord2f(1, 0);
            glVertex2i(x + kTileSide, y);
            glEnd();
        });
        glBindTexture(GL_TEXTURE_2D, previousTexture);
        glDepthMask(depthMask);
    }
    return true;
}
