#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"

class QWidget;

namespace vitrana {

class DataModule;

// The main window's staff commands, reached by keyboard shortcut only:
// the two report windows, closing the database and quitting, and opening
// the focused sector product's document in the current language. Each
// runs through the error box, so a failure is shown and nothing more.
class StaffCommands : public QObject
{
    Q_OBJECT
public:
    using LanguageSlotSource = std::function<int()>;

    // dm may be null (the client library is missing) and be set later.
    // Documents go to documents; failures and refusals are shown in errors.
    StaffCommands(DataModule *dm, QWidget *mainWindow, LanguageSlotSource languageSlot, const DocumentOpener &documents,
                  const ErrorBox &errors, QObject *parent = nullptr);

    void setDataModule(DataModule *dm) { m_dm = dm; }
    // Binds the commands to their keys in the main window: keys a visitor
    // would not press by chance, as no control on the pages leads to them.
    void addShortcuts();

public Q_SLOTS:
    // Opens the products-by-sector report modally.
    void openSectorReport();
    // Opens the products-by-group report modally.
    void openGroupReport();
    // Commits, disconnects and closes the main window, which ends the program.
    void quitFromCatalogue();
    // Opens the document of dtsRaporSector's current product in language
    // slot 1 or 2; other slots do nothing.
    void openSectorProductDocument();

private:
    DataModule *dataModule() const;

    DataModule *m_dm;
    QPointer<QWidget> m_mainWindow;
    LanguageSlotSource m_languageSlot;
    DocumentOpener m_documents;
    ErrorBox m_errors;
};

} // namespace vitrana
