// zdforsw_selectionareas: the scans and the counts the selection sessions check their results
// against, made and counted independently of the add-in.
//
//   zdforsw_selectionareas grid CELLS OUT.stl
//     writes a dense scan as binary STL: CELLS x CELLS cells of 1 mm from the origin, two
//     triangles each, on the wavy surface z = 5 sin(x / 37) cos(y / 23) (millimetres).
//
//   zdforsw_selectionareas centroids|corners FILE.stl VIEW AREA
//     counts the triangles of the binary STL (millimetres) whose centroid, or any of whose
//     corners, lies in the area of a front view; prints "triangles: N" and "inside: K".
//     VIEW is two pixels with the model points (metres) under them, as `view-point` prints them:
//       PX0 PY0 X0 Y0 PX1 PY1 X1 Y1
//     AREA is in view pixels (continuous, y downwards):
//       rect X0 Y0 X1 Y1              the rectangle, both bounds included
//       stroke R X0 Y0 X1 Y1 ...      the points within R of the path through the points
//       polygon X Y X Y X Y ...       the even-odd inside of the closed polygon
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

struct stPixel
{
    double x, y;
};

// A front view: model x to the right, model y upwards, both linear in the pixel.
struct stFrontView
{
    double pixelX0, pixelY0, pixelsPerMillimetreX, pixelsPerMillimetreY, millimetresX0, millimetresY0;

    stPixel ToPixel(double xmm, double ymm) const
    {
        return {pixelX0 + (xmm - millimetresX0) * pixelsPerMillimetreX,
                pixelY0 + (ymm - millimetresY0) * pixelsPerMillimetreY};
    }
};

int Fail(const std::string& reason)
{
    std::fprintf(stderr, "zdforsw_selectionareas: %s\n", reason.c_str());
    return 1;
}

bool Number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

bool Numbers(char** args, int count, std::vector<double>& out)
{
    out.assign(std::size_t(count), 0.0);
    for (int i = 0; i < count; ++i)
        if (!Number(args[i], out[std::size_t(i)]))
            return false;
    return true;
}

void PutFloat(std::vector<char>& out, float value)
{
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

int WriteGrid(const char* cellsText, const char* path)
{
    double cellsValue = 0;
    if (!Number(cellsText, cellsValue) || cellsValue < 1 || cellsValue > 5000 || cellsValue != std::floor(cellsValue))
        return Fail("the cell count must be a whole number from 1 to 5000");
    const auto cells = std::uint32_t(cellsValue);
    const auto height = [](double x, double y) { return float(5.0 * std::sin(x / 37.0) * std::cos(y / 23.0)); };
    std::ofstream file(path, std::ios::binary);
    if (!file)
        return Fail(std::string("cannot write ") + path);
    std::vector<char> header(80, '\0');
    const std::uint32_t facets = 2 * cells * cells;
    file.write(header.data(), 80);
    file.write(reinterpret_cast<const char*>(&facets), 4);
    std::vector<char> row;
    for (std::uint32_t j = 0; j < cells; ++j)
    {
        row.clear();
        for (std::uint32_t i = 0; i < cells; ++i)
        {
            const std::array<std::array<float, 3>, 4> c{{{float(i), float(j), height(i, j)},
                                                         {float(i + 1), float(j), height(i + 1, j)},
                                                         {float(i + 1), float(j + 1), height(i + 1, j + 1)},
                                                         {float(i), float(j + 1), height(i, j + 1)}}};
            for (const auto& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}})
            {
                for (float n : {0.0f, 0.0f, 1.0f})
                    PutFloat(row, n);
                for (int k : triangle)
                    for (float v : c[std::size_t(k)])
                        PutFloat(row, v);
                row.push_back('\0');
                row.push_back('\0');
            }
        }
        file.write(row.data(), std::streamsize(row.size()));
    }
    return file ? 0 : Fail(std::string("cannot write ") + path);
}

