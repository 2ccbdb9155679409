#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/AppVersion.h"
#include "platform/Error.h"

namespace vitrana {

namespace {
ErrorBox::Presenter &presenter()
{
    static ErrorBox::Presenter instance;
    return instance;
}

QWidget *owner(QWidget *parent)
{
    if (parent)
        return parent->window();
    return QApplication::activeWindow();
}
} // namespace

QString ErrorBox::errorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ErrorBox::showError(const QString &message, QWidget *parent)
{
    const QString text = errorText(message);
    if (presenter()) {
        presenter()(Kind::Error, productTitle(), text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, productTitle(), text, QMessageBox::Ok, owner(parent));
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

void ErrorBox::showMessage(const QString &text, const QString &caption, QWidget *parent)
{
    if (presenter()) {
        presenter()(Kind::Message, caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner(parent));
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

bool ErrorBox::guard(const std::function<void()> &work, QWidget *parent)
{
    try {
        work();
        return true;
    } catch (const Error &error) {
        showError(error.message(), parent);
    } catch (const std::bad_alloc &) {
        showError(QStringLiteral("Out of memory"), parent);
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()), parent);
    }
    return false;
}

void ErrorBox::setPresenter(Presenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

} // namespace vitrana
