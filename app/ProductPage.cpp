#include "app/ProductPage.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "app/ProductPictures.h"
#include "platform/ErrorBox.h"
#include "platform/JpegLoader.h"
#include "platform/Logging.h"
#include "preview/FittedPicture.h"

namespace vitrana {

ProductPage::ProductPage(QWidget *parent)
    : BrowsePage(4, QStringLiteral(":/images/browse.png"), parent), m_pictureCache(std::make_shared<PictureCache>())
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
        const bool found = QFileInfo(m_documentPictures[place]).isFile();
        files[place] = found ? m_documentPictures[place] : noImagePath();
        if (found || holders == Holders::Always)
            m_holders[place]->setText(m_documentPictures[place]);
    }

    const quint64 request = ++m_request;
    // A return to pictures already decoded shows them at once.
    if (const std::optional<PlacedPair> decoded = alreadyDecoded(files)) {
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
    watcher->setFuture(QtConcurrent::run(&m_decoders, [cache = m_pictureCache, files, fallback = noImagePath()] {
        return decode(*cache, files, fallback);
    }));
}

std::optional<ProductPage::PlacedPair> ProductPage::alreadyDecoded(const std::array<QString, 2> &files) const
{
    PlacedPair pair;
    try {
        for (size_t place = 0; place < 2; ++place) {
            pair[place] = {m_pictureCache->cached(files[place], kPictureBox), files[place], std::nullopt};
            if (pair[place].picture.isNull())
                return std::nullopt;
        }
    } catch (const Error &) {
        // A remembered failure is reported as a fresh one would be.
        return std::nullopt;
    }
    return pair;
}

// Runs on a worker thread; everything it touches is its own or the
// cache, which is safe to share.
ProductPage::PlacedPair ProductPage::decode(PictureCache &cache, const std::array<QString, 2> &files,
                                            const QString &fallback)
{
    PlacedPair pair;
    const auto attempt = [&](size_t place, const std::function<QImage()> &load) {
        try {
            pair[place].picture = load();
            return true;
        } catch (const Error &error) {
            pair[place].error = error;
        } catch (const std::bad_alloc &) {
            pair[place].error = Error(QStringLiteral("Out of memory"));
        }
        return false;
    };
    try {
        const std::array<QImage, 2> pictures = cache.loadPair(files[0], files[1], kPictureBox);
        for (size_t place = 0; place < 2; ++place)
            pair[place] = {pictures[place], files[place], std::nullopt};
        return pair;
    } catch (const std::exception &) {
        // Each place on its own below: a picture decoded beside one that
        // failed is in the cache, the failure is remembered.
    }
    for (size_t place = 0; place < 2; ++place) {
        pair[place].file = files[place];
        if (attempt(place, [&] { return cache.load(files[place], kPictureBox); }))
            continue;
        const std::optional<Error> failure = pair[place].error;
        // A place that cannot show its own picture shows the fallback, or
        // nothing when that fails too.
        pair[place].file = fallback;
        if (!attempt(place, [&] { return cache.load(fallback, kPictureBox); }))
            pair[place].file.clear();
        pair[place].error = failure;
    }
    return pair;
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
