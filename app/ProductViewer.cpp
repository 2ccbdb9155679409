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
    m_flow->show(PageFlow::Product);
    showCurrent();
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
        return {};
    }
    return pagePicturePaths(pictureFolderFor(folder), document);
}

QString ProductViewer::addressOf(const SequenceProduct &product) const
{
    return documentAddress(m_addressPattern, m_session->captions().pictureFolder, product.document);
}

void ProductViewer::showCurrent()
{
    ProductSequence *sequence = m_session->sequence();
    if (!sequence)
        return;
    const SequenceProduct product = sequence->current().value_or(SequenceProduct());
    auto &page = m_flow->page<ProductPage>(PageFlow::Product);
    page.showProduct(product.name, picturesOf(product.document));
    page.showDocumentAddress(addressOf(product));
    m_session->productShown(product);
    // The next first: visitors swipe forward more than back.
    QList<std::array<QString, 2>> neighbours;
    for (const SequenceProduct &neighbour : sequence->neighbours())
        neighbours << picturesOf(neighbour.document);
    page.decodeAhead(neighbours);
}

void ProductViewer::step(int delta)
{
    if (m_flow->current() != PageFlow::Product)
        return;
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