double SegmentDistance(stPixel p, stPixel a, stPixel b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool InPolygon(stPixel p, const std::vector<double>& xy)
{
    bool inside = false;
    const std::size_t n = xy.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        if ((yi > p.y) != (yj > p.y) && p.x < xi + (p.y - yi) * (xj - xi) / (yj - yi))
            inside = !inside;
    }
    return inside;
}

int Count(int argc, char** argv)
{
    if (argc < 13)
        return Fail("centroids|corners FILE.stl PX0 PY0 X0 Y0 PX1 PY1 X1 Y1 AREA...");
    const bool byCentroid = std::strcmp(argv[1], "centroids") == 0;
    std::vector<double> v;
    if (!Numbers(argv + 3, 8, v) || v[2] == v[6] || v[3] == v[7])
        return Fail("the view takes two pixels with different model points");
    const stFrontView view{
        v[0],          v[1],         (v[4] - v[0]) / (1000.0 * (v[6] - v[2])), (v[5] - v[1]) / (1000.0 * (v[7] - v[3])),
        1000.0 * v[2], 1000.0 * v[3]};
    const std::string kind = argv[11];
    std::vector<double> area;
    if (!Numbers(argv + 12, argc - 12, area))
        return Fail("the area takes numbers");
    std::size_t wanted = kind == "rect" ? 4 : kind == "stroke" ? 5 : 0;
    if (kind == "polygon" && area.size() >= 6 && area.size() % 2 == 0)
        wanted = area.size();
    if (kind == "stroke" && area.size() >= 5 && area.size() % 2 == 1)
        wanted = area.size();
    if (wanted == 0 || area.size() != wanted)
        return Fail("the area is rect X0 Y0 X1 Y1, stroke R X0 Y0 X1 Y1 ... or polygon X Y X Y X Y ...");
    const auto inArea = [&](stPixel p) {
        if (kind == "rect")
            return p.x >= area[0] && p.x <= area[2] && p.y >= area[1] && p.y <= area[3];
        if (kind == "stroke")
        {
            for (std::size_t i = 3; i + 1 < area.size(); i += 2)
                if (SegmentDistance(p, {area[i - 2], area[i - 1]}, {area[i], area[i + 1]}) <= area[0])
                    return true;
            return false;
        }
        return InPolygon(p, area);
    };

    std::ifstream file(argv[2], std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? std::streamoff(file.tellg()) : -1;
    std::vector<char> bytes(std::size_t(std::max<std::streamoff>(size, 0)));
    file.seekg(0);
    if (size < 84 || !file.read(bytes.data(), size))
        return Fail(std::string("cannot read a binary STL from ") + argv[2]);
    std::uint32_t facets = 0;
    std::memcpy(&facets, bytes.data() + 80, 4);
    if (bytes.size() != 84 + 50 * std::uint64_t(facets))
        return Fail(std::string(argv[2]) + ": the size does not match its facet count");
    std::uint64_t inside = 0;
    for (std::uint32_t f = 0; f < facets; ++f)
    {
        float record[12];
        std::memcpy(record, bytes.data() + 84 + 50 * std::uint64_t(f), sizeof(record));
        const float* c = record + 3;
        bool counted = false;
        if (byCentroid)
            counted = inArea(view.ToPixel((double(c[0]) + c[3] + c[6]) / 3.0, (double(c[1]) + c[4] + c[7]) / 3.0));
        else
            for (int k = 0; k < 3 && !counted; ++k)
                counted = inArea(view.ToPixel(c[3 * k], c[3 * k + 1]));
        inside += counted;
    }
    std::printf("triangles: %u\ninside: %llu\n", facets, static_cast<unsigned long long>(inside));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "grid") == 0)
        return WriteGrid(argv[2], argv[3]);
    if (argc >= 2 && (std::strcmp(argv[1], "centroids") == 0 || std::strcmp(argv[1], "corners") == 0))
        return Count(argc, argv);
    return Fail("grid CELLS OUT.stl | centroids|corners FILE.stl VIEW AREA (see the source's head)");
}
