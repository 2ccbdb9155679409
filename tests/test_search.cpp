// The visitor's product search on a real catalogue: what a text finds
// (case, accents, the Turkish i's, codes), results fetched as the list
// scrolls, Back and language switches keeping the search, the menu's
// search button, and the keyboard drawn on a kiosk's screen.

#include <algorithm>

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>

#include "MainWindowFixture.h"
#include "TouchSupport.h"
#include "app/OnScreenKeyboard.h"
#include "app/ProductPage.h"
#include "app/SearchPage.h"
#include "app/SearchResultSign.h"
#include "platform/CsvFile.h"
#include "platform/UsageLog.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// More than the first chunk of results, so the rest must be fetched.
constexpr int kScrews = ProductSearch::kChunk + 50;

// The code doubles as the end of the name: "TR" gives "Language TR", the name the usage log test
// later expects in the search row. A null searchCaption makes a language without a search button.
LanguageRow language(const QString &code, const QString &searchCaption)
{
    LanguageRow row = languageRow(QStringLiteral("Language ") + code, code);
    row.productSearch = searchCaption;
    return row;
}

// The names follow the order in which initTestCase adds the languages; the third repeats the
// English one. A text found in one language can therefore be missing in another, as "fountain" is
// in Turkish.
ProductRow product(const QString &code, const QString &turkish, const QString &english)
{
    return {code, 0, 0, {turkish, english, english}, QStringList(3, code + QStringLiteral(".pdf"))};
}
} // namespace

