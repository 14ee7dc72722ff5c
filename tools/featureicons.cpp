// zyldor_featureicons OUTDIR: draws the icons the add-in's features show in the feature tree, as
// 16 x 16 24-bit BMP files: a scan mesh, a point cloud, a cross section and a quad surface, each
// in colour and, for the ones that can be hidden, greyed as NAME_hidden.bmp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kSize = 16;

struct stColour
{
    std::uint8_t r, g, b;
};

// White is the background, and Greyed tells drawing from background by this exact colour. A shape
// drawn in pure white would therefore stay white in the hidden icon.
constexpr stColour kWhite{255, 255, 255};
constexpr stColour kGrey{150, 150, 150};

// A square canvas, stored row by row from the top and white at the start. All drawing goes through
// Set, which drops points outside the canvas, so shapes may run over an edge.
class cIcon
{
public:
    cIcon() : m_Pixels(kSize * kSize, kWhite) {}

    void Set(int x, int y, stColour colour)
    {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            m_Pixels[y * kSize + x] = colour;
    }
    // y grows downwards, as the icon is seen.
    void Line(int x0, int y0, int x1, int y1, stColour colour)
    {
        // One step for each pixel along the longer axis leaves no gaps. From (1, 6) to (5, 2)
        // there are 4 steps and 5 pixels, both ends included.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
        {
            // A line whose ends coincide has no steps; t is then 0, which avoids dividing by zero
            // and sets the single pixel.
            const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
            Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
                colour);
        }
    }
    // A 2 x 2 block with (x, y) as its top left pixel.
    void Dot(int x, int y, stColour colour)
    {
        Set(x, y, colour);
        Set(x + 1, y, colour);
        Set(x, y + 1, colour);
        Set(x + 1, y + 1, colour);
    }
    cIcon Greyed() const
    {
        cIcon grey = *this;
        for (stColour& c : grey.m_Pixels)
            if (c.r != 255 || c.g != 255 || c.b != 255)
                c = kGrey;
        return grey;
    }
    bool Write(const std::filesystem::path& path) const
    {
        // Rows of 48 bytes, a multiple of four, stored bottom-up.
        constexpr std::uint32_t kRow = kSize * 3, kData = kRow * kSize, kOffset = 54;
        // 54 bytes of headers and 16 rows of 48 make 822 bytes. Header fields not set below stay
        // zero, which for the compression field means plain pixels.
        std::vector<std::uint8_t> bytes(kOffset + kData, 0);
        // Stores the low byte first, as BMP requires, whatever the byte order of the machine: 822
        // becomes 36 03 00 00 in hexadecimal.
        auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(2, kOffset + kData);
        put32(10, kOffset);
        put32(14, 40);
        put32(18, kSize);
        // A positive height tells readers that the rows run from the bottom up, so it must agree
        // with the row order used below.
        put32(22, kSize);
        bytes[26] = 1;  // planes
        bytes[28] = 24; // bits a pixel
        put32(34, kData);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const stColour& c = m_Pixels[y * kSize + x];
                // The top row, y = 0, goes last, at 54 + 15 * 48 = 774, and y = 15 goes first, at
                // 54. Each pixel is stored blue, green, red.
                std::uint8_t* p = &bytes[kOffset + (kSize - 1 - y) * kRow + x * 3];
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose stands first so that the file is closed even after a short write. Its result
        // counts too, because buffered bytes may only reach the disk then.
        return std::fclose(file) == 0 && written;
    }

private:
    std::vector<stColour> m_Pixels;
};

// A patch of triangles: a 3 x 3 grid of quads, each cut along one diagonal.
cIcon MeshIcon()
{
    constexpr stColour kBlue{40, 90, 200};
    cIcon icon;
    for (int k = 0; k <= 3; ++k)
    {
        icon.Line(1 + 4 * k, 2, 1 + 4 * k, 14, kBlue);
        icon.Line(1, 2 + 4 * k, 13, 2 + 4 * k, kBlue);
    }
    // Each diagonal runs from a quad's lower left corner to its upper right; the first goes from
    // (1, 6) to (5, 2).
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            icon.Line(1 + 4 * k, 6 + 4 * j, 5 + 4 * k, 2 + 4 * j, kBlue);
    return icon;
}

