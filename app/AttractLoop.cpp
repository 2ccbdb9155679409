/*
 * Covers its parent with slides that a timer advances in a circle. start() takes the list and
 * shows slide 0; showSlide() sets the texts, settles the layout, then places the picture at once
 * or from a later callback, and asks for the next slide's picture ahead. m_request numbers these
 * requests so that a late answer cannot land on another slide. Meanwhile an application-wide event
 * filter picks out touches on the product name, and stop() empties everything for the next
 * start().
 */
#include "app/AttractLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointerEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/PictureService.h"
#include "preview/FittedPicture.h"

namespace vitrana {

namespace {
// Keyed by the last part of the language's picture folder, as the
// catalogues name them.
const struct
{
    const char *folder;
    // UTF-8 text, so it is read with fromUtf8(). The second row must stay English: invitationFor()
    // falls back to it by index.
    const char *invitation;
} kInvitations[] = {
    {"TR", "Başlamak için ekrana dokunun"},  {"EN", "Touch the screen to start"},
    {"FR", "Touchez l'écran pour commencer"}, {"ES", "Toque la pantalla para empezar"},
    {"DE", "Zum Starten den Bildschirm berühren"}, {"IT", "Tocca lo schermo per iniziare"},
};

} // namespace

AttractLoop::AttractLoop(PictureService &pictures, QWidget *parent) : QWidget(parent), m_pictures(pictures)
{
    setObjectName(QStringLiteral("pnAttract"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    m_picture = new FittedPicture(this);
    m_picture->setObjectName(QStringLiteral("imgAttract"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lbAttractName"));
    m_invitation = new QLabel(this);
    m_invitation->setObjectName(QStringLiteral("lbAttractInvite"));
    for (QLabel *label : {m_name, m_invitation}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("QLabel { color: #102d48; }"));
    }
    QFont nameFont = font();
    nameFont.setPixelSize(30);
    m_name->setFont(nameFont);
    QFont invitationFont = font();
    invitationFont.setPixelSize(22);
    m_invitation->setFont(invitationFont);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_name);
    layout->addWidget(m_invitation);

    m_slideTimer.setInterval(kDefaultSlideTime);
    // Wraps after the last slide: with 3 slides, 2 is followed by (2 + 1) % 3 = 0. The list must
    // not be empty here, which holds because the timer runs only between start() and stop().
    connect(&m_slideTimer, &QTimer::timeout, this, [this] { showSlide((m_current + 1) % int(m_slides.size())); });
    parent->installEventFilter(this);
    // Before the idle watch, which ends the show on any input.
    QCoreApplication::instance()->installEventFilter(this);
    // Hidden explicitly, or it would appear together with its parent; running() is nothing but
    // visibility.
    hide();
}

AttractLoop::~AttractLoop()
{
    // The application object may already be gone when widgets are destroyed late.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QString AttractLoop::invitationFor(const QString &pictureFolder)
{
    // "Pictures\TR" becomes "Pictures/TR" and yields "TR". A trailing separator leaves an empty
    // last part, which matches no row and gives English.
    const QString code =
        QString(pictureFolder).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1).trimmed();
    for (const auto &entry : kInvitations) {
        if (code.compare(QLatin1String(entry.folder), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.invitation);
    }
    return QString::fromUtf8(kInvitations[1].invitation);
}

void AttractLoop::start(QList<AttractSlide> slides)
{
    if (slides.isEmpty())
        return;
    m_slides = std::move(slides);
    // The size comes before the first slide, whose picture is requested for the box the layout
    // gives it.
    setGeometry(parentWidget()->rect());
    QWidget::show();
    raise();
    showSlide(0);
    m_slideTimer.start();
}

void AttractLoop::stop()
{
    m_slideTimer.stop();
    // Outdates a picture still being decoded, so its callback neither fills the hidden slideshow
    // nor emits slideShown().
    ++m_request;
    hide();
    // Only the cache keeps pictures once the slideshow is over.
    m_picture->setPicture(QImage());
    m_slides.clear();
    m_current = -1;
    m_nameTouched = false;
}

bool AttractLoop::pictureShown() const
{
    return !m_picture->picture().isNull();
}

QSize AttractLoop::pictureBox() const
{
    // In device pixels: a box of 800 by 400 at a ratio of 1.5 asks for 1200 by 600.
    return (QSizeF(m_picture->size()) * m_picture->devicePixelRatioF()).toSize();
}

void AttractLoop::showSlide(int index)
{
    m_current = index;
    const AttractSlide &slide = m_slides.at(index);
    m_name->setText(slide.name);
    m_invitation->setText(slide.invitation);
    // New texts may move the picture's place; it is decoded for the new one.
    layout()->activate();
    const quint64 request = ++m_request;
    const QSize box = pictureBox();
    const QImage ready = m_pictures.slideReady(slide.picture, box);
    if (!ready.isNull()) {
        place(index, ready);
    } else {
        // The previous product's picture must not stand above the new name while this one is
        // decoded.
        m_picture->setPicture(QImage());
        m_pictures.slide(slide.picture, box, this, [this, request, index](const QImage &picture) {
            if (request == m_request)
                place(index, picture);
        });
    }
    // With a single slide this is the same slide again.
    decodeAhead((index + 1) % int(m_slides.size()));
}

void AttractLoop::place(int index, const QImage &picture)
{
    m_picture->setPicture(picture);
    Q_EMIT slideShown(index);
}

void AttractLoop::decodeAhead(int index)
{
    m_pictures.decodeSlideAhead(m_slides.at(index).picture, pictureBox());
}

bool AttractLoop::onName(QEvent *event) const
{
    // The cast holds only for the mouse and touch events takeNameTouch() passes in. Global
    // positions are used because the application filter sees events of any widget, each with its
    // own coordinates.
    const QList<QEventPoint> &points = static_cast<QPointerEvent *>(event)->points();
    return !points.isEmpty() && m_name->rect().contains(m_name->mapFromGlobal(points.first().globalPosition()).toPoint());
}

bool AttractLoop::takeNameTouch(QEvent *event)
{
    // A touch that starts on the name is the slideshow's alone, to its end;
    // it chooses the slide when it also ends there.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // A press elsewhere gives false and travels on, as do the moves and the release that
        // follow it.
        m_nameTouched = onName(event);
        return m_nameTouched;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        if (!m_nameTouched)
            return false;
        // Cleared before the signal, so a listener finds the touch already over. A release away
        // from the name is still swallowed but chooses nothing.
        m_nameTouched = false;
        if (onName(event))
            Q_EMIT slideChosen(m_current);
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchUpdate:
        return m_nameTouched;
    default:
        return false;
    }
}

bool AttractLoop::eventFilter(QObject *watched, QEvent *event)
{
    // The parent is filtered too, so that the slideshow goes on covering it when it is resized.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (running() && m_current >= 0 && takeNameTouch(event)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vitrana
