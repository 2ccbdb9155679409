/*
 * Finds products by a piece of their name or code, in memory, and offers the hits as a list model.
 * The first search in a language reads the whole product table into m_entries, each entry with a
 * folded key; later searches only scan those keys. m_matches holds positions in m_entries, and
 * m_shown says how many of them views have been told about. Replacing or dropping the entries
 * therefore makes the matches meaningless until they are rebuilt or cleared.
 */
#include "data/ProductSearch.h"

#include <algorithm>
#include <cstring>

#include <QStringMatcher>

#include "data/CatalogueVocabulary.h"
#include "data/Database.h"
#include "data/FbClient.h"
#include "data/Statement.h"
#include "data/TextFold.h"
#include "platform/Error.h"

namespace vitrana {

namespace {
// Between the folded name and code, so that no text matches across them.
constexpr QChar kKeySeparator = QChar(0x1F);

// The order must follow the select list in indexSql(), since these values are used as output
// column numbers.
enum IndexColumn { IdColumn, CodeColumn, NameColumn, DocumentColumn };

// A fixed-length column arrives padded to its full length, hence the trimming. Other columns are
// taken to start with a two-byte length: for 5 followed by "Chair", the text is the five bytes
// after the prefix. memcpy is used because the message gives no alignment guarantee for a cast.
QString varyingText(const Statement &statement, const unsigned char *message, int column)
{
    const Field &field = statement.outputs().at(size_t(column));
    short null = 0;
    std::memcpy(&null, message + field.nullOffset, sizeof null);
    if (null)
        return QString();
    if (field.type == SQL_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(message + field.offset), qsizetype(field.length))
            .trimmed();
    ISC_USHORT length = 0;
    std::memcpy(&length, message + field.offset, sizeof length);
    return QString::fromUtf8(reinterpret_cast<const char *>(message + field.offset + sizeof length), length);
}
} // namespace

ProductSearch::ProductSearch(Database *database, Transaction *transaction, QObject *parent)
    : QAbstractListModel(parent), m_database(database), m_transaction(transaction)
{
    setObjectName(QStringLiteral("productSearch"));
    // Another catalogue may come: nothing read from this one stays.
    connect(database, &Database::aboutToDisconnect, this, [this] {
        beginResetModel();
        dropLanguage();
        m_text.clear();
        m_column = 0;
        m_matches.clear();
        m_shown = 0;
        endResetModel();
    });
}

ProductSearch::~ProductSearch() = default;

// findProduct() does a binary search over the entries, so the order by PRODUCT_ID has to stay.
QString ProductSearch::indexSql(int languageColumn)
{
    return QStringLiteral("select PRODUCT_ID, PRODUCT_CODE, %1, %2 from DATA order by PRODUCT_ID")
        .arg(catalogue::productNameField(languageColumn), catalogue::productDocumentField(languageColumn));
}

void ProductSearch::dropLanguage()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    // 0 means no language is loaded; readLanguage() accepts columns from 1 up, so 0 never equals a
    // loaded one.
    m_indexColumn = 0;
}

void ProductSearch::readLanguage(int languageColumn)
{
    // Checked before dropLanguage(), so a bad column number leaves the loaded index as it was.
    if (languageColumn < 1 || languageColumn > catalogue::kLanguageColumns)
        throw Error(QStringLiteral("No language column %1 to search").arg(languageColumn));
    // One language at a time: a hundred thousand products in every
    // language would hold memory no visitor needs.
    dropLanguage();
    std::vector<Entry> entries;
    // The size of the previous read serves as an estimate, which spares repeated growth for a
    // large catalogue.
    entries.reserve(m_lastCount);
    Statement statement(m_database, m_transaction, indexSql(languageColumn));
    Firebird::IResultSet *cursor = statement.openCursor();
    m_database->call([&] {
        FbStatus status;
        try {
            // Taken once for all rows: this relies on outputBuffer() giving the same address for
            // every fetch. Each fetch overwrites the row before it, so the texts are copied into
            // the entry.
            const unsigned char *message = statement.outputBuffer();
            while (cursor->fetchNext(&status, statement.outputBuffer()) == Firebird::IStatus::RESULT_OK) {
                Entry entry;
                entry.product.id = int(statement.outputInteger(IdColumn));
                entry.product.code = varyingText(statement, message, CodeColumn);
                entry.product.name = varyingText(statement, message, NameColumn);
                entry.product.document = varyingText(statement, message, DocumentColumn);
                entry.key.reserve(entry.product.name.size() + 1 + entry.product.code.size());
                TextFold::appendFolded(entry.key, entry.product.name);
                entry.key += kKeySeparator;
                TextFold::appendFolded(entry.key, entry.product.code);
                entries.push_back(std::move(entry));
            }
            cursor->close(&status);
        } catch (...) {
            // A successful close() gives up the cursor itself; release() is for the paths where an
            // exception came first.
            cursor->release();
            throw;
        }
    });
    // Reached only after the complete read, so a partial list never becomes the index.
    m_lastCount = entries.size();
    m_entries = std::move(entries);
    m_indexColumn = languageColumn;
}

