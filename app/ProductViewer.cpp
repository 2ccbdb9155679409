#include "app/ProductViewer.h"

#include "app/BrowsingSession.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "app/ProductPictures.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"

namespace vitrana {

ProductViewer::ProductViewer(BrowsingSession *session, PageFlow *flow, const QString &documentAddressPattern,
                             QObject *parent)
    : QObject(parent), m_session(session), m_flow(flow), m_addressPattern(documentAddressPattern)
{
    connect(session, &BrowsingSession::languageChosen, this,
            [this] { followLanguage(m_flow->current() == PageFlow::Product); });
}

void ProductViewer::open()
{
    // The pictures are asked for before the page is turned to: both decode
    // threads are at work while the window's thread turns the page and
    // paints it.
    const std::optional<SequenceProduct> product = showPictures();
    m_flow->show(PageFlow::Product);
    if (product)
        showTheRest(*product);
}

std::array<QString, 2> ProductViewer::picturesOf(const QString &document) const
{
    // The catalogue names pictures inside the language's folder only; a
    // name that leads elsewhere shows the fallback, and the staff find it
    // in the log rather than a visitor in a box.
    const QString &folder = m_session->captions().pictureFolder;
    if (ProgramFolder::leadsOut(folder) || ProgramFolder::leadsOut(document)) {
        qCWarning(lcCatalogue).noquote() << "Picture name leads out of the picture folder, not shown:" << folder
                                         << document;
        // Two empty paths, one for each place.
        return {};
    }
    return pagePicturePaths(pictureFolderFor(folder), document);
}

QString ProductViewer::addressOf(const SequenceProduct &product) const
{
    return documentAddress(m_addressPattern, m_session->captions().pictureFolder, product.document);
}

std::optional<SequenceProduct> ProductViewer::showPictures()
{
    ProductSequence *sequence = m_session->sequence();
    if (!sequence)
        return std::nullopt;
    const SequenceProduct product = sequence->current().value_or(SequenceProduct());
    // The first use builds the page; its pictures are asked for before it is turned to.
    m_flow->page<ProductPage>(PageFlow::Product).showProduct(product.name, picturesOf(product.document));
    return product;
}

void ProductViewer::showTheRest(const SequenceProduct &product)
{
    auto &page = m_flow->page<ProductPage>(PageFlow::Product);
    page.showDocumentAddress(addressOf(product));
    m_session->productShown(product);
    // The next first: visitors swipe forward more than back.
    QList<std::array<QString, 2>> neighbours;
    if (const ProductSequence *sequence = m_session->sequence()) {
        for (const SequenceProduct &neighbour : sequence->neighbours())
            neighbours << picturesOf(neighbour.document);
    }
    page.decodeAhead(neighbours);
}

void ProductViewer::showCurrent()
{
    if (const std::optional<SequenceProduct> product = showPictures())
        showTheRest(*product);
}

void ProductViewer::step(int delta)
{
    if (m_flow->current() != PageFlow::Product)
        return;
    // At either end step() returns false and the page is left as it is, without being filled
    // again.
    if (m_session->sequence() && m_session->sequence()->step(delta))
        showCurrent();
}

void ProductViewer::followLanguage(bool onScreen)
{
    ProductSequence *sequence = m_session->sequence();
    if (!sequence)
        return;
    sequence->relocate(m_session->languageSlot());
    // A page not built yet has shown no product: it shows this one whole
    // when it is opened.
    auto *page = m_flow->built<ProductPage>(PageFlow::Product);
    if (!page)
        return;
    const SequenceProduct product = sequence->current().value_or(SequenceProduct());
    page->changeLanguage(product.name, picturesOf(product.document), onScreen);
    page->showDocumentAddress(addressOf(product));
}

} // namespace vitrana
