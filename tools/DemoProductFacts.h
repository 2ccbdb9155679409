#pragma once

#include <cstdint>

#include <QColor>
#include <QString>

namespace vitrana::demo {

enum class Figure { Tiles, Basin, Faucet, Panels, Cabinet, Vase };
inline constexpr int kFigureCount = 6;

// What the table, the drawing and the figure agree on for one product.
struct ProductFacts
{
    Figure figure;
    int colour;      // index into DemoTexts::colours and finishColour()
    int material;    // index into DemoTexts::materials
    int finish;      // index into DemoTexts::finishes
    int width;       // mm
    int height;
    int depth;
    double weightKg;
    QString standard;
};

// The same product index always gets the same specs, so a document redrawn
// in another language shows the same piece.
ProductFacts productFacts(int index);

// Same order as DemoTexts::colours, so the table names the colour the
// figure is painted in.
const QColor &finishColour(int i);
const QColor &accentColour(int i);

// Deterministic scatter so neighbouring indices do not get neighbouring
// colours and sizes.
std::uint32_t scatter(int index, std::uint32_t salt);
int scatterInRange(int index, std::uint32_t salt, int lo, int hi);

} // namespace vitrana::demo