// Scattered measured points.
cIcon PointCloudIcon()
{
    constexpr stColour kGreen{30, 150, 70};
    cIcon icon;
    constexpr std::array<std::array<int, 2>, 12> kPoints = {
        {{2, 3}, {6, 1}, {11, 2}, {4, 7}, {9, 6}, {13, 7}, {1, 11}, {6, 11}, {10, 10}, {13, 13}, {3, 14}, {8, 14}}};
    for (const auto& p : kPoints)
        icon.Dot(p[0], p[1], kGreen);
    return icon;
}

// A section outline over a cutting plane.
cIcon CrossSectionIcon()
{
    constexpr stColour kOrange{230, 120, 20}, kPlane{120, 160, 210};
    cIcon icon;
    // The plane is drawn first, so the outline covers it where they cross.
    icon.Line(0, 13, 5, 9, kPlane);
    icon.Line(5, 9, 15, 9, kPlane);
    icon.Line(15, 9, 10, 13, kPlane);
    icon.Line(10, 13, 0, 13, kPlane);
    constexpr std::array<std::array<int, 2>, 7> kOutline = {
        {{2, 11}, {3, 5}, {6, 2}, {9, 2}, {12, 5}, {13, 11}, {2, 11}}};
    // The outline repeats its first point at the end, so its 7 points give 6 segments and a closed
    // shape.
    for (std::size_t i = 0; i + 1 < kOutline.size(); ++i)
        icon.Line(kOutline[i][0], kOutline[i][1], kOutline[i + 1][0], kOutline[i + 1][1], kOrange);
    return icon;
}

// A quad cage bulging upwards.
cIcon QuadSurfaceIcon()
{
    constexpr stColour kPurple{130, 60, 170};
    cIcon icon;
    constexpr int kRise[4] = {0, 2, 2, 0};
    for (int k = 0; k < 4; ++k)
    {
        const int x = 1 + 4 * k;
        icon.Line(x, 13 - kRise[k], x, 3 - kRise[k] + 2, kPurple);
    }
    // The rows start from y = 13, 8 and 3, and kRise lifts the two inner columns by 2. Each
    // segment ends at the rise of the next column, so neighbours meet: the lowest row goes from
    // (1, 13) to (5, 11), then level to (9, 11).
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            icon.Line(1 + 4 * k, 13 - 5 * j - kRise[k], 5 + 4 * k, 13 - 5 * j - kRise[k + 1], kPurple);
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zyldor_featureicons OUTDIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // An existing directory is no error. If it cannot be created, the first Write below fails and
    // that is what gets reported.
    std::filesystem::create_directories(dir, error);
    struct stNamedIcon
    {
        const char* name;
        cIcon icon;
        // Whether a greyed NAME_hidden.bmp is written as well; with the table below that makes
        // seven files.
        bool hides;
    };
    const stNamedIcon icons[] = {
        {"meshfeature", MeshIcon(), true},
        {"pointcloudfeature", PointCloudIcon(), true},
        {"cross_section_feature", CrossSectionIcon(), true},
        {"subdfeature", QuadSurfaceIcon(), false},
    };
    for (const stNamedIcon& named : icons)
    {
        const std::string name = named.name;
        // The first file that cannot be written ends the run; icons already written stay in place.
        if (!named.icon.Write(dir / (name + ".bmp")) ||
            (named.hides && !named.icon.Greyed().Write(dir / (name + "_hidden.bmp"))))
        {
            std::fprintf(stderr, "zyldor_featureicons: %s: cannot write the icons\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
