#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QString>

#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"
#include "preview/PreviewWindow.h"

class QWidget;

namespace vitrana {

class PictureCache;

// What the window and its parts use to reach beyond themselves: the error
// box, the desktop's opener, the preview and its dialogs, the settings file
// and the catalogue tool. Made once where the program starts, given to the main
// window, which hands each part what it needs; a test gives its fakes the
// same way. It lives in the lowest layer that knows all of its services.
struct Services
{
    // Shows the preview of a product picture and returns when it is closed.
    using PreviewOpener = std::function<void(const PreviewCaptions &captions, const QString &path,
                                             const Services &services, QWidget *parent)>;

    // Where errors and the program's messages are shown: by default the
    // modal boxes.
    ErrorBox errors;
    // Where documents and web addresses are handed on.
    DocumentOpener documents;
    // How a product picture is previewed: by default the modal preview window.
    PreviewOpener previews = &PreviewWindow::showPreview;
    // The decoded pictures' cache the preview's picture is kept in, so
    // that it counts within the one budget of the window's pictures rather
    // than beside it, and a page previewed again opens at once; the window
    // gives its own. None: the preview decodes its picture for itself.
    std::shared_ptr<PictureCache> pictures;
    // How the preview runs its save, print and page setup dialogs.
    PreviewWindow::DialogRunner dialogs = [](QDialog &dialog) { return dialog.exec(); };
    // The settings file the window reads; empty for the default file.
    QString settingsFile;
    // The catalogue tool that checks an update and fetches a published
    // catalogue: the one installed beside the browser.
    QString catalogueTool = QCoreApplication::applicationDirPath() + QStringLiteral("/vitrana-catalog");
};

} // namespace vitrana
