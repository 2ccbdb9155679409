// What kiosk mode keeps from a visitor and from the programs it starts:
// the staff PIN, the save folder, printing to a file, the environment and
// signal mask of a child process, and the engine's lock folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "TestSupport.h"
#include "app/LinkLabel.h"
#include "platform/DocumentOpener.h"
#include "platform/EngineLockFolder.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/KioskLockdown.h"
#include "platform/Settings.h"
#include "platform/StaffPin.h"
#include "preview/KioskSaveDialog.h"
#include "preview/PreviewWindow.h"
#include "preview/PrinterSettings.h"
#include "preview/Services.h"
#include "reports/StaffCommands.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>
#include <sys/stat.h>

using namespace vitrana;
using namespace vitrana::test;

namespace {

// Tries the kiosk rules against real files, child processes and dialogs. The program has two
// roles: main() normally runs the test class, but when it is started under the name xdg-open with
// the report variable set, it writes down what it was given and exits. The rules are shared by the
// whole process, so a test installs its own through LockdownGuard, which puts the earlier ones
// back. Refusals end up in one list, m_errors, emptied before every test row, and the PIN's hash
// is made once at the start for the later tests to use.
constexpr auto kPin = "4711";
// Where this program, started as the desktop's opener, reports what it got.
constexpr auto kChildReport = "VITRANA_CHILD_REPORT";

// The opener's side: its argument, its blocked signals and its
// environment, written whole before the test can see the file.
int reportAsChild(int argc, char **argv, char **environment)
{
    // main() comes here only after finding the variable set; a null pointer from getenv would be
    // undefined behaviour for std::string.
    const std::string target = std::getenv(kChildReport);
    std::ofstream out(target + ".part");
    out << "argument=" << (argc > 1 ? argv[1] : "") << '\n';
    // Linux lists the blocked signals here as a hexadecimal mask, on a line such as "SigBlk:"
    // followed by a tab and 16 digits. The line is copied unchanged, so the test can compare it as
    // text.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0)
            out << line << '\n';
    // The environment array has no length; a null pointer marks its end.
    for (char **variable = environment; *variable; ++variable)
        out << *variable << '\n';
    // Closing flushes the buffered lines before the file gets its final name. The stream's state
    // counts in the exit code as well as the rename, so a failed write also ends in 1.
    out.close();
    return std::rename((target + ".part").c_str(), target.c_str()) == 0 && out ? 0 : 1;
}

// The kiosk's rules, set while the guard lives; the rules before are put
// back, so a test that stops half-way cannot leave its lockdown to the next.
class LockdownGuard
{
public:
    // The current rules are copied in the initialiser, which runs before the body replaces them.
    // Read any later, they would already be the new ones.
    explicit LockdownGuard(KioskLockdown::Rules rules) : m_previous(KioskLockdown::rules())
    {
        KioskLockdown::setRules(std::move(rules));
    }
    ~LockdownGuard() { KioskLockdown::setRules(m_previous); }

