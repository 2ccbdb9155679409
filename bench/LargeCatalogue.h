#pragma once

#include <cstdio>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/Error.h"
#include "tools/DemoCatalogue.h"

namespace vitrana::bench {

// The data benchmarks' catalogue: the folder named on the command line, or
// else a demo of that many products without documents, built in the
// scratch folder, its build time printed as "<name>.make_catalogue".
inline QString largeCatalogueFolder(int argc, char **argv, const QTemporaryDir &scratch, int products, const char *name)
{
    if (argc > 1)
        return QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!scratch.isValid())
        throw Error(QStringLiteral("No temporary folder for the benchmark catalogue"));
    DemoOptions options;
    options.products = products;
    options.documentedProducts = 0;
    QElapsedTimer timer;
    timer.start();
    buildDemoCatalogue(scratch.path(), options);
    std::printf("%s.make_catalogue products=%d time_s=%.1f\n", name, products, double(timer.elapsed()) / 1000.0);
    return scratch.path();
}

} // namespace vitrana::bench
