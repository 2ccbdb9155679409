#pragma once

#include <cstdio>

#include <QString>
#include <QStringList>

#include "tools/CatalogueContent.h"

namespace vitrana {

// What a build made and what it found worth saying.
struct BuildReport
{
    QString folder;
    QStringList warnings;
    int languages = 0;
    int groups = 0;
    int sectors = 0;
    int products = 0;
    int documents = 0;  // PDFs put into the catalogue
    int rendered = 0;   // of them, drawn anew
    int reused = 0;     // of them, pictures taken from the previous build
    int pictures = 0;
    WrittenKeys keys;
};

// Makes a complete catalogue folder from the sheet files and the PDFs in
// source/<language folder>/<document>. The new catalogue is made in a
// folder beside `out` and only put in place when it is complete and on
// the disk; a catalogue already at `out` is swapped out in one step and
// kept as `<out>.previous`. A build killed at any moment leaves the old or
// the new catalogue at `out`, and the next build clears what it left. Pictures of a
// PDF whose content is unchanged since the previous build are reused.
// Raises Error on a bad sheet row or a PDF poppler cannot read; the
// catalogue at `out` is then left as it was.
class CatalogueBuilder
{
public:
    // Progress goes to the stream; null for none.
    explicit CatalogueBuilder(std::FILE *progress = nullptr) : m_progress(progress) {}

    BuildReport build(const QString &source, const QString &out);
    // The code page the sheet files were saved in, when not UTF-8 or
    // UTF-16 ("windows-1254").
    void setSheetEncoding(const QString &encoding) { m_sheetEncoding = encoding; }

    // Name of the file in a built catalogue that records each PDF's
    // content hash, so the next build knows what it may reuse.
    static constexpr auto kManifestName = ".vitrana-build.json";
    static constexpr auto kPreviousSuffix = ".previous";

private:
    std::FILE *m_progress;
    QString m_sheetEncoding;
};

} // namespace vitrana
