#pragma once
// The arc cosine rounded to single precision, as static_cast<float>(std::acos(cosine)) gives it,
// bit for bit, at a fraction of the cost: a polynomial in double precision that lies within a
// known bound of the true angle, and the library's acos only where that bound straddles the
// midpoint between two floats (about one call in a hundred thousand). The angle weights of vertex
// normals need a float angle per triangle corner, tens of millions of them on a scan.

// cosine must lie in [-1, 1].
float AcosToFloat(double cosine);