// The catalogue is built once and shared by the tests, while init gives each test a new window and
// new boxes. A test that needs a clean file state, such as the usage log one, has to clear it
// itself.
class SearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    // The window is built on the services of these boxes, so they must outlive it. Declared before
    // the window, they are also destroyed after it.
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    MainWindow &window() { return *m_window; }
    QLineEdit *searchBox() { return child<QLineEdit>(m_window.get(), QStringLiteral("edSearch")); }
    DataAwareList *results() { return child<DataAwareList>(m_window.get(), QStringLiteral("lvSearchResults")); }

    // Reads only the rows the model holds at the moment. For a search with more matches than one
    // chunk this is the first chunk, not every match. A list without a model counts as empty.
    QStringList shownResults()
    {
        QStringList rows;
        QAbstractItemModel *model = results()->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }

    // From the home page: the language of the slot, then the search.
    void openSearch(const QString &languageButton = QStringLiteral("btMTurkce"))
    {
        checked([&] {
            click(m_window.get(), languageButton);
            click(m_window.get(), QStringLiteral("btArama"));
            QCOMPARE(currentPage(window()), int(PageFlow::Search));
            // The box has the focus as soon as the page opens, so a visitor can type without
            // touching it first.
            QVERIFY(searchBox()->hasFocus());
        });
    }

    // Types as a visitor does and waits for the pause to run the search.
    void type(const QString &text)
    {
        // Letters are added to what the box already holds, so the comparison below only passes
        // when the box was empty before the call.
        checked([&] {
            // Letter by letter with the text a key of the visitor's own
            // keyboard sends: QTest's key names cover ASCII only.
            for (QChar letter : text)
                QTest::sendKeyEvent(QTest::Click, searchBox(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
            QCOMPARE(searchBox()->text(), text);
            // The search runs some time after the last letter. Waiting until it reports the whole
            // text keeps the callers from reading results of a shorter one. The text is compared
            // as typed, outer spaces included.
            QTRY_COMPARE(window().dm()->productSearch()->text(), text);
        });
    }

    // The new window is constructed before the assignment destroys an old one. A test that wants
    // another window must therefore reset m_window first, or two would exist at once for a moment.
    void startWindow(bool kiosk)
    {
        checked([&] {
            m_window = std::make_unique<MainWindow>(m_boxes->services());
            if (kiosk)
                m_window->showOnScreen(true);
            showAndSettle(*m_window);
            // Starting up on the test catalogue must not raise an error box; otherwise later
            // checks would fail for reasons unrelated to search.
            QCOMPARE(m_boxes->errors(), QStringList());
        });
    }

private Q_SLOTS:
    // Runs once, before the first window. The order of the products matters: the tests expect
    // results in this order, so a product added in between changes the expected lists.
    void initTestCase()
    {
        setUpApplication();
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        writer->addLanguage(language(QStringLiteral("TR"), QStringLiteral("Ürün ara")));
        writer->addLanguage(language(QStringLiteral("EN"), QStringLiteral("Search")));
        // A language whose catalogue has no caption for the search.
        writer->addLanguage(language(QStringLiteral("FR"), QString()));
        for (const char *code : {"TR", "EN", "FR"})
            m_sandbox->makeFolder(QStringLiteral("Pictures/") + QLatin1String(code));
        writer->addProduct(product(QStringLiteral("KV-1001"), QStringLiteral("Kırmızı Çeşme"),
                                   QStringLiteral("Red Fountain")));
        writer->addProduct(product(QStringLiteral("KV-1002"), QStringLiteral("İSTANBUL Lavabosu"),
                                   QStringLiteral("Istanbul Basin")));
        writer->addProduct(product(QStringLiteral("KV-1003"), QStringLiteral("Café Masası"),
                                   QStringLiteral("Cafe Table")));
        writer->addProduct(product(QStringLiteral("KV-1004"), QStringLiteral("Irmak Duş Başlığı"),
                                   QStringLiteral("River Shower Head")));
        for (int n = 1; n <= kScrews; ++n) {
            // Padding to four digits lets "vida 000" find just 0001 to 0009. Without it, number 1
            // would read "Vida 1" and the checks on "Vida 0001" would fail.
            const QString number = QString::number(n).rightJustified(4, QLatin1Char('0'));
            writer->addProduct(product(QStringLiteral("VD-") + number, QStringLiteral("Vida ") + number,
                                       QStringLiteral("Screw ") + number));
        }
        writer->commit();
        // Sends the usage log to the stats folder in the sandbox, where the swipe test reads it
        // back.
        m_sandbox->writeFile(QStringLiteral("vitrana.ini"), "[Stats]\nFolder=stats\n");
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
    }

    void cleanupTestCase() { m_sandbox.reset(); }

    void init()
    {
        m_boxes = std::make_unique<Boxes>();
        startWindow(false);
    }

    // The window goes first because it uses the boxes. The errors are read between the two resets,
    // so one raised while the window closes still fails the test.
    void cleanup()
    {
        m_window.reset();
        // Joined into one string, so a failure prints the messages themselves instead of only a
        // differing list size.
        QCOMPARE(m_boxes->errors().join(QLatin1Char('\n')), QString());
        m_boxes.reset();
    }

    // What a search found shows whatever the visitor's language: the
    // number of results beside the box, every match counted, not only
    // those listed yet; nothing found is a sign with "0" in the list's
    // place rather than an empty white box.
    void outcomeIsShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << QStringLiteral("kırmızı") << 1;
        QTest::newRow("more than listed at once") << QStringLiteral("vida") << kScrews;
        QTest::newRow("nothing") << QStringLiteral("zzz") << 0;
    }

    void outcomeIsShown()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        openSearch();
        auto *sign = child<SearchResultSign>(m_window.get(), QStringLiteral("lbSearchCount"));
        // Before any search there is no outcome to show, not even "0".
        QVERIFY(!sign->isVisible());
        type(text);
        QVERIFY(sign->isVisible());
        // For "vida" this is kScrews although the list has loaded only kChunk rows, so the number
        // cannot come from the row count of the list.
        QCOMPARE(sign->count(), count);
        QCOMPARE(sign->accessibleName(), QString::number(count));
        QCOMPARE(results()->isVisible(), count > 0);
        // Painted, in the list's place when nothing was found: more than
        // the page's plain background there.
        const QImage drawn = sign->grab().toImage();
        // Counts distinct pixel values. A sign that painted nothing but a flat background would
        // give one.
        QSet<QRgb> colours;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                colours.insert(drawn.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));
        if (count == 0)
            QCOMPARE(sign->geometry(), results()->geometry());

        // clear() changes the text without the textEdited signal that typing sends. The space and
        // the backspace then bring the box back to empty through real key presses.
        searchBox()->clear();
        QTest::keyClick(searchBox(), Qt::Key_Space);
        QTest::keyClick(searchBox(), Qt::Key_Backspace);
        QTRY_VERIFY(!sign->isVisible());
        // An emptied box also brings the list back, which the "nothing" case had replaced with the
        // sign.
        QVERIFY(results()->isVisible());
    }

    // Each row is a typed text and the names expected for it, in order. The rows run in both
    // directions, so the text and the name both have to be folded, not just one of them.
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        const QString red = QStringLiteral("Kırmızı Çeşme");
        const QString istanbul = QStringLiteral("İSTANBUL Lavabosu");
        const QString cafe = QStringLiteral("Café Masası");
        const QString river = QStringLiteral("Irmak Duş Başlığı");
        QTest::newRow("lower finds upper") << QStringLiteral("lavabo") << QStringList{istanbul};
        QTest::newRow("upper finds lower") << QStringLiteral("MASASI") << QStringList{cafe};
        QTest::newRow("no accents find accents") << QStringLiteral("cesme") << QStringList{red};
        QTest::newRow("accents find no accents") << QStringLiteral("CAFÉ") << QStringList{cafe};
        // The text has ë where the name has é: the accent is dropped on both sides, not matched.
        QTest::newRow("accent on another letter") << QStringLiteral("caf\u00eb") << QStringList{cafe};
        // Ordinary case folding does not join the Turkish letters: ı has no folding to i, and İ in
        // lower case becomes i followed by a combining dot. The rows from here to "İSTANBUL" need
        // all four forms of i to count as one letter.
        QTest::newRow("dotted i finds dotless") << QStringLiteral("kirmizi") << QStringList{red};
        QTest::newRow("dotless i finds dotless") << QStringLiteral("kırmızı") << QStringList{red};
        QTest::newRow("capital I finds dotless") << QStringLiteral("KIRMIZI") << QStringList{red};
        QTest::newRow("dotted capital İ finds capital I") << QStringLiteral("İrmak") << QStringList{river};
        QTest::newRow("dotless ı finds dotted capital İ") << QStringLiteral("ıstanbul") << QStringList{istanbul};
        QTest::newRow("dotted i finds dotted capital İ") << QStringLiteral("istanbul") << QStringList{istanbul};
        QTest::newRow("dotted capital İ finds itself") << QStringLiteral("İSTANBUL") << QStringList{istanbul};
        // The text matches the product code, while the list still shows the name.
        QTest::newRow("code") << QStringLiteral("kv-1003") << QStringList{cafe};
        QTest::newRow("several, in catalogue order") << QStringLiteral("kv-100")
                                                      << QStringList{red, istanbul, cafe, river};
        QTest::newRow("spaces around") << QStringLiteral("  duş ") << QStringList{river};
        QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
        // The name folds to "irmak dus basligi" and the code is KV-1004. Joined without a
        // separator they would read "basligikv-1004" and wrongly match this text.
        QTest::newRow("not across name and code") << QStringLiteral("basligikv") << QStringList{};
    }

    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        openSearch();
        type(text);
        QCOMPARE(shownResults(), found);
    }

    void resultsUpdateWhileTyping()
    {
        openSearch();
        type(QStringLiteral("kv-100"));
        QCOMPARE(shownResults().size(), 4);
        // The box now holds "kv-1002", which narrows four results to one.
        QTest::keyClick(searchBox(), Qt::Key_2);
        QTRY_COMPARE(shownResults(), QStringList{QStringLiteral("İSTANBUL Lavabosu")});
        // Emptied, the box finds nothing rather than everything.
        searchBox()->selectAll();
        QTest::keyClick(searchBox(), Qt::Key_Backspace);
        // The wait comes before the list is read, since until the search has run again the list
        // still shows the result for "kv-1002".
        QTRY_COMPARE(window().dm()->productSearch()->text(), QString());
        QCOMPARE(shownResults(), QStringList());
    }

    void moreThanOneChunkIsFetchedAsTheListScrolls()
    {
        openSearch();
        type(QStringLiteral("vida"));
        ProductSearch *search = window().dm()->productSearch();
        // The number of matches is known at once, while the model holds only the first chunk; 50
        // rows remain to be fetched.
        QCOMPARE(search->matchCount(), kScrews);
        QCOMPARE(results()->model()->rowCount(), ProductSearch::kChunk);
        QCOMPARE(shownResults().first(), QStringLiteral("Vida 0001"));
        QScrollBar *bar = results()->verticalScrollBar();
        // The list lays its new rows out from the event loop.
        QTRY_VERIFY(bar->maximum() > 0);
        // Checked again after the layout: showing the list must not by itself pull in the
        // remaining rows.
        QCOMPARE(results()->model()->rowCount(), ProductSearch::kChunk);
        // Qt's item views ask the model for more rows when the scroll bar reaches its end, so this
        // stands for a visitor scrolling to the bottom.
        bar->setValue(bar->maximum());
        QTRY_COMPARE(results()->model()->rowCount(), kScrews);
        // The number is not padded here, so this fits the names only while kScrews has four
        // digits, that is while kChunk is at least 950.
        QCOMPARE(shownResults().last(), QStringLiteral("Vida %1").arg(kScrews));
    }

    void enterAndTouchOpenTheProductAndBackKeepsTheSearch()
    {
        openSearch();
        type(QStringLiteral("vida"));
        // Enter in the box opens the first result.
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"))->text(), QStringLiteral("Vida 0001"));
        click(m_window.get(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Search));

        // A touch on a row far down the list.
        QTRY_VERIFY(results()->verticalScrollBar()->maximum() > 0);
        // Rows count from zero, so row 600 is "Vida 0601". It must lie within the first chunk,
        // because the model has no index for rows it has not fetched yet.
        const QModelIndex far = results()->model()->index(600, 0);
        results()->scrollTo(far, QAbstractItemView::PositionAtTop);
        // Kept to compare after Back: the list has to return to the same position, not just to the
        // same text.
        const int scrolled = results()->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        // visualRect gives viewport coordinates, so the click goes to the viewport, and only after
        // scrollTo has brought the row into view.
        QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, results()->visualRect(far).center());
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"))->text(), QStringLiteral("Vida 0601"));

        click(m_window.get(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Search));
        QCOMPARE(searchBox()->text(), QStringLiteral("vida"));
        QCOMPARE(results()->verticalScrollBar()->value(), scrolled);
        QCOMPARE(results()->currentIndex().row(), 600);
        // Back from the search leads to the menu.
        click(m_window.get(), QStringLiteral("btTS6Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
    }

    // A product opened from the search swipes through the results, not
    // through a product list; and the words are counted once, when the
    // search page is left, however many letters were typed.
    void swipeFollowsTheResultsAndTheSearchIsCountedOnce()
    {
        // The sandbox is shared, so searches logged by earlier tests would otherwise be counted
        // here too.
        QDir(m_sandbox->path(QStringLiteral("stats"))).removeRecursively();
        m_sandbox->makeFolder(QStringLiteral("stats"));
        openSearch();
        type(QStringLiteral("vida 000"));
        QTest::keyClick(searchBox(), Qt::Key_Return);
        const auto productName = [&] { return child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"))->text(); };
        QCOMPARE(productName(), QStringLiteral("Vida 0001"));
        // A direction of -1 drags 300 pixels from right to left and leads to the next product; 1
        // drags the other way, to the previous one.
        const auto swipe = [&](int direction) {
            auto *page = m_window->findChild<ProductPage *>();
            const QPoint middle(page->width() / 2, 400);
            drag(page, middle - QPoint(direction * 150, 0), middle + QPoint(direction * 150, 0));
        };
        swipe(-1);
        QCOMPARE(productName(), QStringLiteral("Vida 0002"));
        // The first of these two swipes returns from 0002 to 0001. The second has nowhere to go
        // and must leave 0001 in place rather than wrap to the end.
        swipe(1);
        swipe(1);
        QCOMPARE(productName(), QStringLiteral("Vida 0001"));
        // Eight swipes lead from 0001 to 0009; the other four press against the end.
        for (int step = 0; step < 12; ++step)
            swipe(-1);
        // "vida 000" finds nine screws: the last one is the end.
        QCOMPARE(productName(), QStringLiteral("Vida 0009"));
        click(m_window.get(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Search));
        // Row 8 is the ninth result: the current row in the list follows the swipes, not the row
        // the product was opened from.
        QCOMPARE(results()->currentIndex().row(), 8);
        click(m_window.get(), QStringLiteral("btTS6Geri"));
        // The window is destroyed before the files are read, so anything it still writes while
        // closing is included. The reset in cleanup then finds nothing to do.
        m_window.reset();

        QList<QStringList> searches;
        for (const QFileInfo &file : QDir(m_sandbox->path(QStringLiteral("stats"))).entryInfoList(QDir::Files)) {
            const CsvTable table = CsvTable::read(file.filePath());
            for (const CsvTable::Row &row : table.rows()) {
                // value(1) gives an empty string for a row that is too short, where at(1) would
                // assert. The cells from the third on are the language and the searched words.
                if (row.cells.value(1) == QLatin1String("search"))
                    searches << row.cells.mid(2);
            }
        }
        // One row for eight typed letters, an opened product and the swipes. The outer parentheses
        // keep the macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(searches, (QList<QStringList>{{QStringLiteral("Language TR"), QStringLiteral("vida 000")}}));
    }

    // "fountain" occurs only in the English names, so the empty and the filled list show which
    // language was searched. The results are compared without waiting: the switch has to search at
    // once, not after the typing pause.
    void languageSwitchSearchesAgain()
    {
        openSearch();
        type(QStringLiteral("fountain"));
        QCOMPARE(shownResults(), QStringList());
        click(m_window.get(), QStringLiteral("btTS6_Ingilizce"));
        QCOMPARE(searchBox()->text(), QStringLiteral("fountain"));
        QCOMPARE(shownResults(), QStringList{QStringLiteral("Red Fountain")});

        // On the product page opened from the search, the same product in
        // the new language, and Back to the search in that language.
        QTest::keyClick(searchBox(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        click(m_window.get(), QStringLiteral("btTS5_Turkce"));
        // The product stays open although its Turkish name no longer matches the text; only the
        // list behind it becomes empty.
        QCOMPARE(child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"))->text(), QStringLiteral("Kırmızı Çeşme"));
        click(m_window.get(), QStringLiteral("btTS5Geri"));
        QCOMPARE(currentPage(window()), int(PageFlow::Search));
        QCOMPARE(searchBox()->text(), QStringLiteral("fountain"));
        QCOMPARE(shownResults(), QStringList());
    }

    // The same button is followed through three languages: shown with the Turkish caption, hidden
    // for French, whose caption is null, and shown again with the English one.
    void searchButtonOnlyForLanguagesWithACaption()
    {
        click(m_window.get(), QStringLiteral("btMTurkce"));
        auto *button = child<QAbstractButton>(m_window.get(), QStringLiteral("btArama"));
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Ürün ara"));
        click(m_window.get(), QStringLiteral("btTS2_Fransizca"));
        QVERIFY(!button->isVisible());
        click(m_window.get(), QStringLiteral("btTS2_Ingilizce"));
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Search"));
    }

    // The keyboard object exists outside kiosk mode as well; it is just not visible.
    void keyboardOnlyInKioskMode()
    {
        openSearch();
        QVERIFY(!child<OnScreenKeyboard>(m_window.get(), QStringLiteral("onScreenKeyboard"))->isVisible());
    }

    void kioskKeyboardTypesIntoTheBox()
    {
        // The window that init made is an ordinary one and has to go before the kiosk window is
        // built.
        m_window.reset();
        startWindow(true);
        openSearch();
        auto *keyboard = child<OnScreenKeyboard>(m_window.get(), QStringLiteral("onScreenKeyboard"));
        QVERIFY(keyboard->isVisible());
        QCOMPARE(keyboard->layoutName(), QStringLiteral("tr"));
        for (const QString &letter : {QStringLiteral("ç"), QStringLiteral("e"), QStringLiteral("ş")}) {
            QAbstractButton *key = keyboard->key(letter);
            // key() returns null for a letter the layout does not have, so this is checked before
            // the click.
            QVERIFY2(key, qPrintable(letter));
            QTest::mouseClick(key, Qt::LeftButton);
        }
        // Removes the ş just typed, and the next click types it again. The box ends at "çeş" only
        // if backspace took exactly one letter.
        QTest::mouseClick(keyboard->key(QStringLiteral("backspace")), Qt::LeftButton);
        QTest::mouseClick(keyboard->key(QStringLiteral("ş")), Qt::LeftButton);
        QCOMPARE(searchBox()->text(), QStringLiteral("çeş"));
        // The keys never take the focus from the box.
        QVERIFY(searchBox()->hasFocus());
        QTRY_COMPARE(shownResults(), QStringList{QStringLiteral("Kırmızı Çeşme")});
        // The drawn enter key acts like Return in the box and opens the first result.
        QTest::mouseClick(keyboard->key(QStringLiteral("enter")), Qt::LeftButton);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));

        // Another language, its own layout; a physical key still types.
        click(m_window.get(), QStringLiteral("btTS5Geri"));
        click(m_window.get(), QStringLiteral("btTS6_Ingilizce"));
        QCOMPARE(keyboard->layoutName(), QStringLiteral("en"));
        QVERIFY(!keyboard->key(QStringLiteral("ş")));
        // Without a modifier Key_X types a small x. It lands behind "çeş", which shows that the
        // text survived the product page and the language switch.
        QTest::keyClick(searchBox(), Qt::Key_X);
        QCOMPARE(searchBox()->text(), QStringLiteral("çeşx"));
    }

    void keyboardKeepsItsKeysAcrossLanguages()
    {
        // Visitors change language all day; the keyboard's keys are
        // relabelled for each layout, never freed and made again.
        OnScreenKeyboard keyboard;
        // Each row gives a language's folder and name, the layout expected for it, and a letter
        // that layout must offer. The letter need not be unique to the layout: q stands for
        // English.
        const struct
        {
            const char *folder;
            const char *name;
            const char *layout;
            const char *ownLetter;
        } languages[] = {{"Pictures\\TR", "Türkçe", "tr", "ğ"},
                         {"Pictures\\DE", "Deutsch", "de", "ß"},
                         {"Pictures\\FR", "Français", "fr", "é"},
                         {"Pictures\\ES", "Español", "es", "ñ"},
                         {"Pictures\\EN", "English", "en", "q"}};
        // A QPointer becomes null when its object is deleted, so this list remembers each key ever
        // seen and shows afterwards whether one was freed.
        QList<QPointer<QAbstractButton>> made;
        // A key made anew is added even if it gets the address of a freed one, because the old
        // entry is null by then. Remade keys would therefore push the count past 46.
        const auto note = [&] {
            for (QAbstractButton *key : keyboard.findChildren<QAbstractButton *>()) {
                if (!made.contains(key))
                    made << key;
            }
        };
        note();
        for (int round = 0; round < 10; ++round) {
            for (const auto &language : languages) {
                keyboard.setLanguage(QString::fromUtf8(language.folder), QString::fromUtf8(language.name));
                QCOMPARE(keyboard.layoutName(), QLatin1String(language.layout));
                QAbstractButton *own = keyboard.key(QString::fromUtf8(language.ownLetter));
                // isHidden rather than isVisible: this keyboard is never shown, so isVisible would
                // be false for its keys in any layout.
                QVERIFY2(own && !own->isHidden(), language.layout);
                QCOMPARE(own->text(), QString::fromUtf8(language.ownLetter));
                // The object name changes together with the label, so a relabelled key does not
                // keep the name of its former letter.
                QCOMPARE(own->objectName(), QStringLiteral("key_") + QString::fromUtf8(language.ownLetter));
                note();
            }
        }
        // As many keys as the longest layout (Turkish) has, all still there.
        QCOMPARE(made.size(), 46);
        QVERIFY(std::all_of(made.cbegin(), made.cend(), [](const QPointer<QAbstractButton> &key) { return !key.isNull(); }));
        // On English's QWERTY the keys Turkish needs more wait hidden, and
        // only the symbol keys carry a spoken name of their own.
        int shown = 0;
        for (const QPointer<QAbstractButton> &key : std::as_const(made)) {
            if (key->isHidden()) {
                // A spare key gives up its object name, so nothing can find it under a letter of
                // an earlier layout.
                QVERIFY(key->objectName().isEmpty());
                continue;
            }
            ++shown;
            const QString typed = key->property("typed").toString();
            const bool symbol = typed == QLatin1String("backspace") || typed == QLatin1String(" ") || typed == QLatin1String("enter");
            // Comparing the two flags covers both cases: "q" must have no accessible name, "enter"
            // must have one.
            QVERIFY2(key->accessibleName().isEmpty() != symbol, qPrintable(typed));
        }
        // English was the last language set, so six of the 46 keys are hidden.
        QCOMPARE(shown, 40);
    }
};

VITRANA_TEST_MAIN(SearchTest)
#include "test_search.moc"
