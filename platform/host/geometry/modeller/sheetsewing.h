#pragma once
// Sewing of sheet bodies into one body: the shapes joined along edges that meet within the
// tolerance; a closed result becomes a solid. The answer is null when the sheets do not join into
// one connected shell (a gap wider than the tolerance, a sheet apart from the others).
#include <TopoDS_Shape.hxx>

#include <vector>

TopoDS_Shape SewSheets(const std::vector<TopoDS_Shape>& sheets, double tolerance);
