// The accessibility aids on the real window over a catalogue in the demo's
// five languages: names for screen readers, the high-contrast look measured
// on the window's own pixels, large text measured with the fonts it is
// drawn in, what is read aloud on a visit, a visit on the keys alone, and
// the next visitor getting the site's start again.

#include <QAccessible>
#include <QDirIterator>
#include <QSettings>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>

#include "MainWindowFixture.h"
#include "VirtualDisplay.h"
#include "app/AccessibilityAids.h"
#include "app/AccessibilityButton.h"
#include "app/AccessibilityPanel.h"
#include "app/FocusRing.h"
#include "app/HomePage.h"
#include "app/IdleReturn.h"
#include "app/ListPage.h"
#include "app/OnScreenKeyboard.h"
#include "app/PictureButton.h"
#include "app/ReadAloud.h"
#include "app/SearchPage.h"
#include "app/SearchResultSign.h"
#include "platform/QtSpeaker.h"
#include "preview/FittedPicture.h"

using namespace vitrana;
using namespace vitrana::test;

// libspeechd reads the engine's list of voices (espeak-ng: some 13,000
// lines, a language in each of its variants) by finding one line end after
// another with strstr. The address and thread sanitizers' strstr measures
// the whole rest of the text on every call, which made that read
// quadratic: the test spun in spd_list_synthesis_voices past Qt Test's
// five minutes. Only this check of strstr is left out, in this program
// only; the variables of the sanitizer run still set the rest. (The thread
// sanitizer's ignore_noninstrumented_modules does not spare it: the check
// is made by the interceptor shared by all sanitizers.)
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "intercept_strstr=0";
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_options()
{
    return "intercept_strstr=0";
}
#endif

namespace {

// What the speaking interface was asked to say, in order.
class RecordingSpeaker : public Speaker
{
public:
    // The list belongs to the test, while the speaker itself is handed to ReadAloud. Tests may
    // clear the list at any moment and go on reading it, because the speaker keeps writing to the
    // same one.
    explicit RecordingSpeaker(QStringList *said) : m_said(said) {}
    void say(const QString &text) override { m_said->append(text); }
    void stop() override {}
    // Keeps just the latest choice, which is enough to check the voice after a switch of language.
    void setVoice(const QLocale &language, const QString &voice) override
    {
        m_language = language;
        m_voice = voice;
    }
    // Nothing is ever under way here, so a test reads what was asked for and never waits for
    // speech to end.
    bool speaking() const override { return false; }
    QLocale m_language;
    QString m_voice;

private:
    QStringList *m_said;
};

// The demo's language rows, as the catalogue tool writes them.
QList<LanguageRow> demoLanguages()
{
    // The captions go through fromUtf8 because they hold letters outside ASCII; the code is plain
    // ASCII. Fields not set here stay as languageRow filled them.
    const auto row = [](const char *name, const char *code, const char *sector, const char *group,
                        const char *product, const char *search, const char *home, const char *back) {
        LanguageRow r = languageRow(QString::fromUtf8(name), QLatin1String(code));
        r.sector = QString::fromUtf8(sector);
        r.group = QString::fromUtf8(group);
        r.product = QString::fromUtf8(product);
        r.productSearch = QString::fromUtf8(search);
        r.homePage = QString::fromUtf8(home);
        r.back = QString::fromUtf8(back);
        return r;
    };
    return {
        row("Türkçe", "TR", "Sektörler", "Ürün Grupları", "Ürünler", "Ürün Arama", "Ana Sayfa", "Geri"),
        row("English", "EN", "Sectors", "Product Groups", "Products", "Product Search", "Home", "Back"),
        row("Français", "FR", "Secteurs", "Groupes de produits", "Produits", "Recherche produit", "Accueil",
            "Retour"),
        row("Español", "ES", "Sectores", "Grupos de productos", "Productos", "Buscar productos", "Inicio", "Atrás"),
        row("Deutsch", "DE", "Branchen", "Produktgruppen", "Produkte", "Produktsuche", "Startseite", "Zurück"),
    };
}

// Indexed by slot minus one, as slots count from 1: slot 1 is TR and slot 5 is DE. This list, the
// home buttons below and demoLanguages must keep the same order, or a visit would press one
// language and report another.
const QStringList kCodes = {QStringLiteral("TR"), QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("ES"),
                            QStringLiteral("DE")};
const QStringList kHomeButtons = {QStringLiteral("btMTurkce"), QStringLiteral("btMIngilizce"),
                                  QStringLiteral("btMFransizca"), QStringLiteral("btMIspanyolca"),
                                  QStringLiteral("btMAlmanca")};

// WCAG's relative luminance and contrast ratio.
double luminance(QColor colour)
{
    // Undoes the gamma curve of sRGB, with a straight piece near black. Light is not proportional
    // to the stored value: 255 gives 1, 0 gives 0, but the middle value 128 gives about 0.216. The
    // three weights add up to 1, so white has luminance 1.
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(QColor a, QColor b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, the highest possible; two equal colours give 1, the lowest.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How often each colour comes in an area of a screenshot, and the colour
// most of it has.
QHash<QRgb, int> colourCounts(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y)];
    return counts;
}

QRgb mostCommon(const QHash<QRgb, int> &counts)
{
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    return background;
}

// The contrast of the text in an area of a screenshot: its background is
// the colour most of it has, its ink the colour that stands out most from
// that. An area where no text was drawn has a contrast of 1.
double inkContrast(const QImage &shot, const QRect &area)
{
    const QHash<QRgb, int> counts = colourCounts(shot, area);
    const QRgb background = mostCommon(counts);
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(background)));
    return best;
}

struct Caption
{
    QString where;
    QRect area;
};

// A copy of the values, so that a finding stays readable after the page has changed and the
// accessible object has gone.
struct Named
{
    QString objectName;
    QString name;
    QAccessible::Role role;
};

bool interactive(QAccessibleInterface *control)
{
    // The known roles are accepted whatever their state. Anything else, such as a picture with a
    // role of its own, counts once the keys can reach it, because a screen reader then stops there
    // and needs a name.
    switch (control->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Link:
        return true;
    default:
        return control->state().focusable;
    }
}

