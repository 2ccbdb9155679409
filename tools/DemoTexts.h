#pragma once

#include <QString>
#include <QStringList>

namespace vitrana {

// The words a demo product document is written in, for one language. A
// showroom judges the browser by how its pages look, so the demo pages carry
// real sentences and table captions rather than placeholder text.
struct DemoTexts
{
    QString languageName;        // "Deutsch"
    QStringList pageHeadings;    // three: product sheet, technical data, dimensions
    QString descriptionHeading;
    QString careHeading;
    QStringList sentences;       // eight description sentences
    QStringList tableLabels;     // code, group, material, dimensions, weight, finish, colour, standard
    QStringList materials;       // four
    QStringList finishes;        // four
    QStringList colours;         // six, in the order of the figure colours
    QString frontView;
    QString sideView;
    QString topView;
    QString scale;
    QString dimensionsNote;      // "All dimensions in millimetres."
    QString page;                // "Page"
};

// Texts for a language folder code (TR, EN, FR, ES, DE, IT, any case);
// an unknown code gets English.
DemoTexts demoTexts(const QString &languageCode);

} // namespace vitrana
