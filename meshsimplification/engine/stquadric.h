#pragma once
// The symmetric 4 x 4 error matrix of quadric-error decimation, kept as its ten upper-triangle
// entries in row order:
//   row 1: 0 1 2 3    row 2: (1) 4 5 6    row 3: (2) (5) 7 8    row 4: (3) (6) (8) 9
// The quadric of the plane a x + b y + c z + d = 0 measures the squared distance to that plane;
// sums of plane quadrics measure the sum of squared distances to all of them.

struct stQuadric
{
    double m[10] = {};

    static constexpr stQuadric FromPlane(double a, double b, double c, double d)
    {
        return stQuadric{{a * a, a * b, a * c, a * d, b * b, b * c, b * d, c * c, c * d, d * d}};
    }

    constexpr stQuadric& operator+=(const stQuadric& other)
    {
        for (int i = 0; i < 10; ++i)
            m[i] += other.m[i];
        return *this;
    }
    friend constexpr stQuadric operator+(stQuadric a, const stQuadric& b) { return a += b; }

    // v^T Q v for v = (x, y, z, 1).
    constexpr double Evaluate(double x, double y, double z) const
    {
        return m[0] * x * x + 2 * m[1] * x * y + 2 * m[2] * x * z + 2 * m[3] * x + m[4] * y * y + 2 * m[5] * y * z +
               2 * m[6] * y + m[7] * z * z + 2 * m[8] * z + m[9];
    }

    // The determinant of the 3 x 3 matrix whose element (r, c) is entry a<r><c>.
    constexpr double Determinant(int a11, int a12, int a13, int a21, int a22, int a23, int a31, int a32, int a33) const
    {
        return m[a11] * m[a22] * m[a33] + m[a13] * m[a21] * m[a32] + m[a12] * m[a23] * m[a31] -
               m[a13] * m[a22] * m[a31] - m[a11] * m[a23] * m[a32] - m[a12] * m[a21] * m[a33];
    }
};
