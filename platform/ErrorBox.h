#pragma once

#include <functional>
#include <utility>

#include <QString>

class QWidget;

namespace vitrana {

class Error;

// The standard error message box and the program's own plain message box.
// Every event handler runs its work through guard(), so no exception ever
// reaches Qt's event loop and every failure is shown the same way. A small
// value: the program makes one where it starts and hands a copy to each
// part that shows errors; a test gives one that records instead.
class ErrorBox
{
public:
    enum class Kind { Error, Message };
    // Shows a box in place of the modal one: a test records it.
    using Presenter = std::function<void(Kind kind, const QString &caption, const QString &text)>;

    // The modal boxes, owned by the parent's window or the active one.
    ErrorBox() = default;
    explicit ErrorBox(Presenter presenter) : m_presenter(std::move(presenter)) {}

    // Text of the error box: the message, with "." appended when it is not
    // empty and its last character sorts after ".".
    static QString errorText(const QString &message);

    void showError(const QString &message, QWidget *parent = nullptr) const;
    // The error box for a failure found while Qt paints, lays out or
    // scrolls a view, where a modal box must not open: it is shown, over
    // the active window, once control is back in the event loop.
    void showErrorLater(const QString &message) const;
    // The same for a raised Error; a lost connection is only logged, since
    // its watcher tells the visitor once.
    void showErrorLater(const Error &error) const;
    // OK button, no icon, owned by the application window.
    void showMessage(const QString &text, const QString &caption = QString(), QWidget *parent = nullptr) const;

    // Runs work; an error it raises is shown in the error box (a lost
    // connection only logged). Returns true when work ran to its end.
    bool guard(const std::function<void()> &work, QWidget *parent = nullptr) const;
    // The action as a slot that runs it through guard(), its errors shown
    // over the parent's window.
    template <class Action>
    auto guarded(Action action, QWidget *parent = nullptr) const
    {
        return [box = *this, action, parent](auto... arguments) { box.guard([&] { action(arguments...); }, parent); };
    }

private:
    Presenter m_presenter;
};

} // namespace vitrana
