#pragma once

#include <QImage>
#include <QString>

class QScreen;

namespace vitrana {

// A picture of what a kiosk's screen shows, for staff far from it: each
// visible window of the program drawn where it is, the dialogs, previews
// and reports over the main window. The program draws it itself, as no
// tool can read the screen of a Wayland kiosk from outside.
class ScreenPicture
{
public:
    // The screen's picture at its device pixels; the screen is the main
    // window's when null. Black where no window of ours lies. On the
    // window's thread.
    static QImage compose(QScreen *screen = nullptr);
    // Composes now and writes it as PNG on a worker, whole or not at all
    // (a temporary file in the same folder renamed into place). Failures
    // are logged.
    static void saveLater(const QString &path);
};

} // namespace vitrana
