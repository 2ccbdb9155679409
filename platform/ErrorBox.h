#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace vitrana {

class Error;

// The standard error message box and the program's own plain message box.
// Every event handler runs its work through guard(), so no exception ever
// reaches Qt's event loop and every failure is shown the same way.
class ErrorBox
{
public:
    enum class Kind { Error, Message };
    // Tests replace the modal box by a recorder; nullptr restores the box.
    using Presenter = std::function<void(Kind kind, const QString &caption, const QString &text)>;

    // Text of the error box: the message, with "." appended when it is not
    // empty and its last character sorts after ".".
    static QString errorText(const QString &message);

    static void showError(const QString &message, QWidget *parent = nullptr);
    // The error box for a failure found while Qt paints, lays out or
    // scrolls a view, where a modal box must not open: it is shown, over
    // the active window, once control is back in the event loop.
    static void showErrorLater(const QString &message);
    // The same for a raised Error; a lost connection is only logged, since
    // its watcher tells the visitor once.
    static void showErrorLater(const Error &error);
    // OK button, no icon, owned by the application window.
    static void showMessage(const QString &text, const QString &caption = QString(),
                            QWidget *parent = nullptr);

    // Runs work; an error it raises is shown in the error box (a lost
    // connection only logged). Returns true when work ran to its end.
    static bool guard(const std::function<void()> &work, QWidget *parent = nullptr);

    static void setPresenter(Presenter presenter);
};

} // namespace vitrana
