#pragma once

#include <QString>

class QWidget;

namespace vitrana {

class DataModule;
class Dataset;
class DocumentOpener;
class ErrorBox;

// Where a product's document lies: the program's folder, the language's
// picture folder, then the document's file name, both as the catalogue
// stores them (backslashes are separators). Both names come from the
// catalogue file, so neither may lead out of where it belongs: an absolute
// name or a ".." segment raises Error instead of opening some other file.
QString documentPath(const QString &pictureFolder, const QString &documentName);

// What the staff are told when the product has no document in the language.
struct NoDocumentMessage
{
    QString text;
    QString caption;
};

// Opens the document of the current row of products in language column
// `column`. The language row moves to that column, whose picture folder
// holds the document; a product without a document name in it gets the
// message instead, in errors. The document goes to opener.
void openProductDocument(DataModule &dm, Dataset &products, int column, const NoDocumentMessage &noDocument,
                         const DocumentOpener &opener, const ErrorBox &errors, QWidget *parent);

} // namespace vitrana
