#pragma once

#include <QObject>
#include <QPrinter>

namespace vitrana {

// The printer and page chosen in the preview's dialogs, kept for the whole
// run as one printer would keep them: every preview prints with what the
// last one chose. The shared one belongs to the application object, so no
// printer exists before the application or outlives it.
class PrinterSettings : public QObject
{
    Q_OBJECT
public:
    // A4 portrait with quarter-inch margins on the page setup printer.
    explicit PrinterSettings(QObject *parent = nullptr);

    // Made on first use as a child of the application object; raises Error
    // when there is no application yet.
    static PrinterSettings &shared();

    // What the print dialog chooses and the job prints on.
    QPrinter &printer() { return m_printer; }
    // What the page setup dialog edits; its paper and orientation are
    // passed on to the printer.
    QPrinter &pageSetupPrinter() { return m_pageSetupPrinter; }

private:
    QPrinter m_printer;
    QPrinter m_pageSetupPrinter;
};

} // namespace vitrana
