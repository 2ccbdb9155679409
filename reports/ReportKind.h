#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vitrana {

class Dataset;
class DataModule;

// One column of a report list as it is built in: the field it shows and,
// where the list gives it one, its starting width (0: the header's own).
struct ColumnSpec
{
    QString field;
    int width = 0;
};

// Everything that tells the sector report from the group report. The two
// windows are one piece of code; this description is the only difference.
struct ReportKind
{
    QString windowName;
    QString caption;
    Dataset *(DataModule::*categoryDataSet)() const = nullptr;
    Dataset *(DataModule::*productDataSet)() const = nullptr;
    // Parameter of the product statement and the category key it takes.
    QString parameterName;
    QString keyField;
    // The link table's category column, shown as the category's first name.
    QString linkField;
    QString lookupNameField;
    QString categoryView;
    QString productView;
    QString categoryLayoutFile;
    QString productLayoutFile;
    bool sortable = false;
    QList<ColumnSpec> categoryColumns;
    QList<ColumnSpec> productColumns;
};

const ReportKind &sectorReport();
const ReportKind &groupReport();

// "PRODUCT_NAME_07" -> 7; 0 for any other field.
int documentColumnSlot(const QString &field);

} // namespace vitrana
