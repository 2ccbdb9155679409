#pragma once

#include <vector>

#include <QByteArray>
#include <QVariant>

#include "data/Statement.h"

namespace vitrana {

// How a fetched row is kept: packed into one byte array, decoded only for
// the rows and fields somebody reads. That keeps a fetch close to the
// client's own speed and a hundred thousand rows in a few tens of
// megabytes. Knows nothing of the database: a text blob decodes to its
// eight-byte id, which the caller reads.
class RowCodec
{
public:
    RowCodec() = default;
    explicit RowCodec(std::vector<Field> fields) : m_fields(std::move(fields)) {}

    const std::vector<Field> &fields() const { return m_fields; }
    int columnCount() const { return int(m_fields.size()); }

    // Packs one output message laid out as the fields describe.
    QByteArray pack(const unsigned char *message) const;

    // A null field decodes as an invalid QVariant; integers as qlonglong
    // (double when scaled); CHAR keeps its declared number of characters;
    // a blob as its id (QByteArray of eight bytes).
    QVariant decode(const QByteArray &row, int column) const;
    bool isTextBlob(int column) const;

private:
    std::vector<Field> m_fields;
};

} // namespace vitrana
