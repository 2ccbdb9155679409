/*
 * Builds a whole demo catalogue from fixed tables of texts in six languages. Each product's traits
 * follow from its index by modulo arithmetic, and those traits, joined with the tables, give its
 * names, links and documents. The result is first gathered in memory, then written as sheets, PDFs
 * and a fallback picture into a source folder, and last handed to the catalogue builder, whose
 * report becomes the summary. The language position ties everything together: the same index picks
 * the row, the translated text and the picture folder.
 */
#include "tools/DemoCatalogue.h"

#include <array>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include "data/CatalogueTables.h"
#include "data/CatalogueWriter.h"
#include "platform/Error.h"
#include "platform/Settings.h"
#include "tools/CatalogueBuilder.h"
#include "tools/CatalogueSheets.h"
#include "tools/DemoDocuments.h"
#include "tools/EmptyCatalogue.h"

namespace vitrana {

namespace {

// Every Names table must list its texts in the order of demoLanguages(). A text too many does not
// compile, but a missing one leaves a null pointer at the end, which becomes an empty name and
// passes the width check.
constexpr int kDemoLanguages = 6;
using Names = std::array<const char *, kDemoLanguages>;

// A name that does not fit its column would be cut by the database, so the
// builder checks its own texts against the catalogue's widths.
const int kGroupNameWidth = catalogue::groupFamily().nameWidth;
const int kSectorNameWidth = catalogue::sectorFamily().nameWidth;
// Limits the finished product name, which is series, model number and noun together, and not only
// the noun.
constexpr int kProductNameWidth = catalogue::kProductNameWidth;

struct DemoLanguage
{
    // Names the language's folder under Pictures and is also passed to the PDF writer.
    const char *code;
    LanguageRow row;
};

QList<DemoLanguage> demoLanguages()
{
    // All parameters have the same type, so two texts given in the wrong order still compile;
    // follow the order of the parameter list when adding a row.
    const auto row = [](const char *name, const char *code, const char *sector, const char *group,
                        const char *product, const char *search, const char *home, const char *back,
                        const char *save, const char *view, const char *print) {
        LanguageRow r;
        r.language = QString::fromUtf8(name);
        // The row keeps a backslash path such as Pictures\TR. buildDemoCatalogue swaps the
        // separator when it needs the folder on disk.
        r.pictureFolder = QStringLiteral("Pictures\\") + QLatin1String(code);
        r.sector = QString::fromUtf8(sector);
        r.group = QString::fromUtf8(group);
        r.product = QString::fromUtf8(product);
        r.productSearch = QString::fromUtf8(search);
        r.homePage = QString::fromUtf8(home);
        r.back = QString::fromUtf8(back);
        r.save = QString::fromUtf8(save);
        r.view = QString::fromUtf8(view);
        r.print = QString::fromUtf8(print);
        return DemoLanguage{code, r};
    };
    // Italiano is the sixth row: it is there to show that the home page
    // offers only the first five.
    return {
        row("Türkçe", "TR", "Sektörler", "Ürün Grupları", "Ürünler", "Ürün Arama", "Ana Sayfa", "Geri", "Kaydet",
            "Görüntüle", "Yazdır"),
        row("English", "EN", "Sectors", "Product Groups", "Products", "Product Search", "Home", "Back", "Save",
            "View", "Print"),
        row("Français", "FR", "Secteurs", "Groupes de produits", "Produits", "Recherche produit", "Accueil",
            "Retour", "Enregistrer", "Afficher", "Imprimer"),
        row("Español", "ES", "Sectores", "Grupos de productos", "Productos", "Buscar productos", "Inicio", "Atrás",
            "Guardar", "Ver", "Imprimir"),
        row("Deutsch", "DE", "Branchen", "Produktgruppen", "Produkte", "Produktsuche", "Startseite", "Zurück",
            "Speichern", "Ansicht", "Drucken"),
        row("Italiano", "IT", "Settori", "Gruppi di prodotti", "Prodotti", "Cerca prodotti", "Home", "Indietro",
            "Salva", "Visualizza", "Stampa"),
    };
}

// A product group: its plural name for the group list and the singular
// noun its products are named with.
struct DemoGroup
{
    const char *code;
    Names names;
    // Also the last part of each product name, so it must leave room for the series and the model
    // number.
    Names noun;
};

// Products refer to these entries by position, so adding, removing or moving one changes the
// groups and names of the products. planFor divides by the size less one and therefore needs at
// least two entries.
const std::array<DemoGroup, 12> kGroups{{
    {"KV-CER",
     {"Seramik Karolar", "Ceramic Tiles", "Carreaux céramiques", "Baldosas cerámicas", "Keramikfliesen",
      "Piastrelle in ceramica"},
     {"Seramik Karo", "Ceramic Tile", "Carreau céramique", "Baldosa cerámica", "Keramikfliese",
      "Piastrella in ceramica"}},
    {"KV-BAT",
     {"Banyo Armatürleri", "Bathroom Fittings", "Robinetterie de salle de bain", "Grifería de baño",
      "Badarmaturen", "Rubinetteria bagno"},
     {"Lavabo Bataryası", "Basin Mixer", "Mitigeur de lavabo", "Grifo de lavabo", "Waschtischarmatur",
      "Miscelatore lavabo"}},
    {"KV-KIT",
     {"Mutfak Sistemleri", "Kitchen Systems", "Systèmes de cuisine", "Sistemas de cocina", "Küchensysteme",
      "Sistemi cucina"},
     {"Mutfak Dolabı", "Kitchen Cabinet", "Meuble de cuisine", "Mueble de cocina", "Küchenschrank",
      "Mobile da cucina"}},
    {"KV-LIG",
     {"Aydınlatma", "Lighting", "Éclairage", "Iluminación", "Beleuchtung", "Illuminazione"},
     {"Sarkıt Aydınlatma", "Pendant Light", "Suspension", "Lámpara colgante", "Pendelleuchte",
      "Lampada a sospensione"}},
    {"KV-DOR",
     {"Kapılar", "Doors", "Portes", "Puertas", "Türen", "Porte"},
     {"İç Kapı", "Interior Door", "Porte intérieure", "Puerta interior", "Innentür", "Porta interna"}},
    {"KV-FLR",
     {"Zemin Kaplamaları", "Flooring", "Revêtements de sol", "Pavimentos", "Bodenbeläge", "Pavimenti"},
     {"Laminat Parke", "Laminate Flooring", "Parquet stratifié", "Suelo laminado", "Laminatboden",
      "Pavimento in laminato"}},
    {"KV-FAC",
     {"Cephe Panelleri", "Facade Panels", "Panneaux de façade", "Paneles de fachada", "Fassadenplatten",
      "Pannelli per facciate"},
     {"Kompozit Cephe Paneli", "Composite Facade Panel", "Panneau de façade composite",
      "Panel de fachada compuesto", "Verbund-Fassadenplatte", "Pannello composito per facciate"}},
    {"KV-SAN",
     {"Vitrifiye", "Sanitary Ware", "Appareils sanitaires", "Aparatos sanitarios", "Sanitärkeramik", "Sanitari"},
     {"Asma Klozet", "Wall-Hung WC", "WC suspendu", "Inodoro suspendido", "Wand-WC", "WC sospeso"}},
    {"KV-WIN",
     {"Pencere Sistemleri", "Window Systems", "Systèmes de fenêtres", "Sistemas de ventanas", "Fenstersysteme",
      "Sistemi per finestre"},
     {"PVC Pencere", "PVC Window", "Fenêtre PVC", "Ventana de PVC", "Kunststofffenster", "Finestra in PVC"}},
    {"KV-WAL",
     {"Duvar Kaplamaları", "Wall Coverings", "Revêtements muraux", "Revestimientos de pared", "Wandverkleidungen",
      "Rivestimenti murali"},
     {"Duvar Paneli", "Wall Panel", "Panneau mural", "Panel de pared", "Wandpaneel", "Pannello murale"}},
    {"KV-INS",
     {"Yalıtım Malzemeleri", "Insulation", "Isolation", "Aislamiento", "Dämmstoffe", "Isolamento"},
     {"Taş Yünü Levha", "Stone Wool Board", "Panneau de laine de roche", "Panel de lana de roca",
      "Steinwolleplatte", "Pannello in lana di roccia"}},
    {"KV-OUT",
     {"Dış Mekân Mobilyaları", "Outdoor Furniture", "Mobilier d'extérieur", "Mobiliario exterior", "Gartenmöbel",
      "Arredo esterno"},
     {"Bahçe Koltuğu", "Garden Armchair", "Fauteuil de jardin", "Sillón de jardín", "Gartensessel",
      "Poltrona da giardino"}},
}};

// This table and the next are checked for width only when the catalogue is large enough to get the
// benchmark groups; a small demo does not reveal a name that is too long.
const Names kAllProductsNames{"Tüm Ürün Yelpazesi", "Complete Range", "Gamme complète", "Gama completa",
                              "Gesamtsortiment", "Gamma completa"};
const Names kThousandNames{"Seçkin Ürünler", "Selected Products", "Sélection de produits",
                           "Selección de productos", "Produktauswahl", "Prodotti selezionati"};

struct DemoSector
{
    const char *code;
    Names names;
};

// The last sector is left without products: its list must show empty.
const std::array<DemoSector, 8> kSectors{{
    {"SEC-HOT", {"Oteller", "Hotels", "Hôtels", "Hoteles", "Hotels", "Alberghi"}},
    {"SEC-HOS", {"Hastaneler", "Hospitals", "Hôpitaux", "Hospitales", "Krankenhäuser", "Ospedali"}},
    {"SEC-RES", {"Konut Projeleri", "Residential", "Résidentiel", "Residencial", "Wohnungsbau", "Residenziale"}},
    {"SEC-OFF", {"Ofisler", "Offices", "Bureaux", "Oficinas", "Büros", "Uffici"}},
    {"SEC-RET", {"Mağazalar", "Retail", "Commerce de détail", "Comercio minorista", "Einzelhandel", "Negozi"}},
    {"SEC-EDU", {"Eğitim", "Education", "Éducation", "Educación", "Bildung", "Istruzione"}},
    {"SEC-IND", {"Sanayi", "Industry", "Industrie", "Industria", "Industrie", "Industria"}},
    {"SEC-MAR", {"Denizcilik", "Marine", "Marine", "Náutica", "Schiffbau", "Nautica"}},
}};
// Product links use sector indexes 0 to 6, so SEC-MAR at index 7 is never reached. Change this
// number together with kSectors, or more sectors than the last stay empty.
constexpr int kSectorsWithProducts = 7;

// Read as Latin-1 in productName, unlike the UTF-8 tables above, so keep these names to plain
// ASCII letters.
const std::array<const char *, 24> kSeries{"Aria",  "Lumen", "Nova",   "Terra", "Vega",  "Orion",
                                           "Sole",  "Marmara", "Ege",  "Efes",  "Likya", "Truva",
                                           "Karya", "Pera",  "Galata", "Moda",  "Defne", "Lale",
                                           "Mira",  "Selin", "Asya",   "Deniz", "Bora",  "Yakamoz"};

// Converts one table row and keeps its language order. Length is counted in UTF-16 units after
// decoding, so an accented letter such as é counts once and not as its two UTF-8 bytes. A name of
// exactly the given width passes.
QStringList namesOf(const Names &names, int width, const char *what)
{
    QStringList list;
    for (const char *name : names) {
        const QString text = QString::fromUtf8(name);
        if (text.size() > width)
            throw Error(QStringLiteral("The demo %1 name \"%2\" is longer than %3 characters")
                            .arg(QLatin1String(what), text)
                            .arg(width));
        list << text;
    }
    return list;
}

// The product's place in the demo: which groups and sectors it belongs to
// and which of its texts are left out on purpose. Everything follows from
// its index, so a catalogue can be made again identically.
struct ProductPlan
{
    int index = 0; // 0-based
    QString code;
    std::array<int, 2> groups{-1, -1};  // indexes into kGroups; -1 none
    std::array<int, 3> sectors{-1, -1, -1};
    bool linkedTwice = false;           // to its first group
    // Slots count from 1 so that 0 can mean none; the language loops therefore compare them with
    // the language index plus one.
    int emptyNameSlot = 0;              // 1-based; 0 none
    int emptyDocumentSlot = 0;
    bool onlyFirstPicture = false;
    int pages = 2;
};

ProductPlan planFor(int index)
{
    ProductPlan plan;
    plan.index = index;
    // The first product is KV-1001 and the sixtieth KV-1060. The code is what tells products
    // apart, as names can repeat in a large catalogue.
    plan.code = QStringLiteral("KV-%1").arg(1001 + index);
    const int groupCount = int(kGroups.size());
    plan.groups[0] = index % groupCount;
    // The step to the second group runs from 1 to 11 and so never lands on the first group again.
    // Product 13 has first group 1 and step 2, giving group 3; product 22 has first group 10 and
    // step 2, which wraps to group 0.
    if (index % 3 == 1)
        plan.groups[1] = (plan.groups[0] + 1 + (index / groupCount) % (groupCount - 1)) % groupCount;
    plan.sectors[0] = index % kSectorsWithProducts;
    // Steps of 3 and 5 within seven sectors keep the three links different. Product 10 starts at
    // sector 3, adds 6 because it is even, and adds 1 because it is a multiple of five.
    if (index % 2 == 0)
        plan.sectors[1] = (plan.sectors[0] + 3) % kSectorsWithProducts;
    if (index % 5 == 0)
        plan.sectors[2] = (plan.sectors[0] + 5) % kSectorsWithProducts;
    plan.linkedTwice = index % 17 == 4;
    // Hits products 6, 29, 52 and so on, moving one language further each time: slot 1, then 2,
    // then 3. The remainder by five keeps the slot at 1 to 5, so the sixth language never loses a
    // name.
    if (index % 23 == 6)
        plan.emptyNameSlot = 1 + (index / 23) % 5;
    // The extra one starts this series at slot 2: product 3 loses its document in the second
    // language, product 32 in the third, and product 119 wraps to the first.
    if (index % 29 == 3)
        plan.emptyDocumentSlot = 1 + (index / 29 + 1) % 5;
    plan.onlyFirstPicture = index % 19 == 5;
    // Gives 2, 3 or 4 pages in turn; onlyFirstPicture overrides this when the PDF is planned.
    plan.pages = 2 + index % 3;
    return plan;
}

// Joins series, model and the noun of the first group; language is a 0-based index here. Product
// 59 in English is series 11, model 39 and group 11: Truva 39 Garden Armchair.
QString productName(const ProductPlan &plan, int language)
{
    const char *series = kSeries[size_t(plan.index % int(kSeries.size()))];
    // The model stays between 10 and 999: the tens grow after each full round of the series and
    // the last digit follows the index. The whole pattern returns after 11880 products, so product
    // 11880 has the same name as product 0.
    const int model = 10 * (1 + (plan.index / int(kSeries.size())) % 99) + plan.index % 10;
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(series))
        .arg(model)
        .arg(QString::fromUtf8(kGroups[size_t(plan.groups[0])].noun[size_t(language)]));
}

} // namespace

