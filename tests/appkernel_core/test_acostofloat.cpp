// The fast float arc cosine must give exactly what rounding the library's acos gives: vertex
// normals of every import depend on it bit for bit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/math/acostofloat.h"

namespace
{

// Each cosine on its own and in both lanes of a pair beside its neighbour, so that a lane the
// polynomial settles sits beside one that needs the library.
void ExpectSameAsLibrary(const std::vector<double>& cosines)
{
    std::size_t mismatches = 0;
    const auto check = [&](double c, float got) {
        const float expected = static_cast<float>(std::acos(c));
        if (std::memcmp(&expected, &got, sizeof got) != 0 && ++mismatches <= 5)
            ADD_FAILURE() << "cosine " << std::hexfloat << c << ": " << got << " instead of " << expected;
    };
    for (std::size_t i = 0; i < cosines.size(); ++i)
    {
        check(cosines[i], AcosToFloat(cosines[i]));
        const double next = cosines[(i + 1) % cosines.size()];
        alignas(16) float pair[4];
        _mm_store_ps(pair, AcosToFloatPair(_mm_set_pd(next, cosines[i])));
        check(cosines[i], pair[0]);
        check(next, pair[1]);
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(AcosToFloat, MatchesTheLibraryAcrossTheRangeAndAtItsSeams)
{
    std::mt19937_64 random(54);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> cosines = {-1.0,
                                   1.0,
                                   0.0,
                                   -0.0,
                                   0.5,
                                   -0.5,
                                   std::nextafter(0.5, 1.0),
                                   std::nextafter(-0.5, -1.0),
                                   std::nextafter(1.0, 0.0),
                                   std::nextafter(-1.0, 0.0)};
    for (int i = 0; i < 2'000'000; ++i)
        cosines.push_back(uniform(random));
    // Near +-1 (tiny angles and angles near pi), near the switch at +-0.5 and near 0, where the
    // floats of the angle are densest relative to the polynomial's error.
    for (const double centre : {1.0, -1.0, 0.5, -0.5, 0.0})
        for (double width = 1e-1; width > 1e-16; width *= 0.1)
        {
            std::uniform_real_distribution<double> near(centre - width, centre + width);
            for (int i = 0; i < 20'000; ++i)
                cosines.push_back(std::clamp(near(random), -1.0, 1.0));
        }
    ExpectSameAsLibrary(cosines);
}

// The cosines the normals take: float edges of random corners, widened, as the weights form them.
TEST(AcosToFloat, MatchesTheLibraryOnCornerCosinesOfFloatTriangles)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    std::vector<double> cosines;
    for (int i = 0; i < 1'000'000; ++i)
    {
        double e1[3], e2[3];
        for (int k = 0; k < 3; ++k)
        {
            const float c = coordinate(random);
            e1[k] = double(coordinate(random) - c);
            e2[k] = double(coordinate(random) - c);
        }
        const double l1 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
        const double l2 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
        const double dot = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
        cosines.push_back(std::clamp(dot / std::sqrt(l1 * l2), -1.0, 1.0));
    }
    ExpectSameAsLibrary(cosines);
}

} // namespace
