#pragma once
// Scale of the Mesh Tools: every vertex position multiplied axis by axis about the origin of the
// part's coordinate system (in double, stored as floats), then fresh vertex normals and box.
//
// A factor below the smallest one is refused, so that neither a typed 0 nor a negative value can
// collapse or mirror the scan before a commit that has no undo.

class cMesh;

inline constexpr double kSmallestScaleFactor = 1e-5;

struct stScaleFactors
{
    double x = 1, y = 1, z = 1;
    bool IsUsable() const
    {
        return x >= kSmallestScaleFactor && y >= kSmallestScaleFactor && z >= kSmallestScaleFactor;
    }
};

// False, with the mesh unchanged, when a factor is below the smallest one (or not a number).
bool ScaleMeshAxes(cMesh& mesh, const stScaleFactors& factors);
