#pragma once

// Shared by the window benchmarks: timing by medians of alternating runs,
// the offscreen platform when there is no display, and a catalogue of
// their own in a temporary program folder.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "data/CatalogueSchema.h"
#include "data/CatalogueWriter.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"

namespace vitrana::bench {

// Called first in main: without a display the windows are drawn offscreen,
// the same way whatever the machine.
inline void useOffscreenWithoutDisplay()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")
        && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The medians of a floor and of the work measured against it. Their runs
// alternate, so whatever else the machine is doing weighs on both alike.
inline std::pair<double, double> alternatingMedians(const std::function<double()> &floor,
                                                    const std::function<double()> &measured, int runs)
{
    std::vector<double> floorTimes, measuredTimes;
    for (int i = 0; i < runs; ++i) {
        floorTimes.push_back(floor());
        measuredTimes.push_back(measured());
    }
    return {median(floorTimes), median(measuredTimes)};
}

// A program folder of the benchmark's own holding an empty catalogue; the
// program's paths all start here while it lives.
class CatalogueFolder
{
public:
    CatalogueFolder()
    {
        if (!m_dir.isValid())
            throw Error(QStringLiteral("cannot make a temporary folder"));
        ProgramFolder::setPath(m_dir.path());
        createCatalogue(databasePath());
    }
    ~CatalogueFolder() { ProgramFolder::setPath(QString()); }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return folder() + relative; }
    QString databasePath() const { return path(QStringLiteral("VITRANA.GDB")); }
    void makeFolder(const QString &relative) const { QDir().mkpath(path(relative)); }

private:
    QTemporaryDir m_dir;
};

// A language whose pictures live in "Pictures\<code>".
inline LanguageRow languageRow(const QString &name, const QString &code)
{
    LanguageRow row;
    row.language = name;
    row.pictureFolder = QStringLiteral("Pictures\\") + code;
    row.sector = QStringLiteral("Sectors");
    row.group = QStringLiteral("Groups");
    row.product = QStringLiteral("Products");
    row.productSearch = QStringLiteral("Search");
    row.homePage = QStringLiteral("Home");
    row.back = QStringLiteral("Back");
    row.save = QStringLiteral("Save");
    row.view = QStringLiteral("View");
    row.print = QStringLiteral("Print");
    return row;
}

} // namespace vitrana::bench
