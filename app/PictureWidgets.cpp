#include "app/PictureWidgets.h"

#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"
#include "platform/JpegLoader.h"
#include "platform/KioskLockdown.h"
#include "platform/QrCode.h"

namespace vitrana {

const QColor PicturePanel::kBackground = QColor(0xE6, 0xEB, 0xF0);
const QColor PicturePanel::kContrastBackground = Qt::black;
const QColor PictureButton::kContrastText = Qt::white;
const QColor PictureButton::kContrastMark = QColor(0xFF, 0xE6, 0x00);

namespace {
// Pixmaps belong to the window's thread; only images decoded ahead on a
// worker wait here until that thread first asks for them.
QHash<QString, QPixmap> &decodedPictures()
{
    static QHash<QString, QPixmap> decoded;
    return decoded;
}

QHash<QString, std::shared_future<QImage>> &picturesDecodedAhead()
{
    static QHash<QString, std::shared_future<QImage>> ahead;
    return ahead;
}
} // namespace

std::future<void> decodeBuiltInPicturesAhead(const QStringList &resources)
{
    // One worker, in the order given: the window asks for them in about
    // that order while it builds its pages on its own thread.
    auto promises = std::make_shared<std::vector<std::pair<QString, std::promise<QImage>>>>();
    for (const QString &resource : resources) {
        if (decodedPictures().contains(resource) || picturesDecodedAhead().contains(resource))
            continue;
        promises->emplace_back(resource, std::promise<QImage>());
        picturesDecodedAhead().insert(resource, promises->back().second.get_future().share());
    }
    if (promises->empty())
        return {};
    return std::async(std::launch::async, [promises] {
        for (auto &[resource, promise] : *promises)
            promise.set_value(QFile::exists(resource) ? QImage(resource) : QImage());
    });
}

QPixmap builtInPicture(const QString &resource)
{
    const auto found = decodedPictures().constFind(resource);
    if (found != decodedPictures().constEnd())
        return *found;
    QPixmap picture;
    if (const auto ahead = picturesDecodedAhead().constFind(resource); ahead != picturesDecodedAhead().constEnd()) {
        picture = QPixmap::fromImage(ahead->get());
        picturesDecodedAhead().erase(ahead);
    } else if (QFile::exists(resource)) {
        picture = QPixmap(resource);
    }
    decodedPictures().insert(resource, picture);
    return picture;
}

QFont designFont(const QString &family, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

PicturePanel::PicturePanel(const QString &picture, QWidget *parent)
    : QWidget(parent), m_pictureName(picture)
{
    setAutoFillBackground(false);
    // It paints every pixel it covers, so Qt need not paint what lies
    // beneath it first: on a full-screen kiosk that is megabytes a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void PicturePanel::anchorRight(QWidget *control)
{
    // Placed at its design place now; resizeEvent keeps its right distance.
    m_anchored.append({control, control->x()});
}

void PicturePanel::reanchor(QWidget *control, int designLeft)
{
    for (Anchored &anchored : m_anchored) {
        if (anchored.control == control)
            anchored.designLeft = designLeft;
    }
}

void PicturePanel::setDesignScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    m_scaledPicture = QPixmap();
    update();
}

void PicturePanel::setHighContrast(bool on)
{
    if (m_highContrast == on)
        return;
    m_highContrast = on;
    update();
}

void PicturePanel::paintEvent(QPaintEvent *event)
{
    if (m_highContrast) {
        QPainter(this).fillRect(event->rect(), kContrastBackground);
        return;
    }
    if (m_picture.isNull())
        m_picture = builtInPicture(m_pictureName);
    QPainter painter(this);
    // Only what the picture leaves uncovered is filled.
    const auto fillAround = [&](const QSize &picture) {
        for (const QRect &band : QRegion(rect()) - QRegion(QRect(QPoint(), picture)))
            painter.fillRect(band, kBackground);
    };
    if (qFuzzyCompare(m_scale, 1.0)) {
        fillAround(m_picture.size() / m_picture.devicePixelRatio());
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    // Scaled once per run and size, not on every paint or for every
    // window: a full-screen page repaints often.
    if (m_scaledPicture.isNull() && !m_picture.isNull()) {
        const QSize size = (QSizeF(m_picture.size()) * m_scale).toSize();
        static QHash<QString, QPixmap> scaled;
        const QString key = m_pictureName + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
        m_scaledPicture = scaled.value(key);
        if (m_scaledPicture.isNull()) {
            m_scaledPicture = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.insert(key, m_scaledPicture);
        }
    }
    fillAround(m_scaledPicture.size() / m_scaledPicture.devicePixelRatio());
    painter.drawPixmap(0, 0, m_scaledPicture);
}

void PicturePanel::resizeEvent(QResizeEvent *event)
{
    const auto scaled = [this](int design) { return int(std::lround(design * m_scale)); };
    for (const Anchored &anchored : std::as_const(m_anchored))
        anchored.control->move(scaled(anchored.designLeft) + width() - scaled(kDesignWidth), anchored.control->y());
    QWidget::resizeEvent(event);
}

// A button's picture at the size a scaled design gives it, made once and
// kept: scaling it smoothly on every paint cost more than the rest of the
// button's paint.
QPixmap PictureButton::scaledOnce(const QPixmap &picture, const QSizeF &size)
{
    const QSize pixels = size.toSize();
    if (picture.size() == pixels)
        return picture;
    const QString key = QStringLiteral("vitrana-button-%1@%2x%3").arg(picture.cacheKey()).arg(pixels.width()).arg(pixels.height());
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(key, scaled);
    }
    return scaled;
}

PictureButton::PictureButton(const QString &pictureBase, QWidget *parent) : QAbstractButton(parent)
{
    if (!pictureBase.isEmpty()) {
        const QString base = QStringLiteral(":/images/") + pictureBase;
        m_normal = builtInPicture(base + QStringLiteral(".png"));
        m_hover = builtInPicture(base + QStringLiteral("_hover.png"));
        m_pressed = builtInPicture(base + QStringLiteral("_pressed.png"));
        if (m_hover.isNull())
            m_hover = m_normal;
        if (m_pressed.isNull())
            m_pressed = m_normal;
    }
    setCursor(Qt::PointingHandCursor);
    // Reached by the keys, never taken by a touch: a list keeps the focus
    // when a button beside it is pressed.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setHighContrast(bool on)
{
    if (m_highContrast == on)
        return;
    m_highContrast = on;
    update();
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses a button as the space bar does: a keypad has Enter.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::setMarked(bool marked)
{
    m_marked = marked;
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap &picture = isDown() ? m_pressed : (m_hovered && isEnabled() ? m_hover : m_normal);
    QColor colour = m_colour;
    if (m_highContrast) {
        // A picture-only button keeps its picture, which is its caption.
        painter.fillRect(rect(), PicturePanel::kContrastBackground);
        if (text().isEmpty() && !picture.isNull())
            painter.drawPixmap(rect(), scaledOnce(picture, size() * devicePixelRatioF()));
        if (!testAttribute(Qt::WA_TransparentForMouseEvents)) {
            painter.setPen(QPen(kContrastText, 2));
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
        colour = m_marked ? kContrastMark : kContrastText;
    } else {
        if (!picture.isNull())
            painter.drawPixmap(rect(), scaledOnce(picture, size() * devicePixelRatioF()));
        if (picture.isNull() && m_hovered)
            colour = colour.lighter(160);
    }
    painter.setFont(captionFont());
    painter.setPen(colour);
    const QRect room = isDown() ? captionRoom().translated(1, 1) : captionRoom();
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, text());
    // A visitor on the keys sees where they are.
    if (hasFocus()) {
        painter.setPen(QPen(m_highContrast ? kContrastMark : colour, 2, Qt::DashLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

QRect PictureButton::captionRoom() const
{
    return rect().adjusted(2, 0, -2, 0);
}

bool PictureButton::captionFits(const QFont &caption) const
{
    const QFontMetrics metrics(caption);
    const QRect room = captionRoom();
    if (metrics.horizontalAdvance(text()) <= room.width())
        return true;
    // Wrapped at spaces only: no word may be broken.
    for (const QString &word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(word) > room.width())
            return false;
    }
    const QRect wrapped = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text());
    return wrapped.height() <= room.height() && wrapped.width() <= room.width();
}

QFont PictureButton::captionFont() const
{
    QFont caption = font();
    if (m_marked) {
        caption.setBold(true);
        caption.setUnderline(true);
    }
    // Neither the mark nor large text may cost the caption its first or
    // last letters: it goes on a second line where the button is tall
    // enough, and is made smaller where even that would not fit.
    while (caption.pixelSize() > 8 && !captionFits(caption))
        caption.setPixelSize(caption.pixelSize() - 1);
    return caption;
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setFont(designFont(QStringLiteral("MS Sans Serif"), 16, true));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setTextFormat(Qt::PlainText);
}

void LinkLabel::setAddress(const QString &address)
{
    setText(address);
}

void LinkLabel::openAddress()
{
    ErrorBox::guard(
        [this] {
            // A browser would let a kiosk's visitor go anywhere, the kiosk's
            // own files included; the address goes to their phone instead.
            if (KioskLockdown::locked())
                showAddressCode();
            else
                DocumentOpener::openWebAddress(text());
        },
        this);
}

void LinkLabel::showAddressCode()
{
    const QUrl url = DocumentOpener::webUrl(text());
    if (url.isEmpty())
        return;
    auto *window = new QDialog(this->window());
    window->setObjectName(QLatin1String(kAddressCodeWindow));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(url.host());
    auto *layout = new QVBoxLayout(window);
    auto *code = new QLabel(window);
    code->setObjectName(QStringLiteral("lbAddressCode"));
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
    window->open();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Only a release over the text itself counts, not the empty rest.
    const int textWidth = fontMetrics().horizontalAdvance(text().trimmed());
    if (event->position().x() <= textWidth)
        openAddress();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        openAddress();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace vitrana
