#pragma once

#include <functional>
#include <type_traits>

#include <QString>
#include <QUrl>

namespace vitrana {

// Hands a local document or a web address to the desktop's own handler,
// without waiting. Tests replace the handler to see what would be opened,
// or to play a desktop that cannot open it.
class DocumentOpener
{
public:
    // Returns whether the URL was taken; the desktop's own handler says no
    // when nothing on the system opens it (no PDF viewer, no browser).
    using Handler = std::function<bool(const QUrl &url)>;

    // Both raise Error naming the file or address when it was not taken.
    static void openFile(const QString &path);
    static void openWebAddress(const QString &address);
    // The address as the link labels open it: trimmed, "http://" added
    // unless it is already there; an empty URL when nothing is left.
    static QUrl webUrl(const QString &address);

    static void setHandler(Handler handler);
    // A handler that only watches what would be opened: all of it is taken.
    template <typename Watcher>
        requires std::is_void_v<std::invoke_result_t<Watcher &, const QUrl &>>
    static void setHandler(Watcher watcher)
    {
        setHandler(Handler([watcher = std::move(watcher)](const QUrl &url) mutable {
            watcher(url);
            return true;
        }));
    }

private:
    static bool open(const QUrl &url);
};

} // namespace vitrana
