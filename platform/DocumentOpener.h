#pragma once

#include <functional>

#include <QString>
#include <QUrl>

namespace vitrana {

// Hands a local document or a web address to the desktop's own handler,
// without waiting. Tests replace the handler to see what would be opened.
class DocumentOpener
{
public:
    using Handler = std::function<void(const QUrl &url)>;

    static void openFile(const QString &path);
    static void openWebAddress(const QString &address);
    // The address as the link labels open it: trimmed, "http://" added
    // unless it is already there; an empty URL when nothing is left.
    static QUrl webUrl(const QString &address);

    static void setHandler(Handler handler);

private:
    static void open(const QUrl &url);
};

} // namespace vitrana
