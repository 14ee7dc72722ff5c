#pragma once
// The point information of one level of a point cloud's search tree, as the Edit Scan Data page
// shows it: the point count, the tree's node count and the level's node size in the document's
// length unit.
#include <cstdint>
#include <string>

// Decimal digits with a blank between groups of three: 1234567 gives "1 234 567".
std::wstring FormatWithThousands(std::uint64_t value);
// A number written with "%.3f" without its trailing zeros and a point left at the end: 2 gives
// "2", 1.5 gives "1.5", 0.0015 gives "0.002".
std::wstring TrimTrailingZeros(double value);
// "Total points: <points>\r\nTree nodes: <nodes>\r\nResolution: <size> <unit>" (the two fixed
// texts localised); size is the node size already in the document's unit.
std::wstring PointsInformationText(std::uint64_t points, std::uint64_t nodes, double size, const std::wstring& unit);
