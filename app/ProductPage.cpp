#include "app/ProductPage.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTouchEvent>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "app/ProductPictures.h"
#include "platform/ErrorBox.h"
#include "platform/JpegLoader.h"
#include "platform/Logging.h"
#include "platform/QrCode.h"
#include "preview/FittedPicture.h"

namespace vitrana {

namespace {
// Decodes run on pools of their own: Qt's image scaling hands work to the
// global pool and waits for it, which a decode holding a global pool thread
// would never see done. Their threads are kept for the whole run, so a
// decode never starts on a cold thread.
class KeptPool : public QThreadPool
{
public:
    explicit KeptPool(int threads = 2)
    {
        setMaxThreadCount(threads);
        setExpiryTimeout(-1);
    }
};

QThreadPool &decoders()
{
    static KeptPool pool;
    return pool;
}

// The second picture of a pair; its tasks never wait on anything, so the
// decodes waiting for them cannot hold them up.
QThreadPool &secondPlaces()
{
    static KeptPool pool;
    return pool;
}

// The neighbours' pictures, one at a time: they must not take a thread
// from the product the visitor is looking at.
QThreadPool &aheadDecoders()
{
    static KeptPool pool(1);
    return pool;
}

// The files a place shows: the page picture, or the fallback when it is
// missing.
QString shownFileFor(const QString &documentPicture)
{
    return QFileInfo(documentPicture).isFile() ? documentPicture : noImagePath();
}

// Left of the pictures and above the web address: the bottom right
// belongs to the language switches.
constexpr QRect kDocumentCodeBox(40, 430, 110, 110);
} // namespace

ProductPage::ProductPage(QWidget *parent)
    : BrowsePage(ControlSheet::Product, QStringLiteral(":/images/browse.png"), parent), m_pictureCache(std::make_shared<PictureCache>())
{
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lbUrunAdi"));
    m_name->setGeometry(90, 145, 831, 46);
    m_name->setAlignment(Qt::AlignCenter);
    // A product name is catalogue text, never markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(designFont(QStringLiteral("MS Sans Serif"), 21));
    m_name->setFrameShape(QFrame::Box);
    m_name->setLineWidth(1);
    m_name->setStyleSheet(QStringLiteral("QLabel { color: #102d48; border: 1px solid #9aa8b6; background: transparent; }"));

    const std::array<int, 2> lefts = {205, 535};
    for (int place = 0; place < 2; ++place) {
        auto *picture = new FittedPicture(this);
        picture->setObjectName(QStringLiteral("Image%1").arg(place + 1));
        picture->setGeometry(QRect(QPoint(lefts[size_t(place)], 200), kPictureBox));
        picture->setCursor(Qt::PointingHandCursor);
        connect(picture, &FittedPicture::clicked, this, [this, place] { Q_EMIT pictureClicked(place); });
        m_pictures[size_t(place)] = picture;

        auto *holder = new QLineEdit(this);
        holder->setObjectName(QStringLiteral("edImage%1").arg(place + 1));
        holder->hide();
        m_holders[size_t(place)] = holder;
    }

    m_documentCode = new QLabel(this);
    m_documentCode->setObjectName(QStringLiteral("imgDocumentQr"));
    m_documentCode->setGeometry(kDocumentCodeBox);
    m_documentCode->setAlignment(Qt::AlignCenter);
    m_documentCode->hide();
    // Swipes and taps come as touches; a touch on a button is left to be
    // a click.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

ProductPage::~ProductPage() = default;

void ProductPage::showProduct(const QString &name, const std::array<QString, 2> &documentPictures)
{
    m_name->setText(name);
    m_documentPictures = documentPictures;
    showPictures(Holders::Always);
}

void ProductPage::changeLanguage(const QString &name, const std::array<QString, 2> &documentPictures, bool onScreen)
{
    m_name->setText(name);
    m_documentPictures = documentPictures;
    if (onScreen)
        showPictures(Holders::WhereFound);
}

void ProductPage::showPictures(Holders holders)
{
    std::array<QString, 2> files;
    for (size_t place = 0; place < 2; ++place) {
        files[place] = shownFileFor(m_documentPictures[place]);
        const bool found = files[place] == m_documentPictures[place];
        if (found || holders == Holders::Always)
            m_holders[place]->setText(m_documentPictures[place]);
    }

    const quint64 request = ++m_request;
    const QSize box = pictureBox();
    // A return to pictures already decoded shows them at once.
    if (const std::optional<PlacedPair> decoded = alreadyDecoded(files, box)) {
        m_pending = false;
        place(*decoded);
        return;
    }

    // No place keeps the previous product's picture while this one's are
    // read, to be seen or previewed as if it were this product's.
    for (int place = 0; place < 2; ++place) {
        m_pictures[size_t(place)]->setPicture(QImage());
        m_shownFiles[size_t(place)].clear();
    }
    m_pending = true;
    auto *watcher = new QFutureWatcher<PlacedPair>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        // The visitor has moved on to another product or language: its
        // pictures stay in the cache, this page shows the newer ones.
        if (request != m_request)
            return;
        m_pending = false;
        place(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&decoders(), [cache = m_pictureCache, files, fallback = noImagePath(), box] {
        return decode(*cache, files, fallback, box);
    }));
}

void ProductPage::decodeAhead(const QList<std::array<QString, 2>> &documentPictures)
{
    const QSize box = pictureBox();
    for (const std::array<QString, 2> &pictures : documentPictures) {
        const std::array<QString, 2> files = {shownFileFor(pictures[0]), shownFileFor(pictures[1])};
        if (alreadyDecoded(files, box))
            continue;
        aheadDecoders().start([cache = m_pictureCache, files, box] {
            for (const QString &file : files) {
                try {
                    cache->load(file, box);
                } catch (const Error &) {
                    // Remembered by the cache and told when the product is shown.
                } catch (const std::bad_alloc &) {
                    // Tried again, and told, when the product is shown.
                }
            }
        });
    }
}

void ProductPage::showDocumentAddress(const QString &address)
{
    QImage code;
    if (!address.isEmpty()) {
        try {
            code = QrCode::image(address, 3);
        } catch (const Error &error) {
            qCWarning(lcCatalogue).noquote() << error.message();
        }
    }
    m_documentCode->setPixmap(QPixmap::fromImage(code));
    m_documentCode->setVisible(!code.isNull());
}

bool ProductPage::touchStartsOnPage(const QPointF &position) const
{
    for (const QWidget *under = childAt(position.toPoint()); under && under != this; under = under->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(under) || qobject_cast<const QLineEdit *>(under))
            return false;
        if (qobject_cast<const LinkLabel *>(under))
            return false;
    }
    return true;
}

