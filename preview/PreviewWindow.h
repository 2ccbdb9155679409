#pragma once

#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <QString>
#include <QWidget>

class QToolButton;

namespace vitrana {

class DataModule;

// The picture area of the preview: the picture centred, shrunk to fit
// keeping its proportions, never enlarged past its own size.
class PreviewPicture : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPicture(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    // Where the picture is drawn in the widget's current size.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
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
    // its result code. The default is QDialog::exec(); tests put in a runner
    // that fills the dialog in and accepts or cancels it.
    using DialogRunner = std::function<int(QDialog &dialog)>;
    static void setDialogRunner(DialogRunner runner);

    // Opens the preview of the picture file at path over parent and returns
    // when the visitor has closed it. A file that cannot be read or decoded
    // raises the picture loader's Error before any window is shown.
    static void showPreview(DataModule *dm, const QString &path, QWidget *parent = nullptr);

    // The button captions are read from the current language row of dm now;
    // a later change of language leaves this preview as it is.
    explicit PreviewWindow(DataModule *dm, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Decodes the file for the screen the preview opens on and remembers it
    // as the file shown; raises the loader's Error when it cannot.
    void loadPicture(const QString &path, const QSize &screenArea);
    QString sourcePath() const { return m_sourcePath; }
    void setSourcePath(const QString &path) { m_sourcePath = path; }

    // Prints picture on the selected printer, fitted to the page and scaled
    // by percent, as a one-page job. Raises Error when the printer cannot
    // print; the job is abandoned and the cursor restored on every path.
    void printPicture(const QImage &picture, int percent);

    QPrinter *printer() { return &m_printer; }
    QPrinter *pageSetupPrinter() { return &m_pageSetupPrinter; }

public Q_SLOTS:
    void print();
    void save();
    void setUpPrinterPage();

private:
    void printShownPicture();
    void savePicture();
    void setUpPage();
    void copyPicture(const QString &source, const QString &target);
    void notSaved(const QString &reason);
    static int runDialog(QDialog &dialog);

    QToolButton *m_printButton;
    QToolButton *m_saveButton;
    QToolButton *m_pageSetupButton;
    PreviewPicture *m_picture;
    QString m_sourcePath;
    // The file's bytes as they were when the preview opened: the print is
    // decoded from them at the page's resolution, not from the screen copy.
    QByteArray m_sourceBytes;
    QPrinter m_printer;
    QPrinter m_pageSetupPrinter;
};

} // namespace vitrana
