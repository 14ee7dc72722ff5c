#pragma once
// The deviation colour editor as the pages with a deviation map open it: modal, without a parent;
// with OK its five colours become the editable colours of the application's deviation scale, the
// add-in's colour-bar image is refilled and the scale is stored as "CompareColours". The page then
// shows the new bar and recolours its map itself.
class CZDForSW;

// True when the editor closed with OK (and the colours changed); anything else changes nothing.
bool EditDeviationColours(CZDForSW* addin);
