#pragma once
// While the view moves (redraws deferred), a mesh this big is drawn as points of kCoarsePointSize
// unless vertex buffers draw it: the views' passes and the pages that draw meshes of their own.
class cMeshObject;

inline constexpr float kCoarsePointSize = 3.5f;

bool IsCoarse(cMeshObject& mesh, bool deferred);
