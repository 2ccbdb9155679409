/*
 * Derives a product's figure, colour, finish, size, weight and standard from its index alone.
 * productFacts cycles through the figures by index and draws the other varying values through
 * scatterInRange, which reduces the hash from scatter to a range. No state is kept between calls,
 * so repeated calls agree whatever their order or thread.
 */
#include "tools/DemoProductFacts.h"

#include <array>

namespace vitrana::demo {

const QColor &finishColour(int i)
{
    static const QColor colours[] = {
        QColor(0xf4, 0xf2, 0xee), QColor(0x3b, 0x3f, 0x45), QColor(0xd8, 0xc3, 0xa0),
        QColor(0x9c, 0xaf, 0x88), QColor(0xc0, 0x67, 0x3f), QColor(0x4f, 0x6d, 0x8f),
    };
    // Indices from 6 up wrap round to the start; a negative one is not allowed, as % would keep
    // its sign.
    return colours[i % 6];
}

const QColor &accentColour(int i)
{
    static const QColor colours[] = {
        QColor(0xb5, 0x46, 0x2c), QColor(0x2a, 0x6f, 0x97), QColor(0x5a, 0x8a, 0x3e),
        QColor(0x8d, 0x5b, 0x4c), QColor(0x5e, 0x54, 0x8e), QColor(0xc0, 0x82, 0x00),
    };
    return colours[i % 6];
}

std::uint32_t scatter(int index, std::uint32_t salt)
{
    // Multiplication binds before ^, so index and salt are spread separately and then mixed. The
    // arithmetic is unsigned, where overflow wraps in a defined way.
    std::uint32_t x = static_cast<std::uint32_t>(index) * 0x9e3779b9u ^ salt * 0x85ebca6bu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

int scatterInRange(int index, std::uint32_t salt, int lo, int hi)
{
    // Both ends are included: for 10 to 16 the remainder is 0 to 6. hi must not be below lo.
    return lo + static_cast<int>(scatter(index, salt) % static_cast<std::uint32_t>(hi - lo + 1));
}

ProductFacts productFacts(int index)
{
    // Different salts keep the fields of one product independent of each other; changing a salt
    // changes that value across the products.
    const auto pick = [index](std::uint32_t salt, int lo, int hi) { return scatterInRange(index, salt, lo, hi); };
    ProductFacts s;
    // Adding the count before the second % keeps the result in 0 to 5 even for index 0 or below: 1
    // gives 0 (Tiles), 7 gives 0 again and 0 gives 5 (Vase).
    const int kind = ((index - 1) % kFigureCount + kFigureCount) % kFigureCount;
    s.figure = static_cast<Figure>(kind);
    s.colour = pick(1, 0, 5);
    s.finish = pick(2, 0, 3);
    // The weight formulas are rough densities times volume or face area, so
    // the figures in the table stay plausible for the size drawn.
    switch (s.figure) {
    case Figure::Tiles:
        s.material = 1;
        s.width = std::array{200, 300, 600, 600}[pick(3, 0, 3)];
        // A 200 mm tile is always square; the other widths draw their height from the list.
        s.height = s.width == 200 ? 200 : std::array{300, 600, 1200}[pick(4, 0, 2)];
        s.depth = pick(5, 8, 11);
        // A 600 × 600 × 10 tile comes to 3,600,000 × 2.3e-6 = 8.28 kg.
        s.weightKg = s.width * s.height * s.depth * 2.3e-6;
        s.standard = QStringLiteral("EN 14411");
        break;
    case Figure::Basin:
        s.material = 0;
        s.width = pick(3, 10, 16) * 50;
        s.height = pick(4, 14, 20) * 10;
        s.depth = pick(5, 38, 48) * 10;
        // Based on the area seen from above, not the height: 600 × 400 gives 9.6 kg.
        s.weightKg = s.width * s.depth * 4.0e-5;
        s.standard = QStringLiteral("EN 14688");
        break;
    case Figure::Faucet:
        s.material = 2;
        s.width = pick(3, 45, 60);
        s.height = pick(4, 16, 32) * 10;
        s.depth = pick(5, 14, 22) * 10;
        // A fixed 0.8 kg plus a share for height: 160 mm gives 1.76 kg and 320 mm gives 2.72 kg.
        s.weightKg = 0.8 + s.height * 0.006;
        s.standard = QStringLiteral("EN 817");
        break;
    case Figure::Panels:
        s.material = 3;
        s.width = std::array{600, 1200, 1300}[pick(3, 0, 2)];
        s.height = std::array{2600, 2800, 3050}[pick(4, 0, 2)];
        s.depth = std::array{10, 12, 13}[pick(5, 0, 2)];
        s.weightKg = s.width * s.height * s.depth * 1.4e-6;
        s.standard = QStringLiteral("EN 438-4");
        break;
    case Figure::Cabinet:
        s.material = 3;
        s.width = pick(3, 6, 12) * 100;
        s.height = pick(4, 50, 85) * 10;
        s.depth = pick(5, 42, 50) * 10;
        s.weightKg = s.width * s.height * 3.5e-5;
        s.standard = QStringLiteral("EN 14749");
        break;
    case Figure::Vase:
        s.material = 0;
        s.width = pick(3, 25, 40) * 10;
        s.height = pick(4, 35, 70) * 10;
        // Depth copies the width, so the piece measures the same from the front and from the side.
        s.depth = s.width;
        s.weightKg = s.width * s.height * 2.0e-5;
        s.standard = QStringLiteral("ISO 10545");
        break;
    }
    return s;
}

} // namespace vitrana::demo
