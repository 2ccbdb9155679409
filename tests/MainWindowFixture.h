#pragma once

// A catalogue with three languages, two groups, two sectors and three
// products, and helpers that drive the main window by object name.

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include "app/DataAwareList.h"
#include "app/MainWindow.h"
#include "data/CatalogueLink.h"
#include "app/ProductPage.h"
#include "data/DataModule.h"
#include "platform/ErrorBox.h"
#include "preview/FittedPicture.h"
#include "resources/Resources.h"
#include "TestSupport.h"

namespace vitrana::test {

struct Catalogue
{
    int kitchen = 0;   // group: tap, sink, sink again
    int empty = 0;     // group without products
    int hotels = 0;    // sector: lamp, tap
    int offices = 0;   // sector: sink
    int tap = 0;
    int sink = 0;
    int lamp = 0;
};

// Records the boxes the program would show: the window and its parts are
// given its error box, or services that carry it.
struct Boxes
{
    struct Shown
    {
        ErrorBox::Kind kind;
        QString caption;
        QString text;
    };

    Boxes() = default;
    Boxes(const Boxes &) = delete;
    Boxes &operator=(const Boxes &) = delete;

    // The record is shared with the boxes handed out: a box shown from the
    // event loop after the test let go of its recorder lands where nobody
    // looks, never in freed memory.
    ErrorBox errorBox() const
    {
        return ErrorBox([record = m_record](ErrorBox::Kind kind, const QString &caption, const QString &text) {
            record->append({kind, caption, text});
        });
    }
    Services services(Services given = Services()) const
    {
        given.errors = errorBox();
        return given;
    }

private:
    std::shared_ptr<QList<Shown>> m_record = std::make_shared<QList<Shown>>();

public:
    const QList<Shown> &shown = *m_record;

    QStringList errors() const
    {
        QStringList texts;
        for (const Shown &box : shown)
            if (box.kind == ErrorBox::Kind::Error)
                texts << box.text;
        return texts;
    }
};

inline Catalogue fillCatalogue(Sandbox &sandbox, const QStringList &codes = {QStringLiteral("TR"), QStringLiteral("EN"),
                                                                             QStringLiteral("FR")})
{
    Catalogue ids;
    sandbox.createCatalogue();
    auto writer = sandbox.writer();
    for (const QString &code : codes) {
        writer->addLanguage(languageRow(QStringLiteral("Language ") + code, code));
        sandbox.makeFolder(QStringLiteral("Pictures/") + code);
    }
    ids.kitchen = writer->addGroup(QStringLiteral("KIT"), namesIn(QStringLiteral("Kitchen")));
    ids.empty = writer->addGroup(QStringLiteral("EMP"), namesIn(QStringLiteral("Empty")));
    ids.hotels = writer->addSector(QStringLiteral("HOT"), namesIn(QStringLiteral("Hotels")));
    ids.offices = writer->addSector(QStringLiteral("OFF"), namesIn(QStringLiteral("Offices")));
    const QStringList tapDocuments(5, QStringLiteral("TAP-1.pdf"));
    ids.tap = writer->addProduct({QStringLiteral("TAP"), 0, 0, namesIn(QStringLiteral("Tap")), tapDocuments});
    writer->linkToGroup(ids.kitchen);
    writer->linkToSector(ids.hotels);
    ids.sink = writer->addProduct({QStringLiteral("SINK"), 0, 0, namesIn(QStringLiteral("Sink")),
                                   QStringList(5, QStringLiteral("SINK.pdf"))});
    writer->linkToGroup(ids.kitchen);
    writer->linkToGroup(ids.kitchen);
    writer->linkToSector(ids.offices);
    ids.lamp = writer->addProduct({QStringLiteral("LAMP"), 0, 0, namesIn(QStringLiteral("Lamp")),
                                   QStringList(5, QStringLiteral("LAMP.pdf"))});
    writer->linkToSector(ids.hotels);
    writer->commit();
    return ids;
}

// The application as the browser's entry point sets it up: named, but with
// no display name, which Qt would append to every window's title.
inline void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("vitrana"));
    initResources();
}

