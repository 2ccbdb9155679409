#pragma once

// A virtual X server of a test's own, the input a visitor gives it and the
// screen as the server has it.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "TestProgram.h"

namespace vitrana::test {

// A virtual X server of its own on the first free display.
// Waits until the condition holds, within the limit. A failing QTRY_*
// waits twice its limit again, to tell whether a longer one would have
// done: with the window-system tests' limit that is 120 s, Qt Test's
// watchdog there, and the run ended with nothing but "Test function timed
// out".
template<typename Condition>
bool waitUntil(Condition condition, int limit = kTimeLimit)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > limit)
            return false;
        QTest::qWait(50);
    }
    return true;
}

class VirtualDisplay
{
public:
    explicit VirtualDisplay(QSize size = QSize(1280, 1024)) : m_size(size)
    {
        // Kept for a failure's message: what the server said before it ended.
        m_server.setStandardErrorFile(m_log.isValid() ? m_log.filePath(QStringLiteral("Xvfb.log")) : QProcess::nullDevice());
        endWithTheTest(m_server);
        // -displayfd 1: the server picks a free display and writes its number to standard output.
        // -noreset: by default the server starts over whenever its last client leaves, and the
        // tools polling it leave many times a second; a browser connecting during such a reset
        // was refused ("could not connect to display") and never started.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    }
    ~VirtualDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(kTimeLimit))
            m_server.kill();
    }

    // Waits for the server's display number.
    bool ready()
    {
        while (!m_server.canReadLine()) {
            if (!m_server.waitForReadyRead(kTimeLimit))
                return false;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
        return true;
    }

    QString serverState() const
    {
        QFile log(m_log.filePath(QStringLiteral("Xvfb.log")));
        const QString said = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).right(600) : QString();
        return (m_server.state() == QProcess::NotRunning
                    ? QStringLiteral("ended (exit %1, %2)").arg(m_server.exitCode()).arg(m_server.exitStatus())
                    : QStringLiteral("running"))
               + QStringLiteral(", it said: ") + said;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        // xprop writes the titles in the locale's encoding.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return environment;
    }

    // The program's mapped windows by their title as the X server holds it
    // in _NET_WM_NAME; a window whose WM_NAME differs shows both.
    QMap<QString, QString> windows(const Program &program) const
    {
        const QString found = runTool(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       program.pid(), QStringLiteral("--name"), QStringLiteral(".*")},
                                      environment());
        static const QRegularExpression property(QStringLiteral("^(_NET_WM_PID|_NET_WM_NAME|WM_NAME) = \"?(.*?)\"?$"),
                                                 QRegularExpression::MultilineOption);
        QMap<QString, QString> windows;
        for (const QString &window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString properties = runTool(QStringLiteral("xprop"),
                                               {QStringLiteral("-id"), window, QStringLiteral("-notype"),
                                                QStringLiteral("_NET_WM_PID"), QStringLiteral("_NET_WM_NAME"),
                                                QStringLiteral("WM_NAME")},
                                               environment());
            QMap<QString, QString> values;
            for (auto match = property.globalMatch(properties); match.hasNext();) {
                const QRegularExpressionMatch next = match.next();
                values.insert(next.captured(1), next.captured(2));
            }
            // xdotool also lists windows that carry no process id at all.
            if (values.value(QStringLiteral("_NET_WM_PID")) != program.pid())
                continue;
            const QString title = values.value(QStringLiteral("_NET_WM_NAME"), QStringLiteral("<no _NET_WM_NAME>"));
            const QString plain = values.value(QStringLiteral("WM_NAME"), QStringLiteral("<no WM_NAME>"));
            windows.insert(title == plain ? title : title + QStringLiteral(" | WM_NAME ") + plain, window);
        }
        return windows;
    }

    QStringList titles(const Program &program) const { return windows(program).keys(); }

    // Gives the window with that title the keyboard, then types the keys.
    bool type(const Program &program, const QString &title, const QString &keys) const
    {
        const QString window = windows(program).value(title);
        if (window.isEmpty())
            return false;
        int focused = 1;
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window},
                environment(), &focused);
        int typed = 1;
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys},
                environment(), &typed);
        // The focus is only asked for: where it did not move, the titles
        // checked next say so.
        Q_UNUSED(focused);
        return typed == 0;
    }

    QSize size() const { return m_size; }

    // Where the X server has the window, its frame aside.
    QRect geometry(const QString &window) const
    {
        const QString shell = runTool(QStringLiteral("xdotool"),
                                      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, environment());
        QMap<QString, int> values;
        for (const QString &line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")), values.value(QStringLiteral("WIDTH")),
                     values.value(QStringLiteral("HEIGHT")));
    }

    // Moves the pointer there and, when asked, clicks the left button.
    bool pointAt(QPoint point, bool click = false) const
    {
        QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
                              QString::number(point.y())};
        if (click)
            arguments << QStringLiteral("click") << QStringLiteral("1");
        int moved = 1;
        runTool(QStringLiteral("xdotool"), arguments, environment(), &moved);
        return moved == 0;
    }

    bool press(const QString &keys) const
    {
        int pressed = 1;
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}, environment(), &pressed);
        return pressed == 0;
    }

    // The whole screen as the X server has it; null when it could not be read.
    // Read by this process itself: ImageMagick's import took more than the
    // tool limit on a loaded machine, each null screenshot was taken again,
    // and the kiosk steps ran into Qt Test's watchdog while the kiosk was fine.
    QImage screenshot() const
    {
        const QByteArray name = m_display.toLatin1();
        xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
        QImage image;
        if (!xcb_connection_has_error(connection)) {
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            const int width = screen->width_in_pixels;
            const int height = screen->height_in_pixels;
            xcb_get_image_reply_t *reply = xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, quint16(width),
                              quint16(height), ~0u),
                nullptr);
            // A 24-bit screen comes as 32 bits a pixel, blue first: Qt's RGB32.
            if (reply && reply->depth == 24 && xcb_get_image_data_length(reply) == width * height * 4)
                image = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
            std::free(reply);
        }
        xcb_disconnect(connection);
        return image;
    }

    // Waits for the screen to settle on something other than before:
    // unchanged for a second, however fast the screenshots come, apart
    // from a part that may change all the time (a text cursor blinking).
    // Once settled it stays settled: a check that asked again after it
    // held failed on a page still filling in (pictures decoded after it
    // shows). Returns the settled screen, or a null image past the limit.
    QImage settledAfter(const QImage &before, const QRect &restless = QRect(), int limitMs = kTimeLimit) const
    {
        const auto still = [&restless](QImage screen) {
            if (!screen.isNull() && !restless.isEmpty())
                QPainter(&screen).fillRect(restless, Qt::black);
            return screen;
        };
        const QImage left = still(before);
        QImage shown, seen;
        QElapsedTimer waited, unchanged;
        waited.start();
        unchanged.start();
        while (waited.elapsed() < limitMs) {
            shown = screenshot();
            const QImage now = still(shown);
            if (now.isNull() || now != seen) {
                seen = now;
                unchanged.start();
            }
            if (!seen.isNull() && seen != left && unchanged.elapsed() >= 1000)
                return shown;
            QTest::qWait(20);
        }
        return QImage();
    }

private:
    QSize m_size;
    QTemporaryDir m_log;
    QProcess m_server;
    QString m_display;
};

// Where a rectangle of the 1053 by 700 design shows on a kiosk's screen:
// scaled uniformly as large as fits, centred.
inline QRect onKioskScreen(QSize screen, const QRect &design)
{
    const double scale = std::min(screen.width() / 1053.0, screen.height() / 700.0);
    const QPoint origin((screen.width() - int(std::lround(1053 * scale))) / 2,
                        (screen.height() - int(std::lround(700 * scale))) / 2);
    const auto at = [scale](int coordinate) { return int(std::lround(coordinate * scale)); };
    return QRect(QPoint(at(design.left()), at(design.top())), QPoint(at(design.right() + 1) - 1, at(design.bottom() + 1) - 1))
        .translated(origin);
}

} // namespace vitrana::test
