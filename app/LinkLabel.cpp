/*
 * Shows a web address and acts on it in one of two ways. A left release over the text and
 * Ctrl+Enter both end in openAddress(), which asks the lockdown at that moment: when locked, a
 * dialog shows the address as a QR code, otherwise the opener is given the text. The label's own
 * text serves as the address, so setAddress() has to come first.
 */
#include "app/LinkLabel.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/DesignFont.h"
#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"
#include "platform/KioskLockdown.h"
#include "platform/QrCode.h"

namespace vitrana {

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setFont(designFont(QStringLiteral("MS Sans Serif"), 16, true));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // The address is shown as written, even if it holds characters Qt would take for rich text.
    setTextFormat(Qt::PlainText);
}

void LinkLabel::setAddress(const QString &address, const DocumentOpener &opener, const ErrorBox &errors)
{
    setText(address);
    m_opener = opener;
    m_errors = errors;
}

void LinkLabel::openAddress()
{
    m_errors.guard(
        [this] {
            // A browser would let a kiosk's visitor go anywhere, the kiosk's
            // own files included; the address goes to their phone instead.
            if (KioskLockdown::locked())
                showAddressCode();
            else
                m_opener.openWebAddress(text());
        },
        this);
}

void LinkLabel::showAddressCode()
{
    const QUrl url = DocumentOpener::webUrl(text());
    // Text that yields no web address opens no window at all.
    if (url.isEmpty())
        return;
    // The method needs this-> here, because the local variable of the same name already hides it.
    auto *window = new QDialog(this->window());
    window->setObjectName(QLatin1String(kAddressCodeWindow));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(url.host());
    auto *layout = new QVBoxLayout(window);
    auto *code = new QLabel(window);
    code->setObjectName(QStringLiteral("lbAddressCode"));
    // The code carries the fully encoded address, while the label below shows the readable form.
    code->setPixmap(QPixmap::fromImage(QrCode::image(url.toString(QUrl::FullyEncoded), kModulePixels)));
    code->setAlignment(Qt::AlignCenter);
    auto *address = new QLabel(url.toDisplayString(), window);
    address->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(QStringLiteral("OK"), window);
    close->setObjectName(QStringLiteral("btAddressCodeClose"));
    connect(close, &QPushButton::clicked, window, &QDialog::accept);
    layout->addWidget(code);
    layout->addWidget(address);
    layout->addWidget(close);
    // open() returns at once, so the window lives on after this method and deletes itself when
    // closed.
    window->open();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Only a release over the text itself counts, not the empty rest.
    const int textWidth = fontMetrics().horizontalAdvance(text().trimmed());
    // The position counts from the label's left edge: with text 180 pixels wide in a label of 400,
    // a release at 150 opens the address and one at 250 does not.
    if (event->position().x() <= textWidth)
        openAddress();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return and the keypad's Enter count alike; without Ctrl the key goes on to QLabel.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        openAddress();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace vitrana
