/*
 * Holds the wording of the demo pages in six languages and hands out one complete set for a
 * language code. The sets sit in a constant table that is built on first use and then shared by
 * later calls; demoTexts normalises the code, searches the table and falls back to its last entry.
 * Callers receive a copy, so nothing they do reaches the table. Lists inside a set are read by
 * position, with indices that partly come from productFacts, so their order has to be the same in
 * each language.
 */
#include "tools/DemoTexts.h"

#include <algorithm>
#include <array>

namespace vitrana {

namespace {

// Ties a language code to its full set of texts. It has to remain a plain aggregate, because the
// table fills it with nested braces: first the code, then the texts by field name. Those named
// initialisers must follow the order in which DemoTexts declares its fields, or the table does not
// compile. A field that is left out does compile and takes its default value, so after adding a
// field to DemoTexts, go through all six entries by hand; the compiler need not point out a
// forgotten translation.
struct LanguageTexts
{
    // Must be written in upper case, since demoTexts upper-cases the requested code and then
    // compares exactly; an entry stored as "de" could not be found. It is read as Latin-1, which
    // plain ASCII letters satisfy. The pointer refers to a string literal, which lives as long as
    // the program, so there is nothing to free.
    const char *code;
    // Positions carry meaning here. productFacts gives a faucet material 2, which is
    // "Chrome-plated brass" in the English list and "Verchromtes Messing" in the German one;
    // colour 3 is "Sage green", in step with the fourth entry of finishColour(). Finishes are
    // drawn from 0 to 3, so four names are needed, and colours from 0 to 5, so six. Swapping two
    // names in one language would make that language's table disagree with the drawing, with no
    // error to show for it.
    DemoTexts texts;
};

// English last: it is the fallback for a folder code nobody wrote texts for.
const std::array<LanguageTexts, 6> &languageTexts()
{
    // The local static is initialised once, on the first call, and the language guarantees this
    // even when several document jobs arrive together; the others wait until it is complete. The
    // size appears both here and in the return type, and both must change when a language is
    // added. Too many entries for the size do not compile, but too few do: the rest are filled
    // with empty entries at the end, and back() in demoTexts would then return a blank set in
    // place of English. New languages therefore go before the last entry, with the size raised to
    // match.
    static const std::array<LanguageTexts, 6> table = {{
        {"TR",
         {
             .languageName = QStringLiteral("Türkçe"),
             .pageHeadings = {QStringLiteral("Ürün bilgi föyü"), QStringLiteral("Teknik veriler"), QStringLiteral("Ölçüler")},
             .descriptionHeading = QStringLiteral("Açıklama"),
             .careHeading = QStringLiteral("Montaj ve bakım"),
             .sentences = {
                 QStringLiteral("Yüksek kaliteli malzemeden üretilen bu ürün, konut ve ticari mekânlarda uzun yıllar kullanım için tasarlanmıştır."),
                 QStringLiteral("Sırlı yüzey lekeye, çizilmeye ve ev tipi temizlik maddelerine karşı dayanıklıdır; görünümünü yıllarca korur."),
                 QStringLiteral("Tüm ölçüler, montajda tam uyum sağlamak için paketlemeden önce fabrikamızda kontrol edilir."),
                 QStringLiteral("Yoğun günlük kullanıma sahip banyolar, mutfaklar, otel lobileri ve showroomlar için uygundur."),
                 QStringLiteral("Yumuşak bir bez ve hafif sabunlu suyla temizleyiniz; aşındırıcı toz veya asit içeren temizleyiciler kullanmayınız."),
                 QStringLiteral("Montaj, yerel yapı yönetmeliklerine uygun olarak yetkili bir uygulayıcı tarafından yapılmalıdır."),
                 QStringLiteral("Ürün ilgili Avrupa standartlarına uygundur ve beş yıl garantiyle sunulur."),
                 QStringLiteral("Aynı renkte tamamlayıcı aksesuar ve profiller Korvel bayinizden temin edilebilir."),
             },
             .tableLabels = {QStringLiteral("Ürün kodu"), QStringLiteral("Ürün grubu"), QStringLiteral("Malzeme"),
                              QStringLiteral("Ölçüler (G × Y × D)"), QStringLiteral("Ağırlık"), QStringLiteral("Yüzey"),
                              QStringLiteral("Renk"), QStringLiteral("Standart")},
             .materials = {QStringLiteral("Vitrifiye seramik"), QStringLiteral("Sırlı porselen karo"),
                            QStringLiteral("Krom kaplama pirinç"), QStringLiteral("HPL kompakt panel")},
             .finishes = {QStringLiteral("Parlak"), QStringLiteral("Mat"), QStringLiteral("Saten"), QStringLiteral("Dokulu")},
             .colours = {QStringLiteral("Beyaz"), QStringLiteral("Antrasit"), QStringLiteral("Kum beji"),
                          QStringLiteral("Adaçayı yeşili"), QStringLiteral("Kiremit"), QStringLiteral("Çelik mavisi")},
             .frontView = QStringLiteral("Önden görünüş"),
             .sideView = QStringLiteral("Yandan görünüş"),
             .topView = QStringLiteral("Üstten görünüş"),
             .scale = QStringLiteral("Ölçek"),
             .dimensionsNote = QStringLiteral("Tüm ölçüler milimetre cinsindendir."),
             .page = QStringLiteral("Sayfa"),
         }},
        {"FR",
         {
             .languageName = QStringLiteral("Français"),
             .pageHeadings = {QStringLiteral("Fiche produit"), QStringLiteral("Caractéristiques techniques"),
                               QStringLiteral("Dimensions")},
             .descriptionHeading = QStringLiteral("Description"),
             .careHeading = QStringLiteral("Pose et entretien"),
             .sentences = {
                 QStringLiteral("Fabriqué à partir de matériaux de haute qualité, ce produit est conçu pour une longue durée de vie dans les espaces résidentiels et commerciaux."),
                 QStringLiteral("La surface émaillée résiste aux taches, aux rayures et aux produits d’entretien ménagers et garde son aspect pendant des années."),
                 QStringLiteral("Toutes les dimensions sont contrôlées dans notre usine avant l’emballage afin de garantir un ajustement parfait lors de la pose."),
                 QStringLiteral("Il convient aux salles de bains, aux cuisines, aux halls d’hôtel et aux salles d’exposition très fréquentées."),
                 QStringLiteral("Nettoyer avec un chiffon doux et de l’eau légèrement savonneuse, sans poudres abrasives ni produits acides."),
                 QStringLiteral("La pose doit être effectuée par un installateur qualifié, conformément à la réglementation locale de la construction."),
                 QStringLiteral("Le produit est conforme aux normes européennes en vigueur et bénéficie d’une garantie de cinq ans."),
                 QStringLiteral("Des accessoires et des profilés assortis de la même couleur sont disponibles chez votre revendeur Korvel."),
             },
             .tableLabels = {QStringLiteral("Référence"), QStringLiteral("Gamme"), QStringLiteral("Matériau"),
                              QStringLiteral("Dimensions (L × H × P)"), QStringLiteral("Poids"), QStringLiteral("Finition"),
                              QStringLiteral("Couleur"), QStringLiteral("Norme")},
             .materials = {QStringLiteral("Porcelaine vitrifiée"), QStringLiteral("Grès cérame émaillé"),
                            QStringLiteral("Laiton chromé"), QStringLiteral("Panneau compact HPL")},
             .finishes = {QStringLiteral("Brillant"), QStringLiteral("Mat"), QStringLiteral("Satiné"), QStringLiteral("Structuré")},
             .colours = {QStringLiteral("Blanc"), QStringLiteral("Anthracite"), QStringLiteral("Beige sable"),
                          QStringLiteral("Vert sauge"), QStringLiteral("Terre cuite"), QStringLiteral("Bleu acier")},
             .frontView = QStringLiteral("Vue de face"),
             .sideView = QStringLiteral("Vue de côté"),
             .topView = QStringLiteral("Vue de dessus"),
             .scale = QStringLiteral("Échelle"),
             .dimensionsNote = QStringLiteral("Toutes les cotes sont en millimètres."),
             .page = QStringLiteral("Page"),
         }},
        {"ES",
         {
             .languageName = QStringLiteral("Español"),
             .pageHeadings = {QStringLiteral("Ficha de producto"), QStringLiteral("Datos técnicos"), QStringLiteral("Dimensiones")},
             .descriptionHeading = QStringLiteral("Descripción"),
             .careHeading = QStringLiteral("Instalación y mantenimiento"),
             .sentences = {
                 QStringLiteral("Fabricado con materiales de primera calidad, este producto está diseñado para una larga vida útil en espacios residenciales y comerciales."),
                 QStringLiteral("La superficie esmaltada resiste las manchas, los arañazos y los productos de limpieza domésticos, por lo que conserva su aspecto durante años."),
                 QStringLiteral("Todas las dimensiones se comprueban en nuestra fábrica antes del embalaje para garantizar un ajuste exacto durante la instalación."),
                 QStringLiteral("Es adecuado para baños, cocinas, vestíbulos de hotel y salas de exposición con un uso diario intensivo."),
                 QStringLiteral("Limpiar con un paño suave y agua con un poco de jabón; no utilizar polvos abrasivos ni limpiadores ácidos."),
                 QStringLiteral("La instalación debe realizarla un instalador cualificado de acuerdo con la normativa de construcción local."),
                 QStringLiteral("El producto cumple las normas europeas aplicables y se suministra con una garantía de cinco años."),
                 QStringLiteral("Los accesorios y perfiles a juego en el mismo color están disponibles en su distribuidor Korvel."),
             },
             .tableLabels = {QStringLiteral("Código"), QStringLiteral("Grupo de productos"), QStringLiteral("Material"),
                              QStringLiteral("Medidas (An × Al × Pr)"), QStringLiteral("Peso"), QStringLiteral("Acabado"),
                              QStringLiteral("Color"), QStringLiteral("Norma")},
             .materials = {QStringLiteral("Porcelana vitrificada"), QStringLiteral("Gres porcelánico esmaltado"),
                            QStringLiteral("Latón cromado"), QStringLiteral("Panel compacto HPL")},
             .finishes = {QStringLiteral("Brillo"), QStringLiteral("Mate"), QStringLiteral("Satinado"), QStringLiteral("Texturizado")},
             .colours = {QStringLiteral("Blanco"), QStringLiteral("Antracita"), QStringLiteral("Beige arena"),
                          QStringLiteral("Verde salvia"), QStringLiteral("Terracota"), QStringLiteral("Azul acero")},
             .frontView = QStringLiteral("Vista frontal"),
             .sideView = QStringLiteral("Vista lateral"),
             .topView = QStringLiteral("Vista superior"),
             .scale = QStringLiteral("Escala"),
             .dimensionsNote = QStringLiteral("Todas las medidas en milímetros."),
             .page = QStringLiteral("Página"),
         }},
        {"DE",
         {
             .languageName = QStringLiteral("Deutsch"),
             .pageHeadings = {QStringLiteral("Produktdatenblatt"), QStringLiteral("Technische Daten"), QStringLiteral("Abmessungen")},
             .descriptionHeading = QStringLiteral("Beschreibung"),
             .careHeading = QStringLiteral("Montage und Pflege"),
             .sentences = {
                 QStringLiteral("Dieses Produkt wird aus hochwertigen Materialien gefertigt und ist für eine lange Lebensdauer im Wohn- und Objektbereich ausgelegt."),
                 QStringLiteral("Die glasierte Oberfläche ist unempfindlich gegen Flecken, Kratzer und haushaltsübliche Reinigungsmittel und behält ihr Aussehen über viele Jahre."),
                 QStringLiteral("Alle Maße werden vor dem Verpacken in unserem Werk geprüft, damit bei der Montage eine genaue Passform gewährleistet ist."),
                 QStringLiteral("Geeignet für Bäder, Küchen, Hotelfoyers und Ausstellungsräume mit starker täglicher Nutzung."),
                 QStringLiteral("Mit einem weichen Tuch und milder Seifenlauge reinigen; keine Scheuermittel oder säurehaltigen Reiniger verwenden."),
                 QStringLiteral("Die Montage muss von einem Fachbetrieb gemäß den örtlichen Bauvorschriften durchgeführt werden."),
                 QStringLiteral("Das Produkt entspricht den einschlägigen europäischen Normen und wird mit fünf Jahren Garantie geliefert."),
                 QStringLiteral("Passendes Zubehör und Profile in derselben Farbe erhalten Sie bei Ihrem Korvel-Händler."),
             },
             .tableLabels = {QStringLiteral("Artikelnummer"), QStringLiteral("Produktgruppe"), QStringLiteral("Werkstoff"),
                              QStringLiteral("Maße (B × H × T)"), QStringLiteral("Gewicht"), QStringLiteral("Oberfläche"),
                              QStringLiteral("Farbe"), QStringLiteral("Norm")},
             .materials = {QStringLiteral("Sanitärporzellan"), QStringLiteral("Glasiertes Feinsteinzeug"),
                            QStringLiteral("Verchromtes Messing"), QStringLiteral("HPL-Kompaktplatte")},
             .finishes = {QStringLiteral("Glänzend"), QStringLiteral("Matt"), QStringLiteral("Seidenmatt"), QStringLiteral("Strukturiert")},
             .colours = {QStringLiteral("Weiß"), QStringLiteral("Anthrazit"), QStringLiteral("Sandbeige"),
                          QStringLiteral("Salbeigrün"), QStringLiteral("Terrakotta"), QStringLiteral("Stahlblau")},
             .frontView = QStringLiteral("Vorderansicht"),
             .sideView = QStringLiteral("Seitenansicht"),
             .topView = QStringLiteral("Draufsicht"),
             .scale = QStringLiteral("Maßstab"),
             .dimensionsNote = QStringLiteral("Alle Maße in Millimetern."),
             .page = QStringLiteral("Seite"),
         }},
        {"IT",
         {
             .languageName = QStringLiteral("Italiano"),
             .pageHeadings = {QStringLiteral("Scheda prodotto"), QStringLiteral("Dati tecnici"), QStringLiteral("Dimensioni")},
             .descriptionHeading = QStringLiteral("Descrizione"),
             .careHeading = QStringLiteral("Installazione e manutenzione"),
             .sentences = {
                 QStringLiteral("Realizzato con materiali di alta qualità, questo prodotto è progettato per una lunga durata in ambienti residenziali e commerciali."),
                 QStringLiteral("La superficie smaltata resiste a macchie, graffi e detergenti domestici e mantiene il suo aspetto per molti anni."),
                 QStringLiteral("Tutte le dimensioni vengono controllate nel nostro stabilimento prima dell’imballaggio per garantire un montaggio preciso."),
                 QStringLiteral("Adatto a bagni, cucine, hall di alberghi e showroom con un uso quotidiano intenso."),
                 QStringLiteral("Pulire con un panno morbido e acqua leggermente saponata; non usare polveri abrasive né detergenti acidi."),
                 QStringLiteral("L’installazione deve essere eseguita da un installatore qualificato secondo le normative edilizie locali."),
                 QStringLiteral("Il prodotto è conforme alle norme europee vigenti ed è fornito con una garanzia di cinque anni."),
                 QStringLiteral("Accessori e profili coordinati nello stesso colore sono disponibili presso il vostro rivenditore Korvel."),
             },
             .tableLabels = {QStringLiteral("Codice"), QStringLiteral("Gruppo prodotti"), QStringLiteral("Materiale"),
                              QStringLiteral("Dimensioni (L × A × P)"), QStringLiteral("Peso"), QStringLiteral("Finitura"),
                              QStringLiteral("Colore"), QStringLiteral("Norma")},
             .materials = {QStringLiteral("Ceramica sanitaria"), QStringLiteral("Gres porcellanato smaltato"),
                            QStringLiteral("Ottone cromato"), QStringLiteral("Pannello compatto HPL")},
             .finishes = {QStringLiteral("Lucido"), QStringLiteral("Opaco"), QStringLiteral("Satinato"), QStringLiteral("Strutturato")},
             .colours = {QStringLiteral("Bianco"), QStringLiteral("Antracite"), QStringLiteral("Beige sabbia"),
                          QStringLiteral("Verde salvia"), QStringLiteral("Terracotta"), QStringLiteral("Blu acciaio")},
             .frontView = QStringLiteral("Vista frontale"),
             .sideView = QStringLiteral("Vista laterale"),
             .topView = QStringLiteral("Vista dall’alto"),
             .scale = QStringLiteral("Scala"),
             .dimensionsNote = QStringLiteral("Tutte le quote sono in millimetri."),
             .page = QStringLiteral("Pagina"),
         }},
        {"EN",
         {
             .languageName = QStringLiteral("English"),
             .pageHeadings = {QStringLiteral("Product sheet"), QStringLiteral("Technical data"), QStringLiteral("Dimensions")},
             .descriptionHeading = QStringLiteral("Description"),
             .careHeading = QStringLiteral("Installation and care"),
             .sentences = {
                 QStringLiteral("Manufactured from high-grade materials, this product is designed for a long service life in both residential and commercial spaces."),
                 QStringLiteral("The glazed surface resists stains, scratches and household cleaning agents, so it keeps its appearance for years."),
                 QStringLiteral("All dimensions are checked in our factory before packing to guarantee an exact fit during installation."),
                 QStringLiteral("Suitable for bathrooms, kitchens, hotel lobbies and showrooms with heavy daily use."),
                 QStringLiteral("Clean with a soft cloth and mild soapy water; do not use abrasive powders or acid-based cleaners."),
                 QStringLiteral("Installation should be carried out by a qualified installer in accordance with local building regulations."),
                 QStringLiteral("The product complies with the relevant European standards and comes with a five-year warranty."),
                 QStringLiteral("Matching accessories and trims in the same colour are available from your Korvel dealer."),
             },
             .tableLabels = {QStringLiteral("Product code"), QStringLiteral("Product group"), QStringLiteral("Material"),
                              QStringLiteral("Dimensions (W × H × D)"), QStringLiteral("Weight"), QStringLiteral("Surface finish"),
                              QStringLiteral("Colour"), QStringLiteral("Standard")},
             .materials = {QStringLiteral("Vitreous china"), QStringLiteral("Glazed porcelain stoneware"),
                            QStringLiteral("Chrome-plated brass"), QStringLiteral("HPL compact panel")},
             .finishes = {QStringLiteral("Gloss"), QStringLiteral("Matt"), QStringLiteral("Satin"), QStringLiteral("Structured")},
             .colours = {QStringLiteral("White"), QStringLiteral("Anthracite"), QStringLiteral("Sand beige"),
                          QStringLiteral("Sage green"), QStringLiteral("Terracotta"), QStringLiteral("Steel blue")},
             .frontView = QStringLiteral("Front view"),
             .sideView = QStringLiteral("Side view"),
             .topView = QStringLiteral("Top view"),
             .scale = QStringLiteral("Scale"),
             .dimensionsNote = QStringLiteral("All dimensions in millimetres."),
             .page = QStringLiteral("Page"),
         }},
    }};
    // Returning a reference is sound because the static outlives the call and stays in place until
    // the program ends. It also spares a copy of all six languages on each lookup. The table is
    // const and is not changed after it is built, so parallel jobs can read it without a lock.
    return table;
}

} // namespace

// Gives back texts for whatever code it receives and has no error result: an unknown or empty code
// yields the English set. A caller that must tell a real match from the fallback can't do so from
// the call itself, but can look at languageName in the result. Regional codes are not shortened,
// so "de-DE" matches no entry and gives English, while "de" and "DE" both give German. The result
// is a value of its own, so it may be kept or altered freely; the strings are QStrings, which
// share their characters until one is changed, so this copy costs little.
DemoTexts demoTexts(const QString &languageCode)
{
    // QString::toUpper does not follow the system locale, and that matters here: under Turkish
    // rules the "i" of "it" would become a dotted capital and Italian would not be found, whereas
    // this gives "IT" on any machine. Only the case is evened out. Spaces are kept, so " fr" with
    // a leading blank matches nothing and ends in the fallback.
    const QString code = languageCode.toUpper();
    // Bound by reference, so the search runs over the shared table itself. Without the & the whole
    // table, with the texts of all six languages, would be copied on each call.
    const auto &table = languageTexts();
    // Compares the entries in table order and stops at the first match: "de" is checked against
    // TR, FR and ES before it meets DE in fourth place. If a code were entered twice, the earlier
    // entry would win and the later one would be unreachable. With six entries a plain scan is
    // enough, and apart from the last entry the order has no effect on the result. QLatin1String
    // merely wraps the stored characters, so no temporary QString is built for each comparison.
    // The lambda may capture by reference because it is used up within this call.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const LanguageTexts &entry) { return code == QLatin1String(entry.code); });
    // The end test has to come first, since an end iterator must not be dereferenced. For "PL" the
    // search passes all six entries, found equals end() and back() supplies the English texts; for
    // "EN" the search itself stops at that same last entry, so both ways give equal results.
    // back() is valid because the array has a fixed size above zero. Both branches name a const
    // DemoTexts inside the table, so the condition selects one of them without copying, and a
    // single copy is made for the return value.
    return found != table.end() ? found->texts : table.back().texts;
}

} // namespace vitrana
