// Draws the first pages of a process on many threads at once, all let go
// together, as a build on every core does. Run as a fresh process each
// time by test_authoring: what goes wrong happens only on the first
// drawings a process makes. Exits 0 when every page was drawn and written.
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include <QColor>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/Error.h"
#include "tools/PageRenderer.h"
#include "AuthoringSources.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    const QByteArray pdf = vitrana::demo::pdfFromJpegPages({vitrana::test::jpegPage(Qt::gray)}, QStringLiteral("probe"));
    // Reading a document before the start leaves only the drawing to meet.
    if (vitrana::PageRenderer::pageCount(pdf, QStringLiteral("probe")) != 1)
        return 2;
    const unsigned threads = 2 * std::max(8U, std::thread::hardware_concurrency());
    std::latch start(threads);
    std::vector<int> drawn(threads, 0);
    std::vector<std::thread> workers;
    for (unsigned index = 0; index < threads; ++index) {
        workers.emplace_back([&, index] {
            const QString path = folder.filePath(QStringLiteral("page%1.pdf").arg(index));
            start.arrive_and_wait();
            try {
                drawn[index] = vitrana::PageRenderer::renderPictures(pdf, path, path);
            } catch (const vitrana::Error &error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    for (int pictures : drawn)
        if (pictures != 1)
            return 1;
    return 0;
}
