#pragma once

#include <QObject>

namespace vitrana {

class Dataset;

// What a list binds to: it names the dataset whose rows the list shows and
// whose current row is the list's focused row.
class DataSource : public QObject
{
    Q_OBJECT
public:
    DataSource(const QString &name, Dataset *dataSet, QObject *parent)
        : QObject(parent), m_dataSet(dataSet)
    {
        setObjectName(name);
    }
    Dataset *dataSet() const { return m_dataSet; }

private:
    Dataset *m_dataSet;
};

} // namespace vitrana