void ProductSearch::search(const QString &text, int languageColumn)
{
    if (text == m_text && languageColumn == m_column && m_indexColumn == languageColumn)
        return;
    const QString folded = TextFold::fold(text.trimmed());
    // Blank text folds to nothing: it reads no index and ends with an empty result.
    if (!folded.isEmpty() && m_indexColumn != languageColumn)
        readLanguage(languageColumn);
    beginResetModel();
    m_text = text;
    m_column = languageColumn;
    m_matches.clear();
    if (!folded.isEmpty()) {
        const QStringMatcher matcher(folded);
        // Scanning in entry order keeps the results in PRODUCT_ID order.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (matcher.indexIn(m_entries[i].key) >= 0)
                m_matches.push_back(int(i));
        }
    }
    m_shown = qMin(int(m_matches.size()), kChunk);
    endResetModel();
}

// The entries stay loaded, so the next search in the same language needs no database read.
void ProductSearch::clear()
{
    beginResetModel();
    m_text.clear();
    m_matches.clear();
    m_shown = 0;
    endResetModel();
}

// Only rows already shown count, not every match. The reference points into m_entries and dies
// when another language is read or the database disconnects.
const ProductSearch::Product &ProductSearch::product(int row) const
{
    if (row < 0 || row >= m_shown)
        throw Error(QStringLiteral("No search result %1").arg(row + 1));
    return m_entries[size_t(m_matches[size_t(row)])].product;
}

int ProductSearch::rowOfProduct(int productId)
{
    for (size_t row = 0; row < m_matches.size(); ++row) {
        if (m_entries[size_t(m_matches[row])].product.id != productId)
            continue;
        // The match may lie beyond the rows shown so far; chunks are added until views know the
        // row, so the caller can select it at once.
        while (int(row) >= m_shown)
            fetchMore(QModelIndex());
        return int(row);
    }
    return -1;
}

// Looks through the whole loaded language, whatever the current matches are. It returns nullptr
// for an unknown id or when nothing is loaded, and the pointer lasts only as long as the entries.
const ProductSearch::Product *ProductSearch::findProduct(int productId) const
{
    // Read in PRODUCT_ID order.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), productId,
                                        [](const Entry &entry, int id) { return entry.product.id < id; });
    return found != m_entries.end() && found->product.id == productId ? &found->product : nullptr;
}

int ProductSearch::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant ProductSearch::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown || role != Qt::DisplayRole)
        return QVariant();
    const Product &found = m_entries[size_t(m_matches[size_t(index.row())])].product;
    // A product without a name in this language is still found by its code.
    return found.name.isEmpty() ? found.code : found.name;
}

bool ProductSearch::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_shown < int(m_matches.size());
}

void ProductSearch::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const int more = qMin(kChunk, int(m_matches.size()) - m_shown);
    // The last row is inclusive: with 100 shown, 130 matches and a chunk of at least 30, rows 100
    // to 129 are announced. The check above guarantees at least one row, so the range is never
    // empty.
    beginInsertRows(QModelIndex(), m_shown, m_shown + more - 1);
    m_shown += more;
    endInsertRows();
}

} // namespace vitrana