// Every interactive control a screen reader finds in the window, with the
// name it reads; lists are not entered, their rows are their text.
void collectControls(QAccessibleInterface *node, QList<Named> &found)
{
    if (!node || !node->isValid() || node->state().invisible)
        return;
    // Not every accessible node stands for a widget: the cast then gives null, the node is not
    // reported, and its children are still walked.
    auto *widget = qobject_cast<QWidget *>(node->object());
    if (widget && !widget->isVisible())
        return;
    if (widget && interactive(node))
        found.append({widget->objectName(), node->text(QAccessible::Name), node->role()});
    // This comes after the append, so the list itself is still reported and needs a name.
    if (node->role() == QAccessible::Table || node->role() == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectControls(node->child(i), found);
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Boxes> m_boxes;
    // Declared after the sandbox and the boxes, so it is destroyed before them. This matters when
    // a TestFailure unwinds the test object, because cleanup has not run then.
    std::unique_ptr<MainWindow> m_window;
    QStringList m_said;
    // Filled by the recording preview service given to the window: a preview adds an entry here,
    // so its size tells how many were opened.
    QStringList m_previewed;

    MainWindow &window() { return *m_window; }
    AccessibilityAids &aids() { return m_window->accessibility(); }
    // Null when no widget of the application has the focus. Callers that may meet this send their
    // key to the window instead.
    QWidget *focused() { return QApplication::focusWidget(); }

    // Replaces the window with one started on the given settings. The old window goes first and
    // the file is written before the new one is built, so the new one starts on these settings.
    // With no argument the file is written empty, which also wipes the settings of an earlier
    // start.
    void startWindow(const QByteArray &settings = QByteArray())
    {
        checked([&] {
            m_window.reset();
            m_sandbox->writeFile(QStringLiteral("vitrana.ini"), settings);
            m_previewed.clear();
            m_window = std::make_unique<MainWindow>(m_boxes->services(recordingPreviews(m_previewed)));
            m_said.clear();
            // The recorder goes in before the window is shown, so what the first page says lands
            // in the list. The list is cleared just before, leaving nothing of the previous window
            // in it.
            aids().readAloud().setSpeaker(std::make_unique<RecordingSpeaker>(&m_said));
            showAndSettle(*m_window);
            // Qt reports a focus widget only in an active window, and the key tests start from it.
            // Activating the window here does not wait for a window manager to do so.
            QApplication::setActiveWindow(m_window.get());
            QCOMPARE(m_boxes->errors(), QStringList());
        });
    }

    // The pages of a visit in the language of a slot, each handed to see
    // once it shows: home, menu, groups, a group's products, a product,
    // the search with results and its keyboard.
    template<typename See>
    void visitEveryPage(int slot, See see)
    {
        // A QVERIFY that fails in the callback returns from the callback alone. The visit then
        // goes on to its end, where checked sees the recorded failure and ends the test, so one
        // run can report faults on several pages.
        checked([&] {
            window().pageFlow()->show(PageFlow::Home);
            see(QStringLiteral("home"));
            click(&window(), kHomeButtons.at(slot - 1));
            QCOMPARE(currentPage(window()), int(PageFlow::Menu));
            see(QStringLiteral("menu"));
            click(&window(), QStringLiteral("btUrunGruplari"));
            QCOMPARE(currentPage(window()), int(PageFlow::Categories));
            see(QStringLiteral("groups"));
            // Return opens the current row, which must be a group with products. Products are
            // linked to the tile group alone, so the visit depends on that group being the one
            // opened.
            QTest::keyClick(child<DataAwareList>(&window(), QStringLiteral("cxGrid3")), Qt::Key_Return);
            QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
            see(QStringLiteral("products"));
            QTest::keyClick(child<DataAwareList>(&window(), QStringLiteral("cxGrid4")), Qt::Key_Return);
            QCOMPARE(currentPage(window()), int(PageFlow::Product));
            // Names and places are examined after the pictures have arrived, so the result does
            // not depend on how fast they load.
            waitForPictures(window());
            see(QStringLiteral("product"));
            window().pageFlow()->show(PageFlow::Menu);
            click(&window(), QStringLiteral("btArama"));
            QCOMPARE(currentPage(window()), int(PageFlow::Search));
            auto *search = window().findChild<SearchPage *>();
            // The keyboard is shown before the page is examined, so its keys are part of what the
            // callback finds.
            search->setKeyboardShown(true);
            // The letter is in the first product's name in all five languages, so the search finds
            // something in every slot. searchNow starts it at once, and the wait below lets the
            // results come in through the event loop.
            search->searchBox()->setText(QStringLiteral("a"));
            search->searchNow();
            QTRY_VERIFY(search->list()->model() && search->list()->model()->rowCount() > 0);
            see(QStringLiteral("search"));
            // Leaves the search page as it was found, because tests call this visit five times on
            // the same window.
            search->searchBox()->clear();
            search->setKeyboardShown(false);
            // Home again, in the language chosen.
            window().pageFlow()->show(PageFlow::Home);
            see(QStringLiteral("home again"));
        });
    }

    // Where each caption in sight is drawn, in the window: the text's own
    // box on picture buttons and push buttons, a label's inside, a list
    // row's cell. Named by the control's object name.
    QList<Caption> captionAreas()
    {
        QList<Caption> captions;
        const auto add = [&](const QString &where, const QRect &area, const QWidget *in) {
            captions.append({where, area.translated(in->mapTo(&window(), QPoint()))});
        };
        for (PictureButton *button : window().findChildren<PictureButton *>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            const QRect room = button->rect().adjusted(4, 4, -4, -4);
            const QRect text = QFontMetrics(button->captionFont())
                                   .boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button->text()) & room;
            add(button->objectName(), text, button);
        }
        for (QLabel *label : window().findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            add(label->objectName(), label->contentsRect().adjusted(3, 3, -3, -3), label);
        }
        for (QAbstractButton *button : window().findChildren<QPushButton *>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            const QRect text = QFontMetrics(button->font()).boundingRect(button->text());
            QRect area(QPoint(), text.size());
            area.moveCenter(button->rect().center());
            if (button->parentWidget() == aids().panel())
                area.moveLeft(14);
            // With room beside the text for the background to be the most
            // common colour: the box of a key's "l" is three pixels wide,
            // mostly ink, and its ink was then taken for the background.
            add(button->objectName(), area.adjusted(-4, 0, 4, 0) & button->rect().adjusted(5, 5, -5, -5), button);
        }
        // The number of results and its glass, drawn in the same ink.
        for (SearchResultSign *sign : window().findChildren<SearchResultSign *>()) {
            if (sign->isVisible())
                add(sign->objectName(), sign->rect(), sign);
        }
        for (DataAwareList *list : window().findChildren<DataAwareList *>()) {
            if (!list->isVisible() || !list->model())
                continue;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->indexAt(QPoint(10, list->rowHeight(0) * row + 2));
                if (index.isValid())
                    add(list->objectName() + QStringLiteral(" row"), list->visualRect(index).adjusted(8, 2, -2, -3),
                        list->viewport());
            }
        }
        return captions;
    }

    // A press as a visitor makes it: with reading aloud on, the first
    // touch only says what the control is.
    void press(const QString &name)
    {
        // The mode is asked after the first click, when that click has had its effect. With
        // reading aloud off a second click would press the control again, and btErisim, for one,
        // would close the panel it had just opened.
        checked([&] {
            click(&window(), name);
            if (aids().mode().isOn(AccessibilityMode::Aid::ReadAloud))
                click(&window(), name);
        });
    }

    void turnOn(AccessibilityMode::Aid aid)
    {
        // Expects the aid to be off and the panel closed, and leaves the panel closed again. For
        // ReadAloud the two presses differ: the first opens the panel with one click, but by the
        // second the aid is on, so closing takes two.
        checked([&] {
            press(QStringLiteral("btErisim"));
            QVERIFY(aids().panel()->isVisible());
            QPushButton *toggle = aids().panel()->toggle(aid);
            QVERIFY(!toggle->isChecked());
            QTest::mouseClick(toggle, Qt::LeftButton);
            // The mode and the button are checked apart, since one could change without the other.
            QVERIFY(aids().mode().isOn(aid));
            QVERIFY(toggle->isChecked());
            press(QStringLiteral("btErisim"));
            QVERIFY(!aids().panel()->isVisible());
        });
    }

    // Presses the keys until the control has the focus; fails when it is
    // not reached within the page's controls.
    void tabTo(const QString &name, Qt::Key key = Qt::Key_Tab)
    {
        checked([&] {
            // The focus is looked at before each press, so a control that already has it costs
            // none and its focus is not moved. The limit ends the search when the focus goes round
            // in a ring without the wanted control.
            for (int presses = 0; presses < 80; ++presses) {
                if (focused() && focused()->objectName() == name)
                    return;
                QTest::keyClick(focused() ? focused() : static_cast<QWidget *>(m_window.get()), key);
            }
            // Names the place where the focus got stuck, which is often enough to see which
            // control breaks the chain.
            QFAIL(qPrintable(name + QStringLiteral(" is not reached by the keys; the focus is on ")
                             + (focused() ? focused()->objectName() : QStringLiteral("nothing"))));
        });
    }

