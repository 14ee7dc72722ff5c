#pragma once
// Fixed-pipeline drawing of a scene sketch into a view: its section polylines as points (selected
// vertices in the sketch-selection colour, the others in the line colour) and, unless only points
// are asked for, as line strips; then its fitted line entities as thick segments in the sketch's
// frame. Runs with the view's context current and the object's place in the scene already on the
// model-view; leaves the OpenGL state as it found it. Nothing happens for a null object.
class ZD_SketchObject;

void DrawSketchObjectGL(ZD_SketchObject* object, bool pointsOnly);
