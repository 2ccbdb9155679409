/*
 * Turns one fetched message into a compact byte row and reads single fields back out of it.
 * Packing walks the fields twice, first to add up the size and then to write offsets and bytes;
 * both passes skip nulls and take sizes from the same helper, so they agree. Decoding goes
 * straight to one field through the offset table, where the next entry tells where the field ends.
 * The codec's field list must match the message and the row, since neither carries its own types.
 */
#include "data/RowCodec.h"

#include <cstring>

#include <QString>

namespace vitrana {

namespace {
// A packed row: a table of field offsets (the top bit marks a null), one
// more offset for the end, then the fields' bytes. Integers and floating
// values take eight bytes, text its own length.
constexpr quint32 kNullBit = 0x80000000u;
constexpr quint32 kOffsetMask = 0x7FFFFFFFu;
constexpr quint32 kNumberBytes = 8;

// Copies the bytes out because a field in a packed row can start at any address, for example right
// after a three-byte text, where a direct typed read would be misaligned.
template<typename T>
T load(const unsigned char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

quint32 offsetAt(const QByteArray &row, int index)
{
    return load<quint32>(reinterpret_cast<const unsigned char *>(row.constData()) + index * sizeof(quint32));
}

// A CHAR(3) holding "ab" arrives under UTF8 as "ab" and ten spaces, and is cut back to "ab" and
// one space. Only trailing spaces go, so longer text is never cut.
QString padded(QString text, int characters)
{
    // The engine pads CHAR to bytes (four per character under UTF8); the
    // column's value is its declared number of characters.
    while (text.endsWith(QLatin1Char(' ')) && text.size() > characters)
        text.chop(1);
    if (text.size() < characters)
        text += QString(characters - text.size(), QLatin1Char(' '));
    return text;
}

bool isNull(const unsigned char *message, const Field &field)
{
    return load<short>(message + field.nullOffset) != 0;
}

// A VARCHAR counts its text alone, without the two-byte length in front, because the row's offsets
// give that length back.
quint32 packedSize(const unsigned char *message, const Field &field)
{
    switch (field.type) {
    case SQL_VARYING:
        return load<ISC_USHORT>(message + field.offset);
    case SQL_TEXT:
        return field.length;
    default:
        return kNumberBytes;
    }
}

// T must be eight bytes wide, since that many are read from value; callers widen smaller numbers
// first.
template<typename T>
void storeNumber(unsigned char *out, T value)
{
    std::memcpy(out, &value, kNumberBytes);
}
} // namespace

QByteArray RowCodec::pack(const unsigned char *message) const
{
    const int count = columnCount();
    // For an integer and the VARCHAR "abc" the header is 3 * 4 = 12 bytes, the offsets are 12, 20
    // and 23, and the row is 23 bytes long.
    const quint32 header = quint32(count + 1) * sizeof(quint32);
    quint32 size = header;
    for (const Field &field : m_fields) {
        if (!isNull(message, field))
            size += packedSize(message, field);
    }
    QByteArray row(qsizetype(size), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(row.data());
    quint32 at = header;
    for (int i = 0; i < count; ++i) {
        const Field &field = m_fields[size_t(i)];
        const unsigned char *in = message + field.offset;
        // A null still records the current position under the flag bit, because the field before
        // it takes its end from this entry.
        const quint32 offset = isNull(message, field) ? (at | kNullBit) : at;
        std::memcpy(out + i * sizeof(quint32), &offset, sizeof offset);
        if (offset & kNullBit)
            continue;
        switch (field.type) {
        case SQL_VARYING:
            std::memcpy(out + at, in + sizeof(ISC_USHORT), load<ISC_USHORT>(in));
            break;
        case SQL_TEXT:
            std::memcpy(out + at, in, field.length);
            break;
        case SQL_SHORT:
            storeNumber<qint64>(out + at, load<ISC_SHORT>(in));
            break;
        case SQL_LONG:
            storeNumber<qint64>(out + at, load<ISC_LONG>(in));
            break;
        case SQL_FLOAT:
            storeNumber<double>(out + at, load<float>(in));
            break;
        default: // INT64, DOUBLE, BLOB id and other eight-byte values
            // The row was allocated uninitialized, so a value shorter than eight bytes has the
            // rest of its slot zeroed.
            std::memcpy(out + at, in, qMin<unsigned>(kNumberBytes, field.length));
            if (field.length < kNumberBytes)
                std::memset(out + at + field.length, 0, kNumberBytes - field.length);
        }
        at += packedSize(message, field);
    }
    std::memcpy(out + count * sizeof(quint32), &at, sizeof at);
    return row;
}

bool RowCodec::isTextBlob(int column) const
{
    const Field &field = m_fields[size_t(column)];
    return field.type == SQL_BLOB && field.subType == 1;
}

QVariant RowCodec::decode(const QByteArray &row, int column) const
{
    const quint32 start = offsetAt(row, column);
    if (start & kNullBit)
        return QVariant();
    // The next field may be null, so its flag must be masked off before the entry serves as an
    // end.
    const quint32 end = offsetAt(row, column + 1) & kOffsetMask;
    const auto *bytes = reinterpret_cast<const unsigned char *>(row.constData()) + start;
    const Field &field = m_fields[size_t(column)];
    switch (field.type) {
    case SQL_VARYING:
        return QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(end - start));
    case SQL_TEXT:
        return padded(QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(end - start)),
                      field.charLength);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 value = load<qint64>(bytes);
        if (field.scale == 0)
            return QVariant::fromValue<qlonglong>(value);
        // With scale -2 a stored 1234 is divided by ten twice and gives 12.34.
        double scaled = double(value);
        for (int i = 0; i < -field.scale; ++i)
            scaled /= 10.0;
        return scaled;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return load<double>(bytes);
    case SQL_BLOB:
        return QByteArray(reinterpret_cast<const char *>(bytes), kNumberBytes);
    default:
        return QVariant();
    }
}

} // namespace vitrana