private Q_SLOTS:
    // Runs once for each test object. After a TestFailure runTests goes on with a new object, so
    // this builds the whole catalogue again and must not count on anything from the first run.
    void initTestCase()
    {
        setUpApplication();
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        // The order of these rows decides the slots, and every list of names below is written in
        // the same order: Turkish, English, French, Spanish, German.
        for (const LanguageRow &row : demoLanguages())
            writer->addLanguage(row);
        for (const QString &code : kCodes)
            m_sandbox->makeFolder(QStringLiteral("Pictures/") + code);
        const int tiles = writer->addGroup(QStringLiteral("CER"),
                                           {QStringLiteral("Seramik Karolar"), QStringLiteral("Ceramic Tiles"),
                                            QStringLiteral("Carreaux céramiques"), QStringLiteral("Baldosas cerámicas"),
                                            QStringLiteral("Keramikfliesen")});
        // This group gets no products. It is there so that the list of groups has two rows, which
        // the reading of "1 / 2" and "2 / 2" needs.
        writer->addGroup(QStringLiteral("BAT"), {QStringLiteral("Bataryalar"), QStringLiteral("Taps"),
                                                 QStringLiteral("Robinetterie"), QStringLiteral("Grifería"),
                                                 QStringLiteral("Armaturen")});
        const int hotels = writer->addSector(QStringLiteral("HOT"),
                                             {QStringLiteral("Oteller"), QStringLiteral("Hotels"),
                                              QStringLiteral("Hôtels"), QStringLiteral("Hoteles"),
                                              QStringLiteral("Hotellerie")});
        // Names as long as the demo's, which the product page must show
        // whole in large text.
        writer->addProduct({QStringLiteral("KV-CER-001"), 0, 0,
                            {QStringLiteral("Seramik Karo Büyük Format Antrasit Mat Rektifiyeli 60x120"),
                             QStringLiteral("Ceramic Tile Large Format Anthracite Matt Rectified 60x120"),
                             QStringLiteral("Carreau céramique grand format anthracite mat rectifié 60x120"),
                             QStringLiteral("Baldosa cerámica gran formato antracita mate rectificada 60x120"),
                             QStringLiteral("Keramikfliese Großformat Anthrazit matt rektifiziert 60x120")},
                            QStringList(5, QStringLiteral("KV-CER-001.pdf"))});
        // The links take no product, so they belong to the one added just before; another
        // addProduct in between would move them.
        writer->linkToGroup(tiles);
        writer->linkToSector(hotels);
        // Three more products bring the group to four. Their names hold "Karo" in every language,
        // while the first product has it in Turkish but not in German (Keramikfliese). A search
        // for "karo" therefore finds 4 in Turkish and 3 in German, the numbers readAloudOnAVisit
        // expects.
        for (int n = 2; n <= 4; ++n) {
            const QString code = QStringLiteral("KV-CER-00%1").arg(n);
            writer->addProduct({code, 0, 0, namesIn(QStringLiteral("Karo ") + code), QStringList(5, code + QStringLiteral(".pdf"))});
            writer->linkToGroup(tiles);
        }
        // The windows read the catalogue after this, so everything they are to find has to be
        // committed first.
        writer->commit();
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
    }

    void cleanupTestCase() { m_sandbox.reset(); }

    void init()
    {
        // The boxes come before the window, which takes its services from them.
        m_boxes = std::make_unique<Boxes>();
        startWindow();
    }

    void cleanup()
    {
        // The window is closed before the errors are compared, so a message raised while it closes
        // counts as well. The boxes must outlive it and go last.
        m_window.reset();
        // Joined into one text so that a failure prints the messages themselves.
        QCOMPARE(m_boxes->errors().join(QLatin1Char('\n')), QString());
        m_boxes.reset();
    }

    void buttonOnEveryPageInItsOwnCorner()
    {
        // The same pointer serves the whole visit: one button stays in the window while the pages
        // change.
        auto *button = child<AccessibilityButton>(&window(), QStringLiteral("btErisim"));
        visitEveryPage(1, [&](const QString &page) {
            QVERIFY2(button->isVisible(), qPrintable(page));
            // On top of the page, and over no other control of it.
            const QRect place(button->mapTo(&window(), QPoint()), button->size());
            // childAt gives the topmost visible widget at a point, so this fails when a page
            // covers the button even though the button calls itself visible.
            QCOMPARE(window().childAt(place.center()), static_cast<QWidget *>(button));
            QWidget *sheet = window().pageControl()->currentWidget();
            // Containers are passed over because they may well reach under the button; it is their
            // innermost controls that must not. The parts inside a scroll area and Qt's own helper
            // widgets are passed over too.
            for (QWidget *control : sheet->findChildren<QWidget *>()) {
                if (control == button || !control->isVisible() || control->objectName().startsWith(QLatin1String("qt_"))
                    || control->findChild<QWidget *>() || control->parentWidget()->inherits("QAbstractScrollArea"))
                    continue;
                // Controls have different parents, so their positions can be compared only after
                // both are mapped to the window.
                const QRect other(control->mapTo(&window(), QPoint()), control->size());
                QVERIFY2(!other.intersects(place), qPrintable(page + QStringLiteral(": ") + control->objectName()));
            }
        });
        // The site can take it away.
        startWindow("[Accessibility]\nEnabled=false\nStartWith=large\n");
        // The old button died with the old window, so it is looked up again. Switching the aids
        // off also overrules StartWith: large text is asked for in the settings and still must not
        // be on.
        QVERIFY(!child<AccessibilityButton>(&window(), QStringLiteral("btErisim"))->isVisible());
        QVERIFY(!aids().mode().anyOn());
    }

    void namesForScreenReaders()
    {
        // objectName -> its names, one per language.
        QHash<QString, QSet<QString>> names;
        // The first home page of a visit can still be in the language of the visit before. That
        // does no harm: a name seen twice is one entry in the set.
        for (int slot = 1; slot <= kLanguageSlots; ++slot) {
            visitEveryPage(slot, [&](const QString &page) {
                QList<Named> controls;
                collectControls(QAccessible::queryAccessibleInterface(&window()), controls);
                // Guards against an empty pass: with no controls found, the loop below would check
                // nothing and succeed.
                QVERIFY(controls.size() > 3);
                for (const Named &control : std::as_const(controls)) {
                    QVERIFY2(!control.name.trimmed().isEmpty(),
                             qPrintable(QStringLiteral("%1 in %2: %3 has no name")
                                            .arg(page, kCodes.at(slot - 1), control.objectName)));
                    names[control.objectName].insert(control.name);
                }
            });
        }
        // Picture-only controls and captions alike follow the language.
        for (const char *name : {"btErisim", "btExit", "btTS2AnaSayfa", "btTS3Geri", "btUrunGruplari", "cxGrid4",
                                 "edSearch", "Image1", "key_backspace"}) {
            // Both checks are needed: a control that was never found would otherwise show up
            // merely as one with too few names. With five languages a control must have had at
            // least four different names.
            QVERIFY2(names.contains(QLatin1String(name)), name);
            // Only French and English share a word ("Page").
            QVERIFY2(names.value(QLatin1String(name)).size() >= kLanguageSlots - 1,
                     qPrintable(QLatin1String(name) + QStringLiteral(": ")
                                + QStringList(names.value(QLatin1String(name)).values()).join(QLatin1Char('|'))));
        }
        // A toggle says whether it is on.
        click(&window(), QStringLiteral("btErisim"));
        // The interface is fetched once and asked again after the click. state() is worked out at
        // each call, so the second answer shows the change.
        auto *toggle = QAccessible::queryAccessibleInterface(aids().panel()->toggle(AccessibilityMode::Aid::LargeText));
        QVERIFY(toggle->state().checkable);
        QVERIFY(!toggle->state().checked);
        QTest::mouseClick(aids().panel()->toggle(AccessibilityMode::Aid::LargeText), Qt::LeftButton);
        QVERIFY(toggle->state().checked);
    }

    void highContrastText_data()
    {
        QTest::addColumn<bool>("startedWith");
        QTest::newRow("turned on by the visitor") << false;
        // Before any page but home is built, while the stack stands on a
        // later page's sheet.
        QTest::newRow("started with, as the site says") << true;
    }

    void highContrastText()
    {
        QFETCH(bool, startedWith);
        if (startedWith)
            startWindow("[Accessibility]\nStartWith=contrast\n");
        else
            turnOn(AccessibilityMode::Aid::HighContrast);
        double lowest = 100;
        QString lowestAt;
        const auto measure = [&](const QImage &shot, const QString &where, const QRect &area) {
            const double ratio = inkContrast(shot, area);
            if (ratio < lowest) {
                lowest = ratio;
                lowestAt = where;
            }
        };
        visitEveryPage(1, [&](const QString &page) {
            // The marked language, the panel and the focus are on every page.
            if (page == QStringLiteral("groups"))
                click(&window(), QStringLiteral("btErisim"));
            const QImage shot = window().grab().toImage();
            // Light on black everywhere: a page left in the design's own
            // colours has captions dark on light, as readable, but not
            // what the visitor asked for.
            QCOMPARE(QColor(mostCommon(colourCounts(shot, shot.rect()))), QColor(Qt::black));
            const QList<Caption> captions = captionAreas();
            for (const Caption &caption : captions)
                measure(shot, page + QLatin1Char(' ') + caption.where, caption.area);
            QVERIFY2(captions.size() > 2, qPrintable(page));
            // The focus ring: thick and in the marked colour.
            FocusRing *ring = window().findChild<FocusRing *>();
            QVERIFY(ring);
            if (focused() && focused()->window() == &window()) {
                QVERIFY2(ring->isVisible() && ring->target() == focused(), qPrintable(page));
                const QPoint edge = ring->mapTo(&window(), QPoint(ring->width() / 2, FocusRing::kThickness / 2 + 1));
                QCOMPARE(shot.pixelColor(edge), PictureButton::kContrastMark);
            }
            if (aids().panel()->isVisible())
                click(&window(), QStringLiteral("btErisim"));
        });
        qInfo("lowest contrast %.2f at %s", lowest, qPrintable(lowestAt));
        QVERIFY2(lowest >= 4.5, qPrintable(QStringLiteral("%1 at %2").arg(lowest).arg(lowestAt)));

        // Off again, the design's own colours come back, also on a page
        // that was out of sight when the visitor turned it off.
        click(&window(), QStringLiteral("btErisim"));
        QTest::mouseClick(aids().panel()->toggle(AccessibilityMode::Aid::HighContrast), Qt::LeftButton);
        QVERIFY(!window().findChild<FocusRing *>()->isVisible());
        window().pageFlow()->show(PageFlow::Product);
        QCOMPARE(child<QLabel>(&window(), QStringLiteral("lbUrunAdi"))->styleSheet(),
                 QStringLiteral("QLabel { color: #102d48; border: 1px solid #9aa8b6; background: transparent; }"));
    }

    // The real kiosk on a screen of its own, started in high contrast and
    // driven by a visitor's clicks and keys through the X server: every
    // caption on every page, measured on the server's own screenshots. The
    // captions are found where this process's own window, on the same
    // page of the same catalogue at the same size, draws them.
    void highContrastOnTheRealScreen()
    {
        for (const char *tool : {"Xvfb", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("Xvfb or xdotool is not installed (scripts/install-deps.sh installs them)");
        }
        // The kiosk's own copy of the catalogue: the embedded engine keeps
        // its database to the process that opened it.
        m_window.reset();
        // Not a Sandbox: that would be this process's program folder.
        QTemporaryDir kioskFolder;
        QVERIFY(kioskFolder.isValid());
        QDirIterator files(m_sandbox->folder(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString copy = kioskFolder.filePath(QDir(m_sandbox->folder()).relativeFilePath(file));
            QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
            QVERIFY2(QFile::copy(file, copy), qPrintable(copy));
        }
        for (const QString &code : kCodes)
            QVERIFY(QDir().mkpath(kioskFolder.filePath(QStringLiteral("Pictures/") + code)));
        startWindow();
        turnOn(AccessibilityMode::Aid::HighContrast);
        const QString settings = kioskFolder.filePath(QStringLiteral("kiosk.ini"));
        checked([&] {
            QSettings kiosk(settings, QSettings::IniFormat);
            kiosk.setValue(QStringLiteral("Database/UserName"), QStringLiteral("SYSDBA"));
            kiosk.setValue(QStringLiteral("Database/Name"), kioskFolder.filePath(QStringLiteral("VITRANA.GDB")));
            kiosk.setValue(QStringLiteral("Kiosk/IdleSeconds"), 0);
            kiosk.setValue(QStringLiteral("Kiosk/AttractSeconds"), 0);
            kiosk.setValue(QStringLiteral("Accessibility/StartWith"), QStringLiteral("contrast"));
            kiosk.sync();
            QCOMPARE(kiosk.status(), QSettings::NoError);
        });

        // A screen of the design's size: the kiosk's scale is 1, so a place
        // in this window is the same place on the kiosk's screen.
        VirtualDisplay display(window().size());
        QVERIFY2(display.ready(), "Xvfb did not start");
        Program kiosk(QStringLiteral(VITRANA_BROWSER),
                      {QStringLiteral("--catalogue"), kioskFolder.path(), QStringLiteral("--settings"), settings,
                       QStringLiteral("--kiosk")},
                      display.environment());
        // The pointer rests on the corner of the page's picture, where no
        // control is, so that nothing shows its hover.
        const QPoint rest(window().width() - 2, window().height() - 2);
        QVERIFY(display.pointAt(rest));
        const auto aim = [&](const QString &name) {
            const auto *control = child<QWidget>(&window(), name);
            return display.pointAt(control->mapTo(&window(), control->rect().center()), true) && display.pointAt(rest);
        };
        // Every browsing page has its Home button in the same place.
        const auto home = [&] { return aim(QStringLiteral("btTS2AnaSayfa")); };
        const QString shots = qEnvironmentVariable("VITRANA_CONTRAST_SHOTS");
        QImage shown;
        double lowest = 100;
        QString lowestAt;
        int measured = 0;
        // The search box's cursor blinks for as long as the page shows.
        QRect restless;
        const auto measure = [&](const QString &page) {
            checked([&] {
                shown = display.settledAfter(shown, restless);
                QVERIFY2(!shown.isNull(), qPrintable(page + QStringLiteral(": the kiosk's screen did not settle; ")
                                                     + kiosk.state()));
                if (!shots.isEmpty())
                    shown.save(shots + QLatin1Char('/') + page + QStringLiteral(".png"));
                // The kiosk shows what this window shows: the places below
                // are the kiosk's places.
                const QImage own = window().grab().toImage().convertToFormat(QImage::Format_RGB32);
                QCOMPARE(shown.size(), own.size());
                qsizetype differ = 0;
                for (int y = 0; y < own.height(); ++y)
                    for (int x = 0; x < own.width(); ++x)
                        differ += own.pixel(x, y) != shown.pixel(x, y);
                const QList<Caption> captions = captionAreas();
                QVERIFY2(captions.size() > 2, qPrintable(page));
                for (const Caption &caption : captions) {
                    const double ratio = inkContrast(shown, caption.area);
                    if (ratio < lowest) {
                        lowest = ratio;
                        lowestAt = page + QLatin1Char(' ') + caption.where;
                    }
                }
                measured += captions.size();
                qInfo("%s: %lld captions, %lld pixels of %lld differ from this window's", qPrintable(page),
                      qsizetype(captions.size()), differ, qsizetype(own.width()) * own.height());
                // Only the kiosk's own exit button and the search box's
                // cursor may differ: a page drawn in other colours differs
                // nearly everywhere.
                QVERIFY2(differ * 100 < qsizetype(own.width()) * own.height(),
                         qPrintable(page + QStringLiteral(": the kiosk's screen is not this window's")));
            });
        };
        visitEveryPage(1, [&](const QString &page) { checked([&] {
            if (page == QStringLiteral("menu")) {
                QVERIFY(aim(kHomeButtons.at(0)));
            } else if (page == QStringLiteral("groups")) {
                QVERIFY(aim(QStringLiteral("btUrunGruplari")));
            } else if (page == QStringLiteral("products") || page == QStringLiteral("product")) {
                QVERIFY(display.press(QStringLiteral("Return")));
            } else if (page == QStringLiteral("search")) {
                // From the product page: home, the language, the search and
                // a letter on the on-screen keyboard.
                const auto *box = window().findChild<SearchPage *>()->searchBox();
                restless = QRect(box->mapTo(&window(), QPoint()), box->size());
                for (const QString &control : {QStringLiteral("home"), kHomeButtons.at(0), QStringLiteral("btArama")}) {
                    QVERIFY(control == QStringLiteral("home") ? home() : aim(control));
                    shown = display.settledAfter(shown, restless);
                    QVERIFY2(!shown.isNull(), qPrintable(control + QStringLiteral(": the kiosk's screen did not settle")));
                }
                const QAbstractButton *key = window().findChild<SearchPage *>()->findChild<OnScreenKeyboard *>()->key(
                    QStringLiteral("a"));
                QVERIFY(key);
                QVERIFY(display.pointAt(key->mapTo(&window(), key->rect().center()), true) && display.pointAt(rest));
            } else if (page == QStringLiteral("home again")) {
                QVERIFY(home());
                restless = QRect();
            }
            measure(page);
            if (page == QStringLiteral("home again")) {
                // The panel over the page, in both.
                click(&window(), QStringLiteral("btErisim"));
                QVERIFY(aids().panel()->isVisible());
                QVERIFY(aim(QStringLiteral("btErisim")));
                measure(QStringLiteral("panel"));
            }
        }); });
        qInfo("%d captions on the kiosk's screen; lowest contrast %.2f at %s", measured, lowest, qPrintable(lowestAt));
        QVERIFY2(lowest >= 4.5, qPrintable(QStringLiteral("%1 at %2").arg(lowest).arg(lowestAt)));
        QCOMPARE(kiosk.process().state(), QProcess::Running);
    }

    void largeTextFits_data()
    {
        QTest::addColumn<int>("slot");
        // One row for each language, named by its code, so a failure says which it was. Each row
        // runs between its own init and cleanup and starts with the text at its designed size.
        for (int slot = 1; slot <= kLanguageSlots; ++slot)
            QTest::newRow(qPrintable(kCodes.at(slot - 1))) << slot;
    }

    void largeTextFits()
    {
        QFETCH(int, slot);
        // The design's sizes, before the text is made large.
        QHash<QString, int> design;
        // Sizes are kept by object name, so controls without a name share one entry, and
        // comparisons by name must leave those out. pixelSize gives -1 for a font set in points,
        // so the checks count on fonts set in pixels.
        for (QWidget *control : window().findChildren<QWidget *>())
            design.insert(control->objectName(), control->font().pixelSize());
        turnOn(AccessibilityMode::Aid::LargeText);
        double smallest = 100;
        QString smallestAt;
        // The panel is opened on the menu page alone. Its own texts are checked further down, and
        // it is closed there again.
        visitEveryPage(slot, [&](const QString &page) {
            if (page == QStringLiteral("menu"))
                click(&window(), QStringLiteral("btErisim"));
            for (PictureButton *button : window().findChildren<PictureButton *>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                const QString where = page + QLatin1Char(' ') + button->objectName() + QStringLiteral(": ") + button->text();
                const QFont font = button->captionFont();
                const QRect room = button->rect().adjusted(2, 0, -2, 0);
                // For text that does not fit, boundingRect gives a rectangle larger than the room,
                // so contains fails both for a word that is too wide and for a line too many.
                const QRect drawn = QFontMetrics(font).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button->text());
                QVERIFY2(room.contains(drawn), qPrintable(where));
                const double grown = double(font.pixelSize()) / design.value(button->objectName());
                // The needed size is rounded to whole pixels, halves upwards: a caption designed
                // at 27 pixels needs 1.5 * 27 = 40.5, so 41.
                QVERIFY2(font.pixelSize() >= std::lround(1.5 * design.value(button->objectName())),
                         qPrintable(where + QStringLiteral(" grew %1 times").arg(grown)));
                if (grown < smallest) {
                    smallest = grown;
                    smallestAt = where;
                }
            }
            // A label's text inside it: on one line unless it wraps.
            for (QLabel *label : window().findChildren<QLabel *>()) {
                // The width check is for text on one line; a label that wraps may be longer than
                // its box is wide. The product's name, which wraps, is checked after this loop.
                if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
                    continue;
                const QRect box = label->contentsRect();
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= box.width()
                             && label->fontMetrics().height() <= box.height() + 2,
                         qPrintable(page + QLatin1Char(' ') + label->objectName() + QStringLiteral(": ") + label->text()));
            }
            // Two lines for the product's name, wholly inside its box.
            auto *name = child<QLabel>(&window(), QStringLiteral("lbUrunAdi"));
            // The label exists throughout but is visible on the product page alone, so the other
            // pages skip this part.
            if (name->isVisible()) {
                QVERIFY(name->wordWrap());
                QVERIFY(name->font().pixelSize() >= std::lround(1.5 * design.value(name->objectName())));
                const QRect box = name->contentsRect();
                const QRect drawn = name->fontMetrics().boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, name->text());
                QVERIFY2(box.contains(drawn), qPrintable(name->text()));
                // Higher than one line means that the name really was wrapped. The visit opens a
                // product with a long name, as a short one would fit on one line and prove
                // nothing.
                QVERIFY(drawn.height() > name->fontMetrics().lineSpacing());
            }
            for (DataAwareList *list : window().findChildren<DataAwareList *>()) {
                if (!list->isVisible() || !list->model() || list->model()->rowCount() == 0)
                    continue;
                QVERIFY(list->font().pixelSize() >= std::lround(1.5 * design.value(list->objectName())));
                // Enlarging the font does not by itself make the rows higher, so the height is
                // checked apart, with four pixels to spare.
                QVERIFY2(list->rowHeight(0) >= list->fontMetrics().height() + 4, qPrintable(list->objectName()));
            }
            if (aids().panel()->isVisible()) {
                for (QPushButton *toggle : aids().panel()->findChildren<QPushButton *>())
                    QVERIFY2(toggle->fontMetrics().horizontalAdvance(toggle->text()) < toggle->width() - 24,
                             qPrintable(toggle->text()));
                click(&window(), QStringLiteral("btErisim"));
            }
            // The layout stays in the design: the page's controls overlap
            // none of the others.
            QList<QWidget *> placed;
            // Picks the controls a visitor sees or touches, by type, so that a container does not
            // count as overlapping its own content. The keys of the on-screen keyboard are left
            // out, and so are controls without a name, which a message could not point to.
            for (QWidget *control : window().pageControl()->currentWidget()->findChildren<QWidget *>()) {
                // The page's decoration is a picture under the others.
                const bool decoration = qobject_cast<QLabel *>(control) && !qobject_cast<QLabel *>(control)->pixmap().isNull();
                if (control->isVisible() && (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLabel *>(control)
                                             || qobject_cast<QAbstractItemView *>(control)
                                             || qobject_cast<QLineEdit *>(control)
                                             || qobject_cast<FittedPicture *>(control))
                    && !qobject_cast<OnScreenKeyboard *>(control->parentWidget()) && !decoration
                    && !control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_")))
                    placed << control;
            }
            // Added by hand, so it is compared whether or not it is a child of the page. Listed
            // twice it would still not clash with itself, since the check below compares pointers.
            placed << aids().button();
            for (QWidget *one : std::as_const(placed)) {
                const QRect a(one->mapTo(&window(), QPoint()), one->size());
                // Larger controls must not grow out of the window either, which comparing them
                // with one another would not show.
                QVERIFY2(window().rect().contains(a), qPrintable(page + QLatin1Char(' ') + one->objectName()));
                for (QWidget *other : std::as_const(placed)) {
                    const QRect b(other->mapTo(&window(), QPoint()), other->size());
                    QVERIFY2(one == other || !a.intersects(b),
                             qPrintable(page + QLatin1Char(' ') + one->objectName() + QStringLiteral(" over ")
                                        + other->objectName()));
                }
            }
        });
        qInfo("smallest caption growth %.2f at %s", smallest, qPrintable(smallestAt));

        // Off again: every font as designed.
        click(&window(), QStringLiteral("btErisim"));
        QTest::mouseClick(aids().panel()->toggle(AccessibilityMode::Aid::LargeText), Qt::LeftButton);
        // Limited to controls with a font of their own, as the others follow their parent.
        // Controls without a name have no reliable entry in the table of sizes and are left out.
        for (QWidget *control : window().findChildren<QWidget *>()) {
            if (control->testAttribute(Qt::WA_SetFont) && design.contains(control->objectName())
                && !control->objectName().isEmpty() && !qobject_cast<QPushButton *>(control))
                QVERIFY2(control->font().pixelSize() == design.value(control->objectName()),
                         qPrintable(control->objectName()));
        }
        // The place is checked along with the font: the label needs room for two lines in large
        // text and must get back its single-line box, 46 pixels high.
        QCOMPARE(child<QWidget>(&window(), QStringLiteral("lbUrunAdi"))->geometry(), QRect(90, 145, 831, 46));
    }

    void readAloudOnAVisit()
    {
        turnOn(AccessibilityMode::Aid::ReadAloud);
        // The home page's title, in English before a language is chosen.
        QTRY_VERIFY2(m_said.contains(QStringLiteral("Choose your language")), qPrintable(m_said.join(QLatin1Char('|'))));
        // Emptied so that the next comparison can ask for the whole list: one touch must give
        // exactly one utterance.
        m_said.clear();
        // A first touch says what it would press; the second presses it.
        click(&window(), QStringLiteral("btMTurkce"));
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
        QCOMPARE(m_said, QStringList{QStringLiteral("Türkçe")});
        click(&window(), QStringLiteral("btMTurkce"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        // The title comes through the event loop, hence the wait. last() needs a list that is not
        // empty, and the language said above ensures that.
        QTRY_COMPARE(m_said.last(), QStringLiteral("Ana menü"));
        // A touch on another control starts again.
        click(&window(), QStringLiteral("btSektorler"));
        // The touch on btSektorler makes that the control waiting for its second touch. The next
        // one falls on btUrunGruplari, so it counts as a first touch again and the page stays; the
        // one after it opens the groups.
        click(&window(), QStringLiteral("btUrunGruplari"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        click(&window(), QStringLiteral("btUrunGruplari"));
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        // The page's title, then the row the focus is on.
        auto *groups = child<DataAwareList>(&window(), QStringLiteral("cxGrid3"));
        // The names are read from the list itself, so the expected texts do not depend on how the
        // rows are sorted.
        const QStringList groupNames = visibleRows(groups);
        QCOMPARE(groupNames.size(), 2);
        QTRY_COMPARE(m_said.last(), QStringLiteral("Ürün Grupları. %1, 1 / 2").arg(groupNames.at(0)));
        QTest::keyClick(groups, Qt::Key_Down);
        QTRY_COMPARE(m_said.last(), QStringLiteral("%1, 2 / 2").arg(groupNames.at(1)));
        QTest::keyClick(groups, Qt::Key_Up);
        QTRY_COMPARE(m_said.last(), QStringLiteral("%1, 1 / 2").arg(groupNames.at(0)));
        // One press is enough: keys act at once with reading aloud on, since the row was read when
        // the focus came to it.
        QTest::keyClick(groups, Qt::Key_Return);
        auto *products = child<DataAwareList>(&window(), QStringLiteral("cxGrid4"));
        const QStringList productNames = visibleRows(products);
        QVERIFY2(productNames.size() == 4, qPrintable(productNames.join(QLatin1Char('|'))));
        QTRY_COMPARE(m_said.last(), QStringLiteral("Ürünler. %1, 1 / 4").arg(productNames.at(0)));
        QTest::keyClick(products, Qt::Key_Return);
        QTRY_COMPARE(m_said.last(), productNames.at(0));
        // A swipe to the next product says its name.
        auto *page = window().findChild<ProductPage *>();
        // The page's signal is sent directly in place of the gesture, so this checks what follows
        // a swipe and not how one is recognised.
        Q_EMIT page->nextRequested();
        QTRY_COMPARE(m_said.last(), productNames.at(1));
        // The search: its title, then how many products it found.
        window().pageFlow()->show(PageFlow::Menu);
        // Emptied so that the wait below sees new speech only. It asks for isEmpty first, because
        // last() on an empty list is not allowed.
        m_said.clear();
        click(&window(), QStringLiteral("btArama"));
        click(&window(), QStringLiteral("btArama"));
        QTRY_VERIFY(!m_said.isEmpty() && m_said.last().startsWith(QStringLiteral("Ürün Arama")));
        auto *box = child<QLineEdit>(&window(), QStringLiteral("edSearch"));
        // The letters are sent one by one as text with an unknown key, as the box takes in the
        // text and not the key code. The counts spoken between two letters do not matter, because
        // the wait is for the last one.
        for (QChar letter : QStringLiteral("karo"))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTRY_COMPARE(m_said.last(), QStringLiteral("4 sonuç"));
        // The voice is the visitor's language; a switch changes it.
        auto *speaker = static_cast<RecordingSpeaker *>(&aids().readAloud().speaker());
        QCOMPARE(speaker->m_language.language(), QLocale::Turkish);
        click(&window(), QStringLiteral("btTS6_Almanca"));
        click(&window(), QStringLiteral("btTS6_Almanca"));
        QCOMPARE(speaker->m_language.language(), QLocale::German);
        // The page again in German, and three German names have the word.
        QTRY_COMPARE(m_said.last(), QStringLiteral("Produktsuche. 3 Ergebnisse"));
    }

    void voiceOverride()
    {
        // The site names a voice for one language, by the language's code. Reading aloud is on
        // from the start here, so the very first button already takes two clicks.
        startWindow("[Accessibility]\nStartWith=speech\n[Speech]\nVoice_DE=de_AT\n");
        QVERIFY(aids().mode().isOn(AccessibilityMode::Aid::ReadAloud));
        auto *speaker = static_cast<RecordingSpeaker *>(&aids().readAloud().speaker());
        click(&window(), QStringLiteral("btMAlmanca"));
        click(&window(), QStringLiteral("btMAlmanca"));
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        QCOMPARE(speaker->m_voice, QStringLiteral("de_AT"));
        QTRY_COMPARE(m_said.last(), QStringLiteral("Hauptmenü"));
    }

    void realSpeechEngine()
    {
        // speech-dispatcher of its own, on a socket of its own, its sound
        // going to ALSA's null device.
        const QString dispatcher = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (dispatcher.isEmpty())
            QSKIP("speech-dispatcher is not installed (scripts/install-deps.sh installs it)");
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng")))
            QSKIP("the espeak-ng module of speech-dispatcher is not installed");
        const QString folder = m_sandbox->path(QStringLiteral("speech"));
        QDir().mkpath(folder + QStringLiteral("/conf/modules"));
        m_sandbox->writeFile(QStringLiteral("speech/asound.conf"), "pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
        m_sandbox->writeFile(QStringLiteral("speech/conf/modules/espeak-ng.conf"), "");
        m_sandbox->writeFile(QStringLiteral("speech/conf/speechd.conf"),
                             "AudioOutputMethod \"alsa\"\nAudioALSADevice \"default\"\n"
                             "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                             "DefaultModule espeak-ng\nDefaultLanguage \"en\"\n");
        const QString socket = folder + QStringLiteral("/speechd.sock");
        EnvironmentGuard address("SPEECHD_ADDRESS", QByteArray("unix_socket:") + socket.toUtf8());
        EnvironmentGuard alsa("ALSA_CONFIG_PATH", (folder + QStringLiteral("/asound.conf")).toUtf8());
        QProcess server;
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(folder + QStringLiteral("/speechd.err"));
        server.start(dispatcher, {QStringLiteral("--run-single"), QStringLiteral("--config-dir"),
                                  folder + QStringLiteral("/conf"), QStringLiteral("--communication-method"),
                                  QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socket,
                                  QStringLiteral("--timeout"), QStringLiteral("30"), QStringLiteral("--pid-file"),
                                  folder + QStringLiteral("/speechd.pid"), QStringLiteral("--log-dir"), folder});
        const auto stop = qScopeGuard([&server] {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
            server.waitForFinished(5000);
        });
        if (!server.waitForStarted(5000))
            QSKIP("speech-dispatcher cannot start here");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || server.state() == QProcess::NotRunning, 10000);
        if (server.state() == QProcess::NotRunning)
            QSKIP("speech-dispatcher ended at once; no speech engine can start here");
#if defined(__SANITIZE_THREAD__)
        // Kept to the end of the program under the thread sanitizer: its
        // engine's library cancels its reader thread inside a read() that
        // the sanitizer watches with its checks off for that library, and
        // the sanitizer ends the program when a thread ends so.
        QtSpeaker &speaker = *new QtSpeaker;
#else
        QtSpeaker speaker;
#endif
        if (!speaker.ready())
            QSKIP("the speechd engine of Qt TextToSpeech cannot start here");
        speaker.setVoice(QLocale(QLocale::Turkish), QString());
        QSignalSpy states(&speaker, &Speaker::speakingChanged);
        speaker.say(QStringLiteral("Ürün Grupları"));
        QTRY_VERIFY_WITH_TIMEOUT(states.contains(QVariantList{true}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last() == QVariantList{false}, 20000);
        QVERIFY(!speaker.speaking());
    }

    void keysAloneFromHomeToAProductAndBack()
    {
        // The way starts in this window or with no focus at all, so the keys cannot be going to
        // another window.
        QVERIFY(!focused() || focused()->window() == &window());
        tabTo(QStringLiteral("btMIngilizce"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        tabTo(QStringLiteral("btUrunGruplari"));
        // The arrows go on as Tab does.
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(focused()->objectName(), QStringLiteral("btSektorler"));
        // Back to the groups button, since the arrow above moved the focus to the sectors.
        QTest::keyClick(focused(), Qt::Key_Left);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        // The page has put the focus on its list by itself. The keys that follow rely on this: no
        // Tab is pressed before Return.
        QCOMPARE(focused()->objectName(), QStringLiteral("cxGrid3"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        // The second product is chosen so that the name compared below shows that the arrow moved
        // the row; the first would open without it too.
        QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        QCOMPARE(window().findChild<ProductPage *>()->nameLabel()->text(),
                 visibleRows(child<DataAwareList>(&window(), QStringLiteral("cxGrid4"))).at(1));
        // Tab reaches the pictures, whose Enter opens the preview, and the
        // accessibility panel, which Escape closes.
        waitForPictures(window());
        tabTo(QStringLiteral("Image1"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(m_previewed.size(), 1);
        tabTo(QStringLiteral("btErisim"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(aids().panel()->isVisible());
        // Opened by a key, the panel takes the focus to its first button, from where the arrows go
        // on.
        QCOMPARE(focused()->objectName(), QStringLiteral("btBuyukYazi"));
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused()->objectName(), QStringLiteral("btYuksekKarsitlik"));
        // Escape has two meanings: with the panel open it closes the panel and gives the focus
        // back to the button that opened it, and the page stays. The next Escape is the first to
        // leave the page.
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!aids().panel()->isVisible());
        QCOMPARE(focused()->objectName(), QStringLiteral("btErisim"));
        // Escape goes back page by page, home at the end.
        QTest::keyClick(focused(), Qt::Key_Escape);
        QCOMPARE(currentPage(window()), int(PageFlow::ProductList));
        QTest::keyClick(focused(), Qt::Key_Escape);
        QCOMPARE(currentPage(window()), int(PageFlow::Categories));
        QTest::keyClick(focused(), Qt::Key_Escape);
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        // No check has shown that something has the focus after the last step back, so the window
        // stands in to receive the key.
        QTest::keyClick(focused() ? focused() : static_cast<QWidget *>(&window()), Qt::Key_Escape);
        QCOMPARE(currentPage(window()), int(PageFlow::Home));
    }

    void focusShownOnlyToTheKeys()
    {
        // A touch kiosk gives some button the focus when its window opens;
        // no visitor who has not touched a key should see a mark on it.
        auto *button = child<PictureButton>(&window(), QStringLiteral("btMTurkce"));
        auto *other = child<PictureButton>(&window(), QStringLiteral("btMIngilizce"));
        // The focus is put on another button first, so that the picture taken next shows this one
        // without it.
        other->setFocus(Qt::OtherFocusReason);
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(button->hasFocus());
        QCOMPARE(button->grab().toImage(), plain);
        // A key shows where the focus is, before it moves anything.
        QTest::keyClick(button, Qt::Key_Shift);
        QVERIFY(button->hasFocus());
        QVERIFY(button->grab().toImage() != plain);
        // A touch anywhere hides it again.
        QTest::mouseClick(window().findChild<HomePage *>(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(button->hasFocus());
        QCOMPARE(button->grab().toImage(), plain);
    }

    void keysReachWhatAPageIsForFirst()
    {
        // Home, Back, five languages and the link are on every page; a
        // visitor on the keys passes them after the page's own controls.
        tabTo(QStringLiteral("btMIngilizce"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Menu));
        // The focus leaves the hidden page for the next control.
        QCOMPARE(focused()->objectName(), QStringLiteral("btUrunGruplari"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("btSektorler"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("btArama"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("btTS2AnaSayfa"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("btTS2Geri"));
        // The product page: its pictures before anything else.
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused()->objectName(), QStringLiteral("btUrunGruplari"));
        // One Return for each level: the groups, the products of the group, the product. It works
        // without Tab because both lists take the focus as their page opens.
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(currentPage(window()), int(PageFlow::Product));
        waitForPictures(window());
        QCOMPARE(focused()->objectName(), QStringLiteral("Image1"));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("Image2"));
    }

    void keysOfTheOnScreenKeyboard()
    {
        click(&window(), QStringLiteral("btMTurkce"));
        click(&window(), QStringLiteral("btArama"));
        auto *search = window().findChild<SearchPage *>();
        search->setKeyboardShown(true);
        // Showing the keyboard must leave the focus in the box, so a visitor with a real keyboard
        // can type on.
        QCOMPARE(focused(), search->searchBox());
        tabTo(QStringLiteral("key_k"));
        QTest::keyClick(focused(), Qt::Key_Return);
        // The key pressed keeps the focus, so the arrow starts from k and reaches its neighbour l.
        // Return and Space both press a key, and the text "kl" shows that neither was lost nor
        // counted twice.
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(focused()->objectName(), QStringLiteral("key_l"));
        QTest::keyClick(focused(), Qt::Key_Space);
        QCOMPARE(search->searchBox()->text(), QStringLiteral("kl"));
        // This key has no letter to read, so it needs a name in words, and in the visitor's
        // language, here Turkish.
        QCOMPARE(search->keyboard()->key(QStringLiteral("backspace"))->accessibleName(), QStringLiteral("Sil"));
    }

    void nextVisitorStartsAsTheSiteSays()
    {
        turnOn(AccessibilityMode::Aid::LargeText);
        turnOn(AccessibilityMode::Aid::ReadAloud);
        click(&window(), QStringLiteral("btErisim"));
        window().returnHomeWhenIdle();
        QVERIFY(!aids().mode().anyOn());
        QVERIFY(!aids().panel()->isVisible());
        QCOMPARE(child<QWidget>(&window(), QStringLiteral("btMTurkce"))->font().pixelSize(), 27);

        startWindow("[Accessibility]\nStartWith=large,contrast\n");
        QVERIFY(aids().mode().isOn(AccessibilityMode::Aid::LargeText));
        QVERIFY(aids().mode().isOn(AccessibilityMode::Aid::HighContrast));
        QVERIFY(!aids().mode().isOn(AccessibilityMode::Aid::ReadAloud));
        // Every page has them, those built after the start too.
        QVERIFY(child<QLabel>(&window(), QStringLiteral("lbUrunAdi"))->wordWrap());
        click(&window(), QStringLiteral("btErisim"));
        QTest::mouseClick(aids().panel()->toggle(AccessibilityMode::Aid::HighContrast), Qt::LeftButton);
        QTest::mouseClick(aids().panel()->toggle(AccessibilityMode::Aid::ReadAloud), Qt::LeftButton);
        window().returnHomeWhenIdle();
        QVERIFY(aids().mode().isOn(AccessibilityMode::Aid::HighContrast));
        QVERIFY(aids().mode().isOn(AccessibilityMode::Aid::LargeText));
        QVERIFY(!aids().mode().isOn(AccessibilityMode::Aid::ReadAloud));
    }

    void nothingMovesWithAnAidOn()
    {
        startWindow("[Kiosk]\nAttractSeconds=30\n");
        QCOMPARE(window().idleReturn()->attractInterval(), std::chrono::milliseconds(30000));
        for (const AccessibilityMode::Aid aid : AccessibilityMode::kAids) {
            // Set on the mode itself, past the panel. One aid is on at a time, so each of them
            // must stop the movement alone.
            aids().mode().setOn(aid, true);
            // No slideshow is due, whatever the quiet time.
            QCOMPARE(window().idleReturn()->attractInterval(), std::chrono::milliseconds(0));
            QVERIFY(!window().idleReturn()->attractWaiting());
            QVERIFY(!QApplication::isEffectEnabled(Qt::UI_AnimateCombo));
            aids().mode().setOn(aid, false);
            // The interval must come back when the aid goes off. This also gives the next aid in
            // the loop a start from 30 seconds, without which its zero would prove nothing.
            QCOMPARE(window().idleReturn()->attractInterval(), std::chrono::milliseconds(30000));
        }
    }
};

VITRANA_TEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