bool ProductPage::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Buttons take a touch as the click Qt makes of it.
        if (touch->points().isEmpty() || !touchStartsOnPage(touch->points().first().position())) {
            event->ignore();
            return false;
        }
        m_touchStart = touch->points().first().position();
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate:
        event->accept();
        return true;
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (!touch->points().isEmpty())
            touchEnded(m_touchStart, touch->points().first().position());
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        event->accept();
        return true;
    default:
        return BrowsePage::event(event);
    }
}

void ProductPage::touchEnded(const QPointF &start, const QPointF &end)
{
    const QPointF travel = end - start;
    // A swipe goes an eighth of the page across and mostly sideways; a
    // touch that hardly moves is a tap.
    if (qAbs(travel.x()) >= width() / 8.0 && qAbs(travel.x()) > 2 * qAbs(travel.y())) {
        if (travel.x() < 0)
            Q_EMIT nextRequested();
        else
            Q_EMIT previousRequested();
        return;
    }
    if (travel.manhattanLength() > width() / 50.0)
        return;
    for (int place = 0; place < 2; ++place) {
        if (m_pictures[size_t(place)]->geometry().contains(start.toPoint())) {
            Q_EMIT pictureClicked(place);
            return;
        }
    }
}

QSize ProductPage::pictureBox() const
{
    return (QSizeF(m_pictures[0]->size()) * m_pictures[0]->devicePixelRatioF()).toSize();
}

std::optional<ProductPage::PlacedPair> ProductPage::alreadyDecoded(const std::array<QString, 2> &files,
                                                                   const QSize &box) const
{
    PlacedPair pair;
    try {
        for (size_t place = 0; place < 2; ++place) {
            pair[place] = {m_pictureCache->cached(files[place], box), files[place], std::nullopt};
            if (pair[place].picture.isNull())
                return std::nullopt;
        }
    } catch (const Error &) {
        // A remembered failure is reported as a fresh one would be.
        return std::nullopt;
    }
    return pair;
}

void ProductPage::dropPictures()
{
    m_pictureCache->clear();
}

// Runs on a worker thread; everything it touches is its own or the
// cache, which is safe to share. The second place is decoded beside the
// first on a pool of kept threads: a thread started afresh for it would
// spend longer on its first memory than on the picture.
ProductPage::PlacedPair ProductPage::decode(PictureCache &cache, const std::array<QString, 2> &files,
                                            const QString &fallback, const QSize &box)
{
    QFuture<Placed> second = QtConcurrent::run(
        &secondPlaces(), [&cache, file = files[1], fallback, box] { return decodePlace(cache, file, fallback, box); });
    PlacedPair pair;
    pair[0] = decodePlace(cache, files[0], fallback, box);
    pair[1] = second.result();
    return pair;
}

ProductPage::Placed ProductPage::decodePlace(PictureCache &cache, const QString &file, const QString &fallback,
                                             const QSize &box)
{
    Placed placed;
    const auto attempt = [&placed, &cache, &box](const QString &path) {
        try {
            placed.picture = cache.load(path, box);
            placed.file = path;
            return true;
        } catch (const Error &error) {
            placed.error = error;
        } catch (const std::bad_alloc &) {
            placed.error = Error(QStringLiteral("Out of memory"));
        }
        return false;
    };
    if (attempt(file))
        return placed;
    // A place that cannot show its own picture shows the fallback, or
    // nothing when that fails too; the visitor hears of its own failure.
    const std::optional<Error> failure = placed.error;
    attempt(fallback);
    placed.error = failure;
    return placed;
}

void ProductPage::place(const PlacedPair &pair)
{
    for (size_t place = 0; place < 2; ++place) {
        m_pictures[place]->setPicture(pair[place].picture);
        m_shownFiles[place] = pair[place].file;
    }
    Q_EMIT picturesShown();
    for (const Placed &placed : pair) {
        if (placed.error) {
            qCWarning(lcPicture).noquote() << placed.error->message();
            ErrorBox::showError(placed.error->message(), this);
            break;
        }
    }
}

} // namespace vitrana
