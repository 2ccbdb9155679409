#include "preview/PreviewWindow.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/AppVersion.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/KioskLockdown.h"
#include "platform/JpegLoader.h"
#include "platform/PictureCache.h"
#include "platform/ScreenPlacement.h"
#include "preview/FittedPicture.h"
#include "preview/KioskSaveDialog.h"
#include "preview/PageFit.h"
#include "preview/PrinterSettings.h"
#include "preview/Services.h"
#include "resources/Resources.h"

namespace vitrana {

namespace {
// The width of the catalogue's print caption column.
constexpr int kPrintCaptionLength = 20;
constexpr int kPrintLeft = 35;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;

int &jobsRunning()
{
    static int running = 0;
    return running;
}

// Counts a job from its first page to its end, however it ends.
class RunningJob
{
public:
    RunningJob() { ++jobsRunning(); }
    ~RunningJob() { --jobsRunning(); }
    RunningJob(const RunningJob &) = delete;
    RunningJob &operator=(const RunningJob &) = delete;
};

// The hourglass over the whole program while the printer is fed; it goes
// back on every way out, errors included.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// One print job. Unless finish() ends it, the job is aborted when the guard
// goes, so an error half-way never sends half a page and the printer is
// ready for the next attempt.
class PrintJob
{
public:
    explicit PrintJob(QPrinter &printer) : m_printer(printer)
    {
        if (!m_painter.begin(&m_printer))
            throw Error(printerName().isEmpty() ? QStringLiteral("Cannot start printing: no printer is selected")
                                                : QStringLiteral("Cannot start printing on \"%1\"").arg(printerName()));
    }
    ~PrintJob()
    {
        if (m_painter.isActive()) {
            m_printer.abort();
            m_painter.end();
        }
    }
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    QPainter &painter() { return m_painter; }

    void finish()
    {
        const bool ended = m_painter.end();
        if (!ended || m_printer.printerState() == QPrinter::Error)
            throw Error(QStringLiteral("Printing on \"%1\" failed").arg(printerName()));
    }

private:
    QString printerName() const
    {
        if (!m_printer.outputFileName().isEmpty())
            return QDir::toNativeSeparators(m_printer.outputFileName());
        return m_printer.printerName();
    }

    RunningJob m_running;
    QPrinter &m_printer;
    QPainter m_painter;
};

QToolButton *makeButton(const QString &name, const QIcon &icon, int left, QWidget *bar)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Flat until the mouse is over it. A click never takes the keyboard
    // focus away from the window; Tab reaches it for a visitor on the keys.
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setGeometry(left, 10, kButtonWidth, kButtonHeight);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    return button;
}

} // namespace

bool PreviewWindow::printing()
{
    return jobsRunning() > 0;
}

int PreviewWindow::runDialog(QDialog &dialog) const
{
    return m_dialogs(dialog);
}

void PreviewWindow::showPreview(const PreviewCaptions &captions, const QString &path, const Services &services,
                                QWidget *parent)
{
    std::unique_ptr<PreviewWindow> view(new PreviewWindow(captions, services, parent));
    QScreen *screen = ScreenPlacement::screenFor(parent);
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    // Maximised, the picture gets the screen less the button bar.
    view->loadPicture(path, available - QSize(0, kTopBarHeight), services.pictures.get());
    view->setSourcePath(path);

    QPointer<PreviewWindow> alive(view.get());
    view->exec();
    // Should the owner go while the preview is open, it takes the preview
    // with it.
    if (!alive)
        (void)view.release();
}

PreviewWindow::PreviewWindow(const PreviewCaptions &captions, const Services &services, QWidget *parent)
    : PreviewWindow(captions, PrinterSettings::shared(), services, parent)
{
}

