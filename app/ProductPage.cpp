/*
 * Lays out the product page and keeps its two picture places in step with the product asked for
 * last. showProduct() and changeLanguage() store the name and the document's picture paths, then
 * showPictures() settles which files to show and either places a decoded pair at once or asks the
 * picture service for it. Both ways end in place(), which fills the two places, emits
 * picturesShown and reports a failure. A request counter ties each answer to its question, so late
 * answers are dropped.
 */
#include "app/ProductPage.h"

#include "app/PageSwipes.h"
#include "platform/ErrorBox.h"
#include "platform/Logging.h"
#include "platform/QrCode.h"
#include "preview/FittedPicture.h"

namespace vitrana {

namespace {
// Left of the pictures and above the web address: the bottom right
// belongs to the language switches.
constexpr QRect kDocumentCodeBox(40, 430, 110, 110);
} // namespace

// The picture service is held by reference and must outlive the page; the error box is copied.
ProductPage::ProductPage(PictureService &pictures, const ErrorBox &errors, QWidget *parent)
    : BrowsePage(ControlSheet::Product, QStringLiteral(":/images/browse.png"), parent), m_pictureService(pictures),
      m_errors(errors)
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
        // The place is captured by value, as the loop variable is gone by the time of a click.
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
    auto *swipes = new PageSwipes(this, {m_pictures[0], m_pictures[1]});
    connect(swipes, &PageSwipes::towardsNext, this, &ProductPage::nextRequested);
    connect(swipes, &PageSwipes::towardsPrevious, this, &ProductPage::previousRequested);
    connect(swipes, &PageSwipes::pictureTapped, this, &ProductPage::pictureClicked);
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
    const PicturePair files = PictureService::shownFiles(m_documentPictures);
    for (size_t place = 0; place < 2; ++place) {
        // A missing file comes back as another path, the fallback's. If only the second page is
        // missing, a language switch updates holder 0 and leaves holder 1 as it was.
        const bool found = files[place] == m_documentPictures[place];
        if (found || holders == Holders::Always)
            m_holders[place]->setText(m_documentPictures[place]);
    }

    // Counted up before the cache is tried, so that a cache hit also outdates a decode still
    // running: with request 4 under way, a return to a decoded product makes this 5, and the
    // answer to 4 is dropped.
    const quint64 request = ++m_request;
    const QSize box = pictureBox();
    // A return to pictures already decoded shows them at once.
    if (const std::optional<PlacedPair> decoded = m_pictureService.decoded(files, box)) {
        // An earlier request may have left this set, and its outdated answer returns before
        // clearing it.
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
    // Set before the call, so an answer given during show() is not overwritten.
    m_pending = true;
    m_pictureService.show(files, box, this, [this, request](const PlacedPair &pair) {
        // The visitor has moved on to another product or language: its
        // pictures stay in the cache, this page shows the newer ones.
        if (request != m_request)
            return;
        // Cleared before place(), whose picturesShown signal may lead a listener to ask
        // picturesPending().
        m_pending = false;
        place(pair);
    });
}

void ProductPage::decodeAhead(const QList<PicturePair> &documentPictures)
{
    // The same box as showPictures() looks pictures up with.
    m_pictureService.decodeAhead(documentPictures, pictureBox());
}

std::shared_ptr<PictureCache> ProductPage::pictureCache() const
{
    return m_pictureService.sharedCache();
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
    // With no address or a failed encoding the image is null, which clears the previous product's
    // code and hides the label.
    m_documentCode->setPixmap(QPixmap::fromImage(code));
    m_documentCode->setVisible(!code.isNull());
}

QSize ProductPage::pictureBox() const
{
    // The first place's size serves both. A place of 300 by 200 at a pixel ratio of 1.5 gives 450
    // by 300.
    return (QSizeF(m_pictures[0]->size()) * m_pictures[0]->devicePixelRatioF()).toSize();
}

void ProductPage::dropPictures()
{
    // The places keep what they show until pictures are next asked for.
    m_pictureService.clear();
}

void ProductPage::place(const PlacedPair &pair)
{
    for (size_t place = 0; place < 2; ++place) {
        m_pictures[place]->setPicture(pair[place].picture);
        m_shownFiles[place] = pair[place].file;
    }
    // Sent once both places are filled and before a failure is told, so ProductOpenLatency starts
    // waiting for the paints without the error box coming first.
    Q_EMIT picturesShown();
    if (const Error *failure = firstFailure(pair)) {
        qCWarning(lcPicture).noquote() << failure->message();
        m_errors.showError(failure->message(), this);
    }
}

} // namespace vitrana
