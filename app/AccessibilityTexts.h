#pragma once

#include <QString>

namespace vitrana {

// The program's own words for the accessibility aids, in the visitor's
// language: the catalogue carries captions for browsing, not these.
struct AccessibilityTexts
{
    QString button;       // the accessibility button's name
    QString largeText;
    QString highContrast;
    QString readAloud;
    QString on;
    QString off;
    QString rowOfRows;    // "%1 of %2"
    QString results;      // "%1 results"
    QString chooseLanguage; // the home page read aloud
    QString menu;         // the page after a language is chosen
    QString exit;
    QString backspace;
    QString space;
    QString enter;
    QString picturePage;  // "Page %1": a document page's picture
    QString clear;        // the text box's clear button

    // By VisitorLanguage::code(); English for a language without its own.
    static const AccessibilityTexts &forLanguage(const QString &code);
};

} // namespace vitrana