PreviewWindow::PreviewWindow(const PreviewCaptions &captions, PrinterSettings &printers, const Services &services,
                             QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_printers(printers), m_dialogs(services.dialogs), m_errors(services.errors)
{
    setObjectName(QStringLiteral("frView"));
    setWindowTitle(QStringLiteral("Preview"));
    setModal(true);
    ScreenPlacement::maximise(this, ScreenPlacement::screenFor(parent));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnTop"));
    bar->setFixedHeight(kTopBarHeight);
    m_printButton = makeButton(QStringLiteral("btYazdir"), toolIcon(ToolIcon::Print), kPrintLeft, bar);
    m_saveButton = makeButton(QStringLiteral("btKayit"), toolIcon(ToolIcon::Save), 150, bar);
    m_pageSetupButton = makeButton(QStringLiteral("RzBitBtn1"), toolIcon(ToolIcon::Save), 275, bar);
    m_pageSetupButton->setVisible(false);
    m_printButton->setText(captions.print.left(kPrintCaptionLength));
    m_saveButton->setText(captions.save);
    // At the bar's far end, as far from it as print is from the near one.
    m_closeButton = makeButton(QStringLiteral("btKapat"), style()->standardIcon(QStyle::SP_DialogCloseButton), 0, bar);
    m_closeButton->setText(captions.back);
    m_closeButton->setAccessibleName(captions.back);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 10, kPrintLeft, kTopBarHeight - 10 - kButtonHeight);
    barLayout->addStretch();
    barLayout->addWidget(m_closeButton);

    m_picture = new FittedPicture(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setTouchViewing(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_picture, 1);

    connect(m_printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(m_saveButton, &QToolButton::clicked, this, &PreviewWindow::save);
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::reject);
    // A kiosk with nowhere to save offers no saving.
    if (KioskLockdown::locked() && KioskLockdown::rules().saveFolder.isEmpty())
        m_saveButton->hide();
    connect(m_pageSetupButton, &QToolButton::clicked, this, &PreviewWindow::setUpPrinterPage);
}

PreviewWindow::~PreviewWindow() = default;

QPrinter *PreviewWindow::printer()
{
    return &m_printers.printer();
}

QPrinter *PreviewWindow::pageSetupPrinter()
{
    return &m_printers.pageSetupPrinter();
}

void PreviewWindow::loadPicture(const QString &path, const QSize &screenArea, PictureCache *cache)
{
    const QImage shown = cache ? cache->load(path, screenArea) : JpegLoader::load(path, screenArea);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    m_sourceBytes = std::move(bytes);
    m_picture->setPicture(shown);
}

void PreviewWindow::print()
{
    m_errors.guard([this] { printShownPicture(); }, this);
}

void PreviewWindow::save()
{
    m_errors.guard([this] { savePicture(); }, this);
}

void PreviewWindow::setUpPrinterPage()
{
    m_errors.guard([this] { setUpPage(); }, this);
}

void PreviewWindow::printShownPicture()
{
    QPrinter &printer = m_printers.printer();
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // A file could be written anywhere the kiosk's user may write.
    const bool locked = KioskLockdown::locked();
    if (locked)
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    if (locked && !printer.outputFileName().isEmpty())
        throw Error(QStringLiteral("Printing to a file is not offered on this kiosk"));
    // The screen copy is too coarse for paper: decode again for the page.
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const QImage picture = m_sourceBytes.isEmpty()
                               ? m_picture->picture()
                               : JpegLoader::loadFromMemory(m_sourceBytes, page, m_sourcePath);
    printPicture(picture, 100);
}

void PreviewWindow::printPicture(const QImage &picture, int percent)
{
    const WaitCursor waitCursor;
    QPrinter &printer = m_printers.printer();
    PrintJob job(printer);
    const QSize page(printer.width(), printer.height());
    const QRect place = fitOnPage(page, picture.size(), percent);
    if (place.isEmpty())
        throw Error(QStringLiteral("Nothing to print on a page of %1 by %2 pixels")
                        .arg(page.width())
                        .arg(page.height()));
    job.painter().setRenderHint(QPainter::SmoothPixmapTransform);
    job.painter().drawImage(place, picture);
    job.finish();
}

void PreviewWindow::savePicture()
{
    // Taken before the dialog: the file shown is the file saved.
    const QString source = m_sourcePath;
    if (KioskLockdown::locked()) {
        saveInKioskFolder(source);
        return;
    }
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Images (*.jpg)"));
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // The copy never replaces a file, so asking whether to replace one would
    // promise what does not happen; a taken name is reported after the choice.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    copyPicture(source, chosen.constFirst());
}

void PreviewWindow::saveInKioskFolder(const QString &source)
{
    const QString folder = KioskLockdown::rules().saveFolder;
    if (folder.isEmpty())
        return;
    KioskSaveDialog dialog(folder, m_saveButton->text(), this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QString target = KioskSaveDialog::targetIn(folder, dialog.name());
    if (target.isEmpty()) {
        notSaved(QStringLiteral("\"%1\" bir dosya adı değil").arg(dialog.name()));
        return;
    }
    copyPicture(source, target);
}

void PreviewWindow::copyPicture(const QString &source, const QString &target)
{
    const QFileInfo targetInfo(target);
    const QString shownTarget = QDir::toNativeSeparators(targetInfo.absoluteFilePath());
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        notSaved(QStringLiteral("\"%1\" adında bir dosya zaten var").arg(shownTarget));
        return;
    }
    QFile file(source);
    // QFile::copy writes to a temporary file and renames it without
    // replacing, so even a file made meanwhile under that name is kept and
    // a failed copy leaves nothing behind.
    if (file.copy(target))
        return;
    const QFileInfo folder(targetInfo.absolutePath());
    if (QFileInfo::exists(target))
        notSaved(QStringLiteral("\"%1\" adında bir dosya zaten var").arg(shownTarget));
    else if (!QFileInfo::exists(source))
        notSaved(QStringLiteral("gösterilen resmin dosyası \"%1\" artık yok")
                     .arg(QDir::toNativeSeparators(source)));
    else if (!folder.isDir())
        notSaved(QStringLiteral("\"%1\" klasörü yok").arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    else
        notSaved(QStringLiteral("\"%1\" yazılamadı (%2)").arg(shownTarget, file.errorString()));
}

void PreviewWindow::notSaved(const QString &reason)
{
    m_errors.showMessage(QStringLiteral("Resim kaydedilmedi: %1.").arg(reason), productTitle(), this);
}

void PreviewWindow::setUpPage()
{
    QPageSetupDialog dialog(&m_printers.pageSetupPrinter(), this);
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // Paper and orientation chosen here are printed on; the margins are
    // not, since the picture is always fitted to the whole printable page.
    const QPageLayout chosen = m_printers.pageSetupPrinter().pageLayout();
    m_printers.printer().setPageSize(chosen.pageSize());
    m_printers.printer().setPageOrientation(chosen.orientation());
}

} // namespace vitrana
