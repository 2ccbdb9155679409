#pragma once

#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <QString>

#include "platform/ErrorBox.h"

class QToolButton;

namespace vitrana {

class FittedPicture;
class PictureCache;
class PrinterSettings;
struct Services;

// The button captions of the preview, in the language it opens in.
struct PreviewCaptions
{
    // Shown with its blanks, cut to the catalogue column's 20 characters.
    QString print;
    QString save;
    // The way back to the page the preview was opened from: a kiosk's
    // compositor draws no title bar with a close button.
    QString back;
};

// The modal preview of one product page picture: it shows the picture as
// large as the screen allows, prints it fitted to the printer page and saves
// a byte-for-byte copy of its file. Made for one use and destroyed after it.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 41;

    // Runs a dialog the preview opens (save, print, page setup) and returns
    // its result code: QDialog::exec() in the program, a runner that fills
    // the dialog in and accepts or cancels it in a test.
    using DialogRunner = std::function<int(QDialog &dialog)>;
    // Whether a print job is being fed to the printer; nothing may close
    // the preview under it.
    static bool printing();

    // Opens the preview of the picture file at path over parent and returns
    // when the visitor has closed it. A file that cannot be read or decoded
    // raises the picture loader's Error before any window is shown.
    static void showPreview(const PreviewCaptions &captions, const QString &path, const Services &services,
                            QWidget *parent = nullptr);

    // Prints with the run's shared printer settings; runs its dialogs and
    // shows its boxes through services.
    PreviewWindow(const PreviewCaptions &captions, const Services &services, QWidget *parent = nullptr);
    // Prints with printers, which outlive the window.
    PreviewWindow(const PreviewCaptions &captions, PrinterSettings &printers, const Services &services,
                  QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Decodes the file for the screen the preview opens on, through cache
    // when there is one, and remembers it as the file shown; raises the
    // loader's Error when it cannot.
    void loadPicture(const QString &path, const QSize &screenArea, PictureCache *cache = nullptr);
    QString sourcePath() const { return m_sourcePath; }
    void setSourcePath(const QString &path) { m_sourcePath = path; }

    // Prints picture on the selected printer, fitted to the page and scaled
    // by percent, as a one-page job. Raises Error when the printer cannot
    // print; the job is abandoned and the cursor restored on every path.
    void printPicture(const QImage &picture, int percent);

    QPrinter *printer();
    QPrinter *pageSetupPrinter();

public Q_SLOTS:
    void print();
    void save();
    void setUpPrinterPage();

private:
    void printShownPicture();
    void savePicture();
    void saveInKioskFolder(const QString &source);
    void setUpPage();
    void copyPicture(const QString &source, const QString &target);
    void notSaved(const QString &reason);
    int runDialog(QDialog &dialog) const;

    QToolButton *m_printButton;
    QToolButton *m_saveButton;
    QToolButton *m_pageSetupButton;
    QToolButton *m_closeButton;
    PrinterSettings &m_printers;
    DialogRunner m_dialogs;
    ErrorBox m_errors;
    FittedPicture *m_picture;
    QString m_sourcePath;
    // The file's bytes as they were when the preview opened: the print is
    // decoded from them at the page's resolution, not from the screen copy.
    QByteArray m_sourceBytes;
};

} // namespace vitrana
