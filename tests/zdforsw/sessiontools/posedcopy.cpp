// zdforsw_posedcopy: the posed copies of a scan that the alignment sessions align, made
// independently of the add-in.
//
//   zdforsw_posedcopy IN.stl OUT.stl SCALE [DEGREES AX AY AZ TX TY TZ]
//     writes the binary STL IN with every corner p as R (SCALE p) + t: R the turn by DEGREES about
//     the axis (AX, AY, AZ) through the origin, t = (TX, TY, TZ) in the scaled units. The facet
//     normals are turned with it.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace
{

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "zdforsw_posedcopy: %s\n", reason.c_str());
    return 1;
}

bool Number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

using tRotation = std::array<std::array<double, 3>, 3>;

// The turn by angle (radians) about the unit axis u: cos I + sin [u]x + (1 - cos) u u^T.
tRotation AxisAngle(double angle, const std::array<double, 3>& u)
{
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    return {{{c + k * u[0] * u[0], k * u[0] * u[1] - s * u[2], k * u[0] * u[2] + s * u[1]},
             {k * u[1] * u[0] + s * u[2], c + k * u[1] * u[1], k * u[1] * u[2] - s * u[0]},
             {k * u[2] * u[0] - s * u[1], k * u[2] * u[1] + s * u[0], c + k * u[2] * u[2]}}};
}

void Transform(float* p, const tRotation& r, double scale, const std::array<double, 3>& t)
{
    const double q[3] = {scale * p[0], scale * p[1], scale * p[2]};
    for (int i = 0; i < 3; ++i)
        p[i] = float(r[i][0] * q[0] + r[i][1] * q[1] + r[i][2] * q[2] + t[i]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 11)
        return Fail("usage: zdforsw_posedcopy IN.stl OUT.stl SCALE [DEGREES AX AY AZ TX TY TZ]");
    double values[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 3; i < argc; ++i)
        if (!Number(argv[i], values[i - 3]))
            return Fail(std::string("not a number: ") + argv[i]);
    const double scale = values[0];
    std::array<double, 3> axis{values[2], values[3], values[4]};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(scale > 0) || !(length > 0))
        return Fail("the scale and the axis must not be zero");
    for (double& a : axis)
        a /= length;
    const tRotation r = AxisAngle(values[1] * std::numbers::pi / 180.0, axis);
    const std::array<double, 3> t{values[5], values[6], values[7]};

    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    std::vector<char> bytes(std::size_t(size > 0 ? size : 0));
    in.seekg(0);
    if (size < 84 || !in.read(bytes.data(), size))
        return Fail(std::string("cannot read a binary STL from ") + argv[1]);
    std::uint32_t facets = 0;
    std::memcpy(&facets, bytes.data() + 80, 4);
    if (bytes.size() != 84 + 50 * std::uint64_t(facets))
        return Fail(std::string(argv[1]) + ": the size does not match its facet count");
    for (std::uint32_t f = 0; f < facets; ++f)
    {
        char* at = bytes.data() + 84 + 50 * std::uint64_t(f);
        float record[12];
        std::memcpy(record, at, sizeof(record));
        Transform(record, r, 1.0, {0, 0, 0});
        for (int k = 1; k < 4; ++k)
            Transform(record + 3 * k, r, scale, t);
        std::memcpy(at, record, sizeof(record));
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (!out.write(bytes.data(), std::streamsize(bytes.size())))
        return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
