#pragma once

#include <array>

#include <QPoint>
#include <QSize>

namespace vitrana {

// The browser offers the first five languages of the catalogue. The buttons
// of a slot keep the name of the language the catalogue first held there,
// whatever language the slot holds now.
constexpr int kLanguageSlots = 5;

struct LanguageSlotLook
{
    const char *name;      // "Turkce" in btMTurkce, btTS2_Turkce, ...
    QPoint homePlace;      // the home page's button; slot 2 is the top one
    QSize switchSize;      // the switch buttons on pages 1 to 5
    bool handCursor;       // the switch buttons of slots 3 to 5 keep the arrow
    bool anchoredRight;    // slots 1 and 2 keep their distance from the right
    std::array<QPoint, 5> switchPlaces; // pages 1, 2, 3, 4 and the search page
};

inline constexpr std::array<LanguageSlotLook, kLanguageSlots> kLanguageSlotLooks = {{
    {"Turkce", {410, 295}, {83, 27}, true, true, {{{835, 580}, {835, 580}, {835, 580}, {835, 580}, {835, 580}}}},
    {"Ingilizce", {410, 235}, {91, 27}, true, true, {{{720, 580}, {720, 580}, {720, 580}, {720, 580}, {720, 580}}}},
    {"Fransizca", {410, 355}, {101, 27}, false, false, {{{935, 580}, {935, 580}, {935, 580}, {935, 580}, {935, 580}}}},
    {"Ispanyolca", {410, 415}, {111, 27}, false, false, {{{815, 525}, {905, 460}, {910, 440}, {910, 485}, {910, 485}}}},
    {"Almanca", {410, 475}, {86, 27}, false, false, {{{940, 525}, {925, 425}, {930, 465}, {940, 525}, {940, 525}}}},
}};

inline const LanguageSlotLook &slotLook(int slot)
{
    return kLanguageSlotLooks[size_t(slot - 1)];
}

} // namespace vitrana
