#pragma once
// How far the deviation colour scale reaches either side of zero, in zero-range tolerances: the
// ends of the colour bar, the Min/Max text under it, and the search radius beyond which a point
// shows grey. Every deviation map and its range text use this one factor, so that what a page
// writes under the bar is what its colours show.
inline constexpr double kDeviationRangeFactor = 5.0;