// The product page decodes its pictures on a worker thread; this waits,
// within a limit, until both places show what they will show.
inline void waitForPictures(MainWindow &window)
{
    auto *page = window.findChild<ProductPage *>();
    if (!page)
        fail(QStringLiteral("the window has no product page"), __FILE__, __LINE__);
    checked([page] { QTRY_VERIFY_WITH_TIMEOUT(!page->picturesPending(), 10000); });
}

// The main window as a visitor finds it: shown, painted, and no error box
// on the way.
// Shows the window and waits until its first attach has come to an end:
// the language buttons are there, or the catalogue was announced as out of
// reach.
inline void showAndSettle(MainWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        fail(QStringLiteral("the window was never exposed"), __FILE__, __LINE__);
    checked([&] {
        QTRY_VERIFY_WITH_TIMEOUT(!window.catalogueLink() || !window.catalogueLink()->attaching(), 30000);
    });
}

// Services whose preview only records the picture it would show.
inline Services recordingPreviews(QStringList &previewed, Services services = Services())
{
    services.previews = [&previewed](const PreviewCaptions &, const QString &path, const Services &, QWidget *) {
        previewed << path;
    };
    return services;
}

// Starts the window with the given services, its boxes recorded in boxes.
inline void startWindow(std::unique_ptr<MainWindow> &window, const Boxes &boxes,
                        const Services &services = Services())
{
    window = std::make_unique<MainWindow>(boxes.services(services));
    showAndSettle(*window);
    QCOMPARE(boxes.errors(), QStringList());
}

// Whether two colours are alike, as a page picture's colour is after JPEG
// compression and scaling.
inline bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// A picture's colour below its dark top band, where the test pictures
// carry their own colour.
inline QColor centreOf(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() * 3 / 4);
}

// From the home page: the first language, groups, the first group; its
// product list.
inline DataAwareList *openFirstGroupsProducts(MainWindow &window)
{
    click(&window, QStringLiteral("btMTurkce"));
    click(&window, QStringLiteral("btUrunGruplari"));
    QTest::keyClick(child<DataAwareList>(&window, QStringLiteral("cxGrid3")), Qt::Key_Return);
    return child<DataAwareList>(&window, QStringLiteral("cxGrid4"));
}

inline int currentPage(MainWindow &window)
{
    return window.pageControl()->currentIndex();
}

inline QStringList visibleRows(DataAwareList *list)
{
    QStringList rows;
    const int column = list->dataSet()->fieldIndex(list->fieldName());
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows << list->model()->index(row, column).data().toString();
    return rows;
}

inline QString focusedRow(DataAwareList *list)
{
    return list->currentIndex().data().toString();
}

// Drives a window's product page by its controls' names: opens a product
// as a visitor would and reads what the page shows.
struct ProductPageDriver
{
    MainWindow &window;

    ProductPage *page() const { return child<ProductPage>(&window, QStringLiteral("suiImagePanel5")); }
    QImage picture(int place) const
    {
        return child<FittedPicture>(&window, QStringLiteral("Image%1").arg(place + 1))->picture();
    }
    QString holder(int place) const
    {
        return child<QLineEdit>(&window, QStringLiteral("edImage%1").arg(place + 1))->text();
    }
    QLabel *nameLabel() const { return child<QLabel>(&window, QStringLiteral("lbUrunAdi")); }
    QString productName() const { return nameLabel()->text(); }

    // From the home page: the language, groups, the first group, then the
    // product of that name (the list's first when none is named); waits
    // for its pictures.
    void open(const QString &languageButton = QStringLiteral("btMTurkce"), const QString &product = QString()) const
    {
        checked([&] {
            click(&window, languageButton);
            click(&window, QStringLiteral("btUrunGruplari"));
            QTest::keyClick(child<DataAwareList>(&window, QStringLiteral("cxGrid3")), Qt::Key_Return);
            auto *products = child<DataAwareList>(&window, QStringLiteral("cxGrid4"));
            if (!product.isEmpty()) {
                const int row = int(visibleRows(products).indexOf(product));
                QVERIFY2(row >= 0, qPrintable(product));
                products->dataSet()->setCurrentRow(row);
            }
            QTest::keyClick(products, Qt::Key_Return);
            QCOMPARE(currentPage(window), int(PageFlow::Product));
            waitForPictures(window);
        });
    }
};

} // namespace vitrana::test
