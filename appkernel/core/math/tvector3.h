#pragma once
// The 3D vectors of the geometry core. Float vectors are storage: arithmetic that mixes or scales
// them widens to double and narrows once at the end, so float data loses no more than one rounding.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

struct tVector3d;

struct tVector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr tVector3f() = default;
    // From any three numbers (floats, doubles, integers), each narrowed to float.
    template <typename A, typename B, typename C>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && std::is_arithmetic_v<C>
    constexpr tVector3f(A ax, B ay, C az)
        : x(static_cast<float>(ax)), y(static_cast<float>(ay)), z(static_cast<float>(az))
    {
    }
    constexpr explicit tVector3f(const tVector3d& d);
    constexpr tVector3f& operator=(const tVector3d& d);

    constexpr void Set(double ax, double ay, double az)
    {
        x = static_cast<float>(ax);
        y = static_cast<float>(ay);
        z = static_cast<float>(az);
    }

    constexpr tVector3f Add(const tVector3f& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr tVector3f Subtract(const tVector3f& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr tVector3f Add(const tVector3d& d) const;
    constexpr tVector3f Subtract(const tVector3d& d) const;
    constexpr tVector3f Scale(double s) const { return {x * s, y * s, z * s}; }

    constexpr double LengthSquared() const
    {
        const double dx = x, dy = y, dz = z;
        return dx * dx + dy * dy + dz * dz;
    }
    double Length() const { return std::sqrt(LengthSquared()); }
    constexpr double Dot(const tVector3f& o) const { return double(x) * o.x + double(y) * o.y + double(z) * o.z; }
    constexpr double DistanceSquared(const tVector3d& p) const;

    // The length is formed in float; shorter than DBL_EPSILON leaves the vector as it is.
    void Normalize()
    {
        const float length = std::sqrt(x * x + y * y + z * z);
        if (static_cast<double>(length) < DBL_EPSILON)
            return;
        const double inv = 1.0 / static_cast<double>(length);
        x = static_cast<float>(x * inv);
        y = static_cast<float>(y * inv);
        z = static_cast<float>(z * inv);
    }

    // Index of the smallest absolute component; ties go to the lower index.
    int MinAbsComponentIndex() const
    {
        const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        if ((ay < az ? ay : az) >= ax)
            return 0;
        return az >= ay ? 1 : 2;
    }

    constexpr tVector3f operator+(const tVector3f& o) const { return Add(o); }
    constexpr tVector3f operator-(const tVector3f& o) const { return Subtract(o); }
    constexpr tVector3f operator-() const { return {-x, -y, -z}; }
    constexpr tVector3f operator*(double s) const { return Scale(s); }
    constexpr bool operator==(const tVector3f&) const = default;
};

struct tVector3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr tVector3d() = default;
    // From any three numbers (floats, doubles, integers), widened to double.
    template <typename A, typename B, typename C>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && std::is_arithmetic_v<C>
    constexpr tVector3d(A ax, B ay, C az)
        : x(static_cast<double>(ax)), y(static_cast<double>(ay)), z(static_cast<double>(az))
    {
    }
    constexpr tVector3d(const tVector3f& f) : x(f.x), y(f.y), z(f.z) {}
    constexpr tVector3d& operator=(const tVector3f& f)
    {
        x = f.x;
        y = f.y;
        z = f.z;
        return *this;
    }

    constexpr void Set(double ax, double ay, double az)
    {
        x = ax;
        y = ay;
        z = az;
    }

    constexpr tVector3d Add(const tVector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr tVector3d Subtract(const tVector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr tVector3d Scale(double s) const { return {x * s, y * s, z * s}; }
    constexpr tVector3d Negate() const { return {-x, -y, -z}; }
    constexpr double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSquared()); }
    constexpr double Dot(const tVector3d& o) const { return x * o.x + y * o.y + z * o.z; }

    // Shorter than DBL_EPSILON leaves the vector as it is (a zero vector stays zero).
    void Normalize()
    {
        const double length = Length();
        if (length < DBL_EPSILON)
            return;
        const double inv = 1.0 / length;
        x *= inv;
        y *= inv;
        z *= inv;
    }

    // Same rule as the float form: ties go to the lower index.
    int MinAbsComponentIndex() const
    {
        const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        if ((ay < az ? ay : az) >= ax)
            return 0;
        return az >= ay ? 1 : 2;
    }

    // Accumulates a float point, widened (centroid sums).
    constexpr void AddFloatPoint(const tVector3f& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    // Multiplies by 1 / s; s = 0 gives infinities or NaN, as division would.
    constexpr tVector3d& operator/=(double s)
    {
        const double inv = 1.0 / s;
        x *= inv;
        y *= inv;
        z *= inv;
        return *this;
    }

    constexpr tVector3d operator+(const tVector3d& o) const { return Add(o); }
    constexpr tVector3d operator-(const tVector3d& o) const { return Subtract(o); }
    constexpr tVector3d operator-() const { return Negate(); }
    constexpr tVector3d operator*(double s) const { return Scale(s); }
    constexpr tVector3d& operator+=(const tVector3d& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr tVector3d& operator-=(const tVector3d& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr tVector3d& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const tVector3d&) const = default;
};

static_assert(sizeof(tVector3f) == 12 && sizeof(tVector3d) == 24);

constexpr tVector3f::tVector3f(const tVector3d& d) : tVector3f(d.x, d.y, d.z) {}
constexpr tVector3f& tVector3f::operator=(const tVector3d& d)
{
    Set(d.x, d.y, d.z);
    return *this;
}
constexpr tVector3f tVector3f::Add(const tVector3d& d) const { return {x + d.x, y + d.y, z + d.z}; }
constexpr tVector3f tVector3f::Subtract(const tVector3d& d) const { return {x - d.x, y - d.y, z - d.z}; }
constexpr double tVector3f::DistanceSquared(const tVector3d& p) const
{
    const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

// t3DPoint<float> and t3DPoint<double> are the vector types under their record names.
namespace detail
{
template <typename T>
struct tPoint3Of;
template <>
struct tPoint3Of<float>
{
    using type = tVector3f;
};
template <>
struct tPoint3Of<double>
{
    using type = tVector3d;
};
} // namespace detail
template <typename T>
using t3DPoint = typename detail::tPoint3Of<T>::type;

// Cross products always give a double vector, computed in double.
constexpr tVector3d CrossProduct(const tVector3d& a, const tVector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr tVector3d CrossProduct(const tVector3f& a, const tVector3f& b)
{
    return CrossProduct(tVector3d(a), tVector3d(b));
}
constexpr tVector3d CrossProduct(const tVector3d& a, const tVector3f& b) { return CrossProduct(a, tVector3d(b)); }
constexpr tVector3d CrossProduct(const tVector3f& a, const tVector3d& b) { return CrossProduct(tVector3d(a), b); }
constexpr tVector3d& CrossProduct3d(tVector3d& out, const tVector3d& a, const tVector3d& b)
{
    out = CrossProduct(a, b);
    return out;
}

constexpr double SquaredDistance(const tVector3f& a, const tVector3f& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}
inline double Distance(const tVector3f& a, const tVector3f& b) { return std::sqrt(SquaredDistance(a, b)); }
constexpr double DotFloatPoint(const tVector3d& v, const tVector3f& p) { return v.x * p.x + v.y * p.y + v.z * p.z; }
template <typename T>
constexpr T Square(T x)
{
    return x * x;
}

// The coordinate axis farthest from parallel to v: a seed direction for a frame around v.
inline int GetLeastAlignedAxis(const tVector3d& v) { return v.MinAbsComponentIndex(); }
inline tVector3d GetLeastAlignedAxisVector(const tVector3d& v)
{
    tVector3d e;
    switch (GetLeastAlignedAxis(v))
    {
    case 0:
        e.x = 1.0;
        break;
    case 1:
        e.y = 1.0;
        break;
    default:
        e.z = 1.0;
        break;
    }
    return e;
}

// Unnormalised face normal (p1 - p0) x (p2 - p0), in double.
constexpr tVector3d TriangleNormal(const tVector3f& p0, const tVector3f& p1, const tVector3f& p2)
{
    const tVector3d a(double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z);
    const tVector3d b(double(p2.x) - p0.x, double(p2.y) - p0.y, double(p2.z) - p0.z);
    return CrossProduct(a, b);
}

// The same for double corners.
constexpr tVector3d TriangleNormal(const tVector3d& p0, const tVector3d& p1, const tVector3d& p2)
{
    return CrossProduct(p1 - p0, p2 - p0);
}

// Area of the triangle a b c: the edge vectors in float, their cross product and its length in double.
inline double TriangleArea(const tVector3f& a, const tVector3f& b, const tVector3f& c)
{
    return 0.5 * CrossProduct(b - a, c - a).Length();
}

// out = a - b with b widened to double; returns out.
constexpr double* SubtractFloatPoint(const double a[3], double out[3], const float b[3])
{
    out[0] = a[0] - double(b[0]);
    out[1] = a[1] - double(b[1]);
    out[2] = a[2] - double(b[2]);
    return out;
}

// FLT_MAX in a float means "no value". NaN counts as unset too; infinity does not.
inline bool IsUndefinedFloat(float value) { return std::isnan(value) || std::fabs(value - FLT_MAX) < FLT_EPSILON; }
inline void SetUndefinedFloat(float& value) { value = FLT_MAX; }

inline constexpr tVector3d AxisX3d{1.0, 0.0, 0.0};
inline constexpr tVector3d AxisY3d{0.0, 1.0, 0.0};
inline constexpr tVector3d AxisZ3d{0.0, 0.0, 1.0};
inline constexpr tVector3d Zero3d{0.0, 0.0, 0.0};
inline constexpr tVector3d Origin3d{0.0, 0.0, 0.0};
inline constexpr tVector3f UnsetPoint3f{FLT_MAX, FLT_MAX, FLT_MAX};
