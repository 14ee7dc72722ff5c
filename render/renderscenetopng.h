#pragma once
// Draws a scene (its meshes and point clouds) or one mesh with the system's renderer into a
// headless OpenGL context of a given size, from one of the standard views fitted to the scene,
// and gives back the pixels or saves them as a PNG file. Views are
// named as the host names them, Y up: front looks along -Z, top along -Y, right along -X, iso from
// the front-right-top corner.
#include <cstdint>
#include <string>
#include <vector>

class cBase3DScene;
class cMesh;

enum class eStandardView
{
    Iso,
    Front,
    Top,
    Right
};

enum class eMeshRendererKind
{
    // Meshes from vertex and index buffers, smooth shaded (immediate mode where buffers are not
    // offered); immediate mode is flat shaded. Point clouds always draw from their buffers.
    Hardware,
    Immediate
};

struct stMeshImageOptions
{
    int width = 800;
    int height = 600;
    eStandardView view = eStandardView::Iso;
    eMeshRendererKind renderer = eMeshRendererKind::Hardware;
    // Draw the vertices' own colours (red, green, blue) instead of the front colour.
    bool vertexColours = false;
};

// "iso", "front", "top", "right"; false for anything else.
bool ParseStandardView(const std::string& name, eStandardView& out);
// The renderer's standard view number and z-up flag of a named view.
void GetStandardViewNumber(eStandardView view, int& number, bool& zUp);

// RGBA rows top-down, width x height. Every mesh and point cloud of the scene is drawn by its
// draw options; point clouds take their display colours and their drawing builds their buffers
// (released again before the context goes). False, with the reason in error, when no context can
// be made or the size is outside 1..16384.
bool RenderSceneImage(cBase3DScene& scene, const stMeshImageOptions& options, std::vector<std::uint8_t>& rgba,
                      std::string* error);
bool RenderSceneToPNG(cBase3DScene& scene, const std::string& pngPath, const stMeshImageOptions& options,
                      std::string* error);
// One mesh, as a scene of its own. The mesh is drawn as it is (selected triangles in the
// selection colour); drawing writes its vertices' index words and derives their hidden and
// selected flags from the triangles.
bool RenderMeshImage(cMesh& mesh, const stMeshImageOptions& options, std::vector<std::uint8_t>& rgba,
                     std::string* error);
bool RenderMeshToPNG(cMesh& mesh, const std::string& pngPath, const stMeshImageOptions& options, std::string* error);
