#pragma once
// What sets a tool's drag of the selection apart from the plain one; tools that do not drag keep
// the defaults, of which only the manipulator's return after a release matters to them.

struct stDragRules
{
    // A press away from the cage and the manipulator starts a rubber band.
    bool boxSelects = false;
    // Every drag first takes in the loops of the selected edges and duplicates the selection, so
    // that new rows are pulled out; neighbours follow freely, and only an edge not beside the
    // dragged one can be a weld target.
    bool extrudes = false;
    // A dragged point welds onto a boundary vertex within reach, and the moved points snap onto
    // the scan.
    bool weldsAndSnaps = true;
    // After a release the manipulator stands on the selection again; else it goes.
    bool keepsWidget = true;
};
