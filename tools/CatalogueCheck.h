#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vitrana {

// One thing a visitor would meet in a catalogue that is not right.
struct CheckFinding
{
    // A stable word for the kind of finding, one of CatalogueCheck's kinds.
    QString kind;
    // What it is about: a product, category, language or file.
    QString subject;
    QString detail;

    friend bool operator==(const CheckFinding &, const CheckFinding &) = default;
};

// Looks through a catalogue folder, however it was made: the database's
// rows and links, the language folders, the documents and their page
// pictures. Reads only; needs no window system, so the browser can run it
// on an update before taking it.
class CatalogueCheck
{
public:
    static constexpr auto kMissingLanguageFolder = "missing-language-folder";
    static constexpr auto kMissingName = "missing-name";
    static constexpr auto kMissingPicture = "missing-picture";
    static constexpr auto kUndecodablePicture = "undecodable-picture";
    static constexpr auto kStalePicture = "stale-picture";
    static constexpr auto kMissingDocument = "missing-document";
    static constexpr auto kBrokenLink = "broken-link";
    static constexpr auto kEmptyCategory = "empty-category";
    static constexpr auto kDuplicateCode = "duplicate-code";
    static constexpr auto kUnsafeName = "unsafe-name";

    explicit CatalogueCheck(QString folder) : m_folder(std::move(folder)) {}

    // Every finding, in a stable order. Raises Error when the catalogue
    // database cannot be opened at all.
    QList<CheckFinding> run() const;
    // Only the findings that would break browsing, which all come from the
    // database's rows: the documents and their pictures are not read, so
    // a folder holding the database alone gives the same answer.
    QList<CheckFinding> blocking() const;

    // A report for people: one line per finding, and a closing count.
    static QString report(const QList<CheckFinding> &findings);
    // The findings as a JSON array of {kind, subject, detail}.
    static QByteArray json(const QList<CheckFinding> &findings);

private:
    // documents: the documents' files and page pictures too.
    QList<CheckFinding> collect(bool documents) const;

    QString m_folder;
};

} // namespace vitrana
