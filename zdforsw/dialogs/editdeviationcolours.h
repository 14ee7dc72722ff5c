#pragma once
// "Edit colours ...": the compare-colours dialog on the application's deviation scale. After OK
// its five swatches become colours 1 to 5 of the scale, the add-in's colour-bar image is made
// again from it and the scale is stored ("CompareColours"); any other answer changes nothing.
class IZDAddinServices;

// True after OK. The add-in may be null (then its colour bar stays as it was).
bool EditDeviationColours(IZDAddinServices* addin);
