// zyldor_texturebitmap FILE: draws the renderer's bitmap texture, a 32 x 32 24-bit BMP: a shaded
// round marker on magenta, the colour the renderer keys out as transparent (it takes the key from
// the first pixel, so every corner stays magenta).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kSize = 32;
constexpr std::uint32_t kRow = kSize * 3, kData = kRow * kSize, kOffset = 54;

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> DrawMarker()
{
    std::vector<std::uint8_t> bytes(kOffset + kData, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, kOffset + kData);
    Put32(bytes, 10, kOffset);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, kSize);
    Put32(bytes, 22, kSize);
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits a pixel
    Put32(bytes, 34, kData);
    const double centre = (kSize - 1) / 2.0, radius = kSize * 0.42;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            std::uint8_t* p = &bytes[kOffset + y * kRow + x * 3]; // blue, green, red
            const double d = std::hypot(x - centre, y - centre) / radius;
            if (d > 1.0)
            {
                p[0] = 255, p[1] = 0, p[2] = 255;
                continue;
            }
            // A dark rim around a disc that brightens towards its middle.
            const double shade = d > 0.8 ? 0.25 : 1.0 - 0.5 * d;
            p[0] = static_cast<std::uint8_t>(60 + 190 * shade);
            p[1] = static_cast<std::uint8_t>(40 + 170 * shade);
            p[2] = static_cast<std::uint8_t>(20 + 80 * shade);
        }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zyldor_texturebitmap FILE\n");
        return 1;
    }
    const std::vector<std::uint8_t> bytes = DrawMarker();
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