    // A copy would put the old rules back a second time when it died, possibly over rules set
    // since.
    LockdownGuard(const LockdownGuard &) = delete;
    LockdownGuard &operator=(const LockdownGuard &) = delete;

private:
    KioskLockdown::Rules m_previous;
};


// A file that cannot be opened gives the same empty array as an empty one, so finding some text in
// the result also proves that the file was there.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or empties an existing one first. A short write counts as failure, not just a
// failed open.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class LockdownTest : public QObject
{
    Q_OBJECT

    QByteArray m_pinHash;
    // The text of each refusal in order, without its kind or the other string the box is given.
    // Tests count the entries as well as reading them.
    QList<QString> m_errors;
    // Where the staff gate, the preview and the link show their refusals.
    ErrorBox m_errorBox{[this](ErrorBox::Kind, const QString &, const QString &text) { m_errors << text; }};

    // Services whose boxes are recorded in m_errors.
    Services recordingServices() const
    {
        // Only the error box is replaced here; a test that must answer dialogs sets the dialogs
        // member on the copy it gets.
        Services services;
        services.errors = m_errorBox;
        return services;
    }

private Q_SLOTS:
    // Argon2 is slow by design, so the PIN is hashed once; one hash can be matched any number of
    // times.
    void initTestCase() { m_pinHash = StaffPin::hash(QString::fromLatin1(kPin)); }

    void init()
    {
        // Qt Test calls init() before each data row too, so a check for exactly one error counts
        // that row's refusals alone.
        m_errors.clear();
    }

    // The desktop's opener gets the file as one argument, no secrets and
    // none of the kiosk's blocked termination signals. This test program
    // plays the opener: a shell would hide the fault, since dash clears
    // the signal mask it starts with.
    void childProcessGetsNoSecretsAndAllSignals()
    {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        // The link points to this very program, so starting xdg-open leads back to main() with
        // argv[0] ending in that name, and from there to reportAsChild().
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), bin.filePath(QStringLiteral("xdg-open"))));
        const QString report = bin.filePath(QStringLiteral("report"));
        const EnvironmentGuard reportTo(kChildReport, QFile::encodeName(report));
        // PATH is searched from left to right, so the link is found before an installed xdg-open.
        // The old value stays behind it for whatever else is looked up.
        const EnvironmentGuard path("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));
        // The Firebird client takes its login from these two variables. They are set here so that
        // their absence from the child's report means they were removed, not that they never
        // existed.
        const EnvironmentGuard password("ISC_PASSWORD", "masterkey");
        const EnvironmentGuard user("ISC_USER", "SYSDBA");
        // The fault shows only from a process that blocks them, as the
        // browser does from its first line.
        sigset_t blocked;
        // With a null new set, the call changes nothing and only reads the mask. SIGTERM is
        // expected in it because main() blocks the termination signals before the tests run.
        QCOMPARE(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
        QVERIFY(sigismember(&blocked, SIGTERM));

        // The name holds spaces, a semicolon and a variable. Split at the spaces, the child's
        // first argument would end at "/a"; passed through a shell, $HOME would be expanded. The
        // file itself is never created, as only its name matters.
        const QString document = bin.filePath(QStringLiteral("a document; rm -rf $HOME.pdf"));
        DocumentOpener().openFile(document);
        // The opener runs as a process of its own, so its report is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), 10000);
        const QList<QByteArray> lines = readAll(report).split('\n');
        QVERIFY(lines.contains("argument=" + QFile::encodeName(document)));
        // Each digit stands for four signals, so 16 zeros mean that none is blocked; SIGTERM,
        // number 15, would show as 4000 at the end. On failure value(1) prints the second line, or
        // nothing if the report is too short.
        QVERIFY2(lines.contains("SigBlk:\t0000000000000000"), lines.value(1).constData());
        for (const QByteArray &line : lines)
            QVERIFY2(!line.startsWith("ISC_PASSWORD=") && !line.startsWith("ISC_USER="), line.constData());
        // The rest of the environment must still arrive: PATH comes through unchanged, so removing
        // the secrets does not mean starting the child with an empty environment.
        QVERIFY(lines.contains("PATH=" + qgetenv("PATH")));
    }

    void engineLockFolder_data()
    {
        // "already" says what the environment holds beforehand, "made" what stands in the place of
        // the user's folder, and "taken" whether useOwn() should succeed or throw.
        QTest::addColumn<QString>("already");
        QTest::addColumn<QString>("made");
        QTest::addColumn<bool>("taken");
        QTest::newRow("made for the user") << "" << "" << true;
        QTest::newRow("set before is kept") << "set" << "" << true;
        QTest::newRow("a parent's is not shared") << "parent" << "" << true;
        QTest::newRow("one others can reach is refused") << "" << "open" << false;
        QTest::newRow("a link is refused") << "" << "link" << false;
        QTest::newRow("a file is refused") << "" << "file" << false;
    }

    void engineLockFolder()
    {
        QFETCH(QString, already);
        QFETCH(QString, made);
        QFETCH(bool, taken);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // ownFolder() builds its path from this variable, so everything happens inside the
        // temporary folder and not in the real session's.
        const EnvironmentGuard xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString preset = runtime.filePath(QStringLiteral("chosen by the service"));
        // In the "set" row only the folder variable holds the preset path and it is kept. In the
        // "parent" row the second variable holds the same path, which marks it as a parent
        // process's folder, so a new one must be made.
        const EnvironmentGuard lock(EngineLockFolder::kVariable, QFile::encodeName(preset), !already.isEmpty());
        const EnvironmentGuard parent(EngineLockFolder::kTakenVariable, QFile::encodeName(preset),
                                      already == QLatin1String("parent"));
        const QString own = runtime.filePath(QStringLiteral("vitrana-firebird"));
        QCOMPARE(EngineLockFolder::ownFolder(), own);
        const QString elsewhere = runtime.filePath(QStringLiteral("elsewhere"));
        // Gives the link row an existing target, so the link does not dangle.
        QVERIFY(QDir().mkdir(elsewhere));
        // The mode is set explicitly because the one mkdir gives depends on the umask. With 0755,
        // group and others can list and enter the folder.
        if (made == QLatin1String("open"))
            QVERIFY(QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0755) == 0);
        if (made == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, own));
        if (made == QLatin1String("file"))
            QVERIFY(writeFile(own, "x"));

        // A refusal comes as an exception, so "taken" is checked on both paths: a row that should
        // fail but returns is caught here, and one that should succeed but throws is caught below.
        try {
            const QString used = EngineLockFolder::useOwn();
            QVERIFY2(taken, qPrintable(used));
            QCOMPARE(qEnvironmentVariable(EngineLockFolder::kVariable), used);
            // A preset path is used as it stands, so the checks on the program's own folder do not
            // apply to it. The "parent" row goes on, which proves that its preset was replaced.
            if (already == QLatin1String("set")) {
                QCOMPARE(used, preset);
                return;
            }
            // A folder of this process's own inside the user's, which a
            // second call keeps.
            QCOMPARE(QFileInfo(used).absolutePath(), own);
            QVERIFY(QFileInfo(used).isDir());
            QCOMPARE(EngineLockFolder::useOwn(), used);
            for (const QString &folder : {own, used}) {
                // lstat does not follow links, so a link in the folder's place would fail the
                // directory check. The 0777 mask drops the type bits: a directory's 040700 becomes
                // 0700, open to its owner alone.
                struct stat info = {};
                QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
                QVERIFY(S_ISDIR(info.st_mode));
                QCOMPARE(int(info.st_mode & 0777), 0700);
            }
        } catch (const Error &error) {
            QVERIFY2(!taken, qPrintable(error.message()));
            // The message has to name the folder, so that staff can find it, and the variable must
            // stay unset, so the engine is not pointed at a refused place.
            QVERIFY(error.message().contains(own));
            QVERIFY(!qEnvironmentVariableIsSet(EngineLockFolder::kVariable));
        }
    }

    void staffPinIsKeptAsASaltedHash()
    {
        // Each call draws a new salt, so the same PIN gives two different texts, and both must
        // still match it.
        const QByteArray again = StaffPin::hash(QString::fromLatin1(kPin));
        QVERIFY(!m_pinHash.contains(kPin));
        QVERIFY(m_pinHash.startsWith("$argon2"));
        QVERIFY(again != m_pinHash);
        QVERIFY(StaffPin::matches(m_pinHash, QString::fromLatin1(kPin)));
        QVERIFY(StaffPin::matches(again, QString::fromLatin1(kPin)));
        QVERIFY(!StaffPin::matches(m_pinHash, QStringLiteral("4712")));
        QVERIFY(!StaffPin::matches(m_pinHash, QString()));
        // A bare PIN where a hash belongs is not compared as text, and an empty hash does not
        // match an empty entry, so a missing PIN never counts as a right one.
        QVERIFY(!StaffPin::matches(QByteArray(kPin), QString::fromLatin1(kPin)));
        QVERIFY(!StaffPin::matches(QByteArray(), QString()));
        // Three digits are refused as too short, while the four of kPin are accepted.
        QVERIFY_THROWS_EXCEPTION(Error, StaffPin::hash(QStringLiteral("123")));
    }

    // set-pin writes the hash that the browser's settings then read, from
    // a pipe, and never echoes the PIN.
    void catalogueToolSetsThePin()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString settingsFile = folder.filePath(QString::fromLatin1(Settings::kFileName));
        // The file already holds another setting, which set-pin has to leave in place; the web
        // address is read back below.
        QVERIFY(writeFile(settingsFile, "[Link]\nWebAddress=www.example.com\n"));
        QProcess tool;
        tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("set-pin"), folder.path()});
        QVERIFY(tool.waitForStarted());
        tool.write(QByteArray(kPin) + "\n");
        // Closing the pipe gives the tool an end of input, so it cannot wait for more after the
        // PIN's line.
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        const QByteArray output = tool.readAllStandardOutput() + tool.readAllStandardError();
        // The exit status comes first, because an exit code means nothing after a crash.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, output.constData());
        QVERIFY(!output.contains(kPin));
        // Looks for "=4711", the form a settings line would have if the PIN were stored as typed.
        QVERIFY(!readAll(settingsFile).contains(QByteArray("=") + kPin));

        // Loading through Settings, as the browser does, proves that the tool and the reader agree
        // on where the hash is kept.
        const Settings settings = Settings::load(settingsFile, m_errorBox);
        QCOMPARE(settings.webAddress(), QStringLiteral("www.example.com"));
        QVERIFY(StaffPin::matches(settings.staffPinHash(), QString::fromLatin1(kPin)));
        QVERIFY(!StaffPin::matches(settings.staffPinHash(), QStringLiteral("0000")));
    }

    void staffCommandsAskForThePin_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("pinSet");
        // Null: no dialog may open; "cancel": the dialog is cancelled.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("error");
        QTest::newRow("right PIN") << true << true << kPin << true << "";
        QTest::newRow("wrong PIN keeps running") << true << true << "1234" << false << "Wrong staff PIN.";
        QTest::newRow("cancelled") << true << true << "cancel" << false << "";
        // QString() is null, whereas "" would only be empty; the test takes null to mean that the
        // PIN must not be asked for. Without a PIN the kiosk refuses, and outside kiosk mode the
        // command goes straight through.
        QTest::newRow("no PIN set refuses") << true << false << QString() << false << "This kiosk has no staff PIN";
        QTest::newRow("not a kiosk") << false << true << QString() << true << "";
    }

    void staffCommandsAskForThePin()
    {
        QFETCH(bool, locked);
        QFETCH(bool, pinSet);
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        QFETCH(QString, error);
        const LockdownGuard lockdown(KioskLockdown::Rules{locked, pinSet ? m_pinHash : QByteArray(), QString()});
        QWidget mainWindow;
        // Closing is judged by the window no longer being visible, so it must be on screen first;
        // one never shown would look closed from the start.
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        StaffCommands commands(nullptr, &mainWindow, [] { return 1; }, DocumentOpener(), m_errorBox);
        bool asked = false;
        {
            // The PIN dialog holds up quitFromCatalogue() until it is answered, so the handler has
            // to be in place before the call. If no dialog opens, "asked" stays false.
            const auto modal = whenModal<QInputDialog>(
                [&](QInputDialog *dialog) {
                    asked = true;
                    QCOMPARE(dialog->objectName(), QLatin1String(StaffGate::kDialogName));
                    // The digits must not be readable over the shoulder on a public screen.
                    QCOMPARE(dialog->textEchoMode(), QLineEdit::Password);
                    if (typed == QLatin1String("cancel")) {
                        dialog->reject();
                        return;
                    }
                    dialog->setTextValue(typed);
                    dialog->accept();
                },
                ModalDriver::Then::ActCloses);
            commands.quitFromCatalogue();
        }
        QCOMPARE(asked, !typed.isNull());
        QCOMPARE(!mainWindow.isVisible(), closes);
        // The expected text is only the beginning of the message, and exactly one message may
        // appear. A cancelled dialog is not an error and must stay silent.
        if (error.isEmpty())
            QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        else
            QVERIFY2(m_errors.size() == 1 && m_errors.constFirst().startsWith(error),
                     qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // The report stays shut behind a wrong PIN: the gate answers before the
    // catalogue is even asked for.
    void reportBehindAWrongPin()
    {
        const LockdownGuard lockdown(KioskLockdown::Rules{true, m_pinHash, QString()});
        QWidget mainWindow;
        StaffCommands commands(nullptr, &mainWindow, [] { return 1; }, DocumentOpener(), m_errorBox);
        {
            const auto modal = whenModal<QInputDialog>(
                [&](QInputDialog *dialog) {
                    dialog->setTextValue(QStringLiteral("0000"));
                    dialog->accept();
                },
                ModalDriver::Then::ActCloses);
            commands.openSectorReport();
        }
        // Comparing the whole list also rules out a second message, such as one from an attempt to
        // open the report after the refusal.
        QCOMPARE(m_errors, QList<QString>{QStringLiteral("Wrong staff PIN.")});
    }

    void kioskSaveStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        // The suffix comes from the shown file, shown.jpg, so "picture" becomes "picture.jpg".
        // "Sofa.JPG" in the next row already has it, as case does not count, and gets no second
        // one.
        QTest::newRow("plain name gets the suffix") << "picture" << "picture.jpg";
        QTest::newRow("name with its suffix") << "Sofa.JPG" << "Sofa.JPG";
        QTest::newRow("parent folder") << "../escape" << "";
        QTest::newRow("parent folder alone") << ".." << "";
        QTest::newRow("sub folder") << "sub/x" << "";
        // Out of the save folder by its full path, into the folder around it.
        QTest::newRow("absolute") << "<outer>/x" << "";
        // On Linux a backslash is an ordinary character in a file name, so this is refused by the
        // rule for names and not because the path leads elsewhere.
        QTest::newRow("backslash") << "..\\x" << "";
        QTest::newRow("hidden file") << ".profile" << "";
        QTest::newRow("control character") << "a\nb" << "";
        QTest::newRow("empty") << "" << "";
    }

    void kioskSaveStaysInItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        // The temporary folder's path is not known when the rows are built, so the placeholder is
        // filled in here and becomes a full path beside the save folder.
        name.replace(QLatin1String("<outer>"), outer.path());
        const QString folder = outer.filePath(QStringLiteral("stick"));
        // The save folder lies inside the watched one, so "../escape" would appear in the listing.
        // "sub" exists so that "sub/x" is refused for its name and not for lack of a folder.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        const QString source = outer.filePath(QStringLiteral("shown.jpg"));
        QVERIFY(writeFile(source, "picture bytes"));
        // Everything a refused name could reach: the save folder, the folder
        // below it and the one around it, which every row's name points
        // into. Nothing else is looked at: a listing of all of /tmp changed
        // whenever another program wrote there.
        const auto listing = [&] {
            QStringList all;
            // Hidden entries are included, or a written ".profile" would go unnoticed.
            for (QDirIterator entry(outer.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                    QDirIterator::Subdirectories);
                 entry.hasNext();)
                all << QDir(outer.path()).relativeFilePath(entry.next());
            // The iterator promises no order, so the names are sorted to make two listings
            // comparable.
            all.sort();
            return all;
        };
        const QStringList before = listing();

        const LockdownGuard lockdown(KioskLockdown::Rules{true, m_pinHash, folder});
        bool saveOffered = false;
        Services services = recordingServices();
        services.dialogs = [&](QDialog &dialog) {
            // A failed QVERIFY leaves its function with a plain return, which a function returning
            // int cannot contain; the inner function returns nothing, so the checks go there.
            [&] {
                QVERIFY2(!qobject_cast<QFileDialog *>(&dialog), "a kiosk's save dialog shows the disk");
                auto *field = dialog.findChild<QLineEdit *>(QLatin1String(KioskSaveDialog::kNameField));
                QVERIFY(field);
                // The name is set before the buttons are read, since whether Save is enabled
                // depends on it.
                field->setText(name);
                for (QPushButton *button : dialog.findChildren<QPushButton *>())
                    saveOffered = saveOffered || (button->isEnabled() && button->text().contains(QLatin1String("Save")));
            }();
            // Accepted is returned even when Save is disabled, so a refused name still reaches
            // save(), which must turn it down itself with one error and no file written.
            return int(QDialog::Accepted);
        };
        PrinterSettings printers;
        PreviewWindow view(PreviewCaptions{QStringLiteral("Print"), QStringLiteral("Save"), QStringLiteral("Back")}, printers, services);
        view.setSourcePath(source);
        // The window is never shown, so isVisible() would be false for every button; isVisibleTo()
        // tells whether the button would appear along with the window.
        QVERIFY(view.findChild<QToolButton *>(QStringLiteral("btKayit"))->isVisibleTo(&view));
        view.save();

        QCOMPARE(saveOffered, !saved.isEmpty());
        if (saved.isEmpty()) {
            QCOMPARE(listing(), before);
            QCOMPARE(m_errors.size(), 1);
        } else {
            QCOMPARE(readAll(QDir(folder).filePath(saved)), QByteArray("picture bytes"));
            QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        }
    }

    void kioskWithoutSaveFolderOffersNoSave()
    {
        const LockdownGuard lockdown(KioskLockdown::Rules{true, m_pinHash, QString()});
        PrinterSettings printers;
        PreviewWindow view(PreviewCaptions{QStringLiteral("Print"), QStringLiteral("Save"), QStringLiteral("Back")}, printers, recordingServices());
        QVERIFY(!view.findChild<QToolButton *>(QStringLiteral("btKayit"))->isVisibleTo(&view));
        // Printing stays on offer, which shows that the missing save folder hides the save button
        // alone.
        QVERIFY(view.findChild<QToolButton *>(QStringLiteral("btYazdir"))->isVisibleTo(&view));
    }

    // The link shows its address as a QR code that reads back as the
    // address, and starts nothing.
    void kioskLinkShowsTheAddressAsACode()
    {
        const LockdownGuard lockdown(KioskLockdown::Rules{true, m_pinHash, QString()});
        QList<QUrl> opened;
        QWidget page;
        auto *link = new LinkLabel(&page);
        link->setAddress(QStringLiteral("www.example.com/showroom?a=1"),
                         DocumentOpener([&](const QUrl &url) { opened << url; }), m_errorBox);
        link->resize(400, 30);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 15));
        QDialog *window = nullptr;
        // The window is looked up by name among the page's children and waited for, as it need not
        // exist as soon as the click returns.
        QTRY_VERIFY((window = page.findChild<QDialog *>(QLatin1String(LinkLabel::kAddressCodeWindow))));
        QVERIFY(opened.isEmpty());
        auto *code = window->findChild<QLabel *>(QStringLiteral("lbAddressCode"));
        QVERIFY(code);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString picture = folder.filePath(QStringLiteral("code.png"));
        QVERIFY(code->pixmap().save(picture));
        QProcess reader;
        // With --raw zbarimg prints just the content, without the code's type in front; the line
        // break it adds is trimmed before the comparison.
        reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), picture});
        QVERIFY2(reader.waitForStarted(), "zbarimg (zbar-tools) is needed to read the code back");
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("http://www.example.com/showroom?a=1"));
        window->close();
    }

    void printToFileOnlyOutsideKioskMode_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("kiosk") << true;
        QTest::newRow("desktop") << false;
    }

    void printToFileOnlyOutsideKioskMode()
    {
        QFETCH(bool, locked);
        const LockdownGuard lockdown(KioskLockdown::Rules{locked, m_pinHash, QString()});
        // Stays empty if no print dialog ever comes, so that case fails by itself and is not
        // mistaken for a dialog with the option switched off.
        std::optional<bool> toFile;
        Services services = recordingServices();
        services.dialogs = [&](QDialog &dialog) {
            if (auto *print = qobject_cast<QPrintDialog *>(&dialog))
                toFile = print->testOption(QAbstractPrintDialog::PrintToFile);
            // Rejecting the dialog ends print() before anything goes to a printer; the option has
            // been read by then.
            return int(QDialog::Rejected);
        };
        PrinterSettings printers;
        PreviewWindow view(PreviewCaptions{QStringLiteral("Print"), QStringLiteral("Save"), QStringLiteral("Back")}, printers, services);
        view.print();
        QVERIFY(toFile.has_value());
        QCOMPARE(*toFile, !locked);
    }
};

int main(int argc, char *argv[])
{
    // Before anything blocks a signal: the mask reported is the one the
    // kiosk handed over.
    if (std::getenv(kChildReport) && std::string(argv[0]).ends_with("xdg-open"))
        return reportAsChild(argc, argv, environ);
    // A new thread inherits the signal mask of the one that starts it, so the signals are blocked
    // before QApplication can start any thread.
    vitrana::TerminationSignals::block();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    return vitrana::test::runTests<LockdownTest>(argc, argv);
}
#include "test_lockdown.moc"
