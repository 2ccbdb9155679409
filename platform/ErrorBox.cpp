/*
 * Turns failures and notices into modal boxes, or into calls to a presenter when one is set. Work
 * run through guard() ends in showError() if it throws, unless the error is a lost connection,
 * which goes to the log. Errors that cannot be shown on the spot are posted to the application and
 * take the same path later. The presenter is the only state, so a copy of the object behaves like
 * the original.
 */
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/AppVersion.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/ThreadHandover.h"

namespace vitrana {

namespace {
QWidget *owner(QWidget *parent)
{
    // A child widget's top-level window owns the box; with no parent and no active window the
    // owner is null.
    if (parent)
        return parent->window();
    return QApplication::activeWindow();
}

void runBox(QMessageBox::Icon icon, const QString &caption, const QString &text, const QString &name, QWidget *parent)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner(parent));
    box.setObjectName(name);
    // Messages carry catalogue text and file names: shown as they are,
    // never read as markup that could load files or pictures.
    box.setTextFormat(Qt::PlainText);
    // Blocks in a nested event loop until the box is closed, so other events can run before the
    // caller continues.
    box.exec();
}
} // namespace

QString ErrorBox::errorText(const QString &message)
{
    // Compares character codes: "JPEG error #53" gains a full stop, while text ending in ")"
    // (0x29, below 0x2E) stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ErrorBox::showError(const QString &message, QWidget *parent) const
{
    const QString text = errorText(message);
    if (m_presenter) {
        m_presenter(Kind::Error, productTitle(), text);
        return;
    }
    runBox(QMessageBox::Critical, productTitle(), text, QStringLiteral("errorBox"), parent);
}

void ErrorBox::showErrorLater(const QString &message) const
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        showError(message);
        return;
    }
    // Box and message are captured by value, since the caller's may be gone when this runs.
    ThreadHandover::post(application, [box = *this, message] { box.showError(message); });
}

void ErrorBox::showErrorLater(const Error &error) const
{
    if (error.connectionLost()) {
        qCWarning(lcConnection).noquote() << error.message();
        return;
    }
    showErrorLater(error.message());
}

void ErrorBox::showMessage(const QString &text, const QString &caption, QWidget *parent) const
{
    // A message without a caption of its own is the program's: Qt would
    // otherwise put the executable's name in the title bar.
    const QString title = caption.isEmpty() ? productTitle() : caption;
    if (m_presenter) {
        m_presenter(Kind::Message, title, text);
        return;
    }
    runBox(QMessageBox::NoIcon, title, text, QStringLiteral("messageBox"), parent);
}

// False means work was cut short by an exception; whatever it did before that stays done. Error
// and bad_alloc both derive from std::exception, so their handlers must come before the general
// one.
bool ErrorBox::guard(const std::function<void()> &work, QWidget *parent) const
{
    try {
        work();
        return true;
    } catch (const Error &error) {
        if (error.connectionLost())
            qCWarning(lcConnection).noquote() << error.message();
        else
            showError(error.message(), parent);
    } catch (const std::bad_alloc &) {
        showError(QStringLiteral("Out of memory"), parent);
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()), parent);
    }
    return false;
}

} // namespace vitrana
