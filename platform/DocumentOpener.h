#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <QString>
#include <QUrl>

namespace vitrana {

// Hands a local document or a web address to the desktop's own handler,
// without waiting. A test gives one that sees what would be opened, or
// plays a desktop that cannot open it.
class DocumentOpener
{
public:
    // Returns whether the URL was taken; the desktop's own handler says no
    // when nothing on the system opens it (no PDF viewer, no browser).
    using Handler = std::function<bool(const QUrl &url)>;

    // The desktop's own opener.
    DocumentOpener() = default;
    explicit DocumentOpener(Handler handler) : m_handler(std::move(handler)) {}
    // One that only watches what would be opened: all of it is taken.
    template <typename Watcher>
        requires std::is_void_v<std::invoke_result_t<Watcher &, const QUrl &>>
    explicit DocumentOpener(Watcher watcher)
        : m_handler([watcher = std::move(watcher)](const QUrl &url) mutable {
              watcher(url);
              return true;
          })
    {
    }

    // Both raise Error naming the file or address when it was not taken.
    void openFile(const QString &path) const;
    void openWebAddress(const QString &address) const;
    // The address as the link labels open it: trimmed, "http://" added
    // unless it is already there; an empty URL when nothing is left.
    static QUrl webUrl(const QString &address);

private:
    bool open(const QUrl &url) const;

    Handler m_handler;
};

} // namespace vitrana