QStringList demoLanguageCodes()
{
    QStringList codes;
    for (const DemoLanguage &language : demoLanguages())
        codes << QLatin1String(language.code);
    return codes;
}

DemoSummary buildDemoCatalogue(const QString &folderName, const DemoOptions &options)
{
    if (options.products < 1)
        throw Error(QStringLiteral("The demo catalogue needs at least one product"));
    const QString folder = QDir(folderName).absolutePath();
    const QString databasePath = folder + QLatin1Char('/') + QLatin1String(Settings::kDatabaseFile);
    // Must come before the folder is touched, so that a refused build leaves the existing
    // catalogue as it was.
    refuseExistingCatalogue(databasePath);
    // An empty folder is taken over; anything else the build keeps aside.
    QDir().rmdir(folder);

    // Declared at function level because its destructor deletes the folder, and the sources must
    // last until the builder has finished. A source folder chosen by the caller is kept.
    QTemporaryDir temporarySources;
    QString sources = options.sourceFolder;
    if (sources.isEmpty()) {
        if (!temporarySources.isValid())
            throw Error(QStringLiteral("A temporary folder for the demo sources cannot be made"));
        sources = temporarySources.path();
    }
    if (!QDir().mkpath(sources))
        throw Error(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(sources)));
    // The closing slash matters: later paths are made by appending names directly to this string.
    sources = QDir(sources).absolutePath() + QLatin1Char('/');

    const QList<DemoLanguage> languages = demoLanguages();
    CatalogueContent content;
    for (const DemoLanguage &language : languages)
        content.languages << language.row;
    for (const DemoSector &sector : kSectors)
        content.sectors << CategoryEntry{QLatin1String(sector.code), namesOf(sector.names, kSectorNameWidth, "sector")};
    for (const DemoGroup &group : kGroups) {
        // Called only for its exception; the list is dropped. It finds an overlong noun early,
        // while the complete name is measured again for each product below.
        namesOf(group.noun, kProductNameWidth, "product");
        content.groups << CategoryEntry{QLatin1String(group.code), namesOf(group.names, kGroupNameWidth, "group")};
    }
    // One flag governs both the two group entries and the product links to them, so no product
    // names a group that was not added. With 1500 products the first group holds all of them and
    // the second the first 1000.
    const bool benchmarkGroups = options.products >= kThousandGroupSize;
    if (benchmarkGroups) {
        content.groups << CategoryEntry{QLatin1String(kAllProductsGroupCode),
                                        namesOf(kAllProductsNames, kGroupNameWidth, "group")};
        content.groups << CategoryEntry{QLatin1String(kThousandGroupCode),
                                        namesOf(kThousandNames, kGroupNameWidth, "group")};
    }

    // Drawing is put off until the product loop is through, so a name that is too long stops the
    // build before any sheet or PDF is written.
    QList<std::function<void()>> documentJobs;
    content.products.reserve(options.products);
    for (int index = 0; index < options.products; ++index) {
        const ProductPlan plan = planFor(index);
        ProductEntry product;
        product.code = plan.code;
        const QString document = plan.code + QStringLiteral(".pdf");
        for (int language = 0; language < kDemoLanguages; ++language) {
            const int slot = language + 1;
            // A left-out name is still added as an empty entry; skipping it would shift the later
            // names to the wrong language.
            const QString name = plan.emptyNameSlot == slot ? QStringLiteral("") : productName(plan, language);
            if (name.size() > kProductNameWidth)
                throw Error(QStringLiteral("The demo product name \"%1\" is too long").arg(name));
            product.names << name;
            // The file name is the same in every language, since each language has its own folder.
            // Products beyond documentedProducts name a document too, although no PDF is written
            // for them.
            product.documents << (plan.emptyDocumentSlot == slot ? QStringLiteral("") : document);
        }
        for (int group : plan.groups) {
            if (group >= 0)
                product.groups << QLatin1String(kGroups[size_t(group)].code);
        }
        // Repeats a link on purpose. Product 4 gets KV-DOR, KV-FLR and then KV-DOR again, so this
        // list must not be freed of duplicates.
        if (plan.linkedTwice)
            product.groups << QLatin1String(kGroups[size_t(plan.groups[0])].code);
        for (int sector : plan.sectors) {
            if (sector >= 0)
                product.sectors << QLatin1String(kSectors[size_t(sector)].code);
        }
        if (benchmarkGroups) {
            product.groups << QLatin1String(kAllProductsGroupCode);
            if (index < kThousandGroupSize)
                product.groups << QLatin1String(kThousandGroupCode);
        }

        // Plans one PDF per product and language. The default 60 products give 360 less the two
        // left-out documents, so 358 jobs.
        if (index < options.documentedProducts) {
            for (int language = 0; language < kDemoLanguages; ++language) {
                if (plan.emptyDocumentSlot == language + 1)
                    continue;
                DemoProduct page;
                page.index = index + 1;
                page.code = plan.code;
                // Can be empty: a product without a name in this language still gets its PDF.
                page.name = product.names.at(language);
                page.groupName = QString::fromUtf8(kGroups[size_t(plan.groups[0])].names[size_t(language)]);
                page.languageName = languages.at(language).row.language;
                // Must match the row's folder, so Pictures\TR becomes Pictures/TR below the source
                // folder.
                const QString pdfFolder =
                    sources + QString(languages.at(language).row.pictureFolder).replace(QLatin1Char('\\'), QLatin1Char('/'));
                const QString code = QLatin1String(languages.at(language).code);
                // A one-page document gets only the first picture: that is
                // how the demo shows a product with one picture.
                const int pages = plan.onlyFirstPicture ? 1 : plan.pages;
                const QString base = plan.code;
                // Captures by value, because the job runs after these loop variables are gone.
                documentJobs << [=] { writeProductPdf(pdfFolder, base, page, code, pages); };
            }
        }
        content.products << product;
    }

    // The sheets, the PDFs and NoImage.jpg must all be in place before the builder starts reading
    // the source folder.
    writeCatalogueSheets(content, sources);
    writeDocuments(documentJobs);
    writeNoImage(sources + QStringLiteral("NoImage.jpg"));

    const BuildReport report = CatalogueBuilder(options.progress).build(sources, folder);
    DemoSummary summary;
    summary.databasePath = databasePath;
    summary.languages = report.languages;
    summary.sectors = report.sectors;
    summary.groups = report.groups;
    summary.products = report.products;
    summary.documents = report.documents;
    summary.renderedDocuments = report.rendered;
    summary.warnings = report.warnings;
    // The lookup yields the default value when the code is absent, which is the case below
    // kThousandGroupSize products.
    summary.allProductsGroupId = report.keys.groups.value(QLatin1String(kAllProductsGroupCode));
    summary.thousandProductsGroupId = report.keys.groups.value(QLatin1String(kThousandGroupCode));
    return summary;
}

} // namespace vitrana
