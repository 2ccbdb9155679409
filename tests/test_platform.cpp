// The thin platform layer: the error box's text, the version record, the
// settings file and the program folder.

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/AppVersion.h"
#include "platform/DecodedPicture.h"
#include "platform/DocumentOpener.h"
#include "platform/Error.h"
#include "TestSupport.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/TerminationSignals.h"

#include <csignal>
#include <unistd.h>

using namespace vitrana;

namespace {
// Pins down the platform layer's small contracts: error texts, version lookup, settings
// precedence, document opening, termination signals, decoded pictures and folder paths. Most tests
// pair a data function with a body that fetches one row, builds its input in a temporary folder or
// in memory, calls the layer and compares the result. Settings tests also share the process
// environment and the program folder, so they unset the variables before loading and again before
// they end. versionRecord, just below, builds the byte record that the version rows search for.
QByteArray versionRecord(quint32 ms, quint32 ls)
{
    // The length 16 takes in the terminating null after the 15 characters of the key, so the words
    // that follow start on a four-byte boundary within the record.
    QByteArray record("VS_VERSION_INFO", 16);
    // The signature comes first, then a structure version, then two words holding two version
    // parts each, high half first. The words are copied in the host's byte order.
    const quint32 words[] = {0xFEEF04BDu, 0x00010000u, ms, ls};
    record.append(reinterpret_cast<const char *>(words), sizeof words);
    return record;
}
} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix a comparison by character order: a dot is added only when the last character
    // sorts after the dot. A closing bracket (0x29) and a comma (0x2C) come before the dot (0x2E)
    // and stay as they are, while a slash (0x2F) gets one.
    void errorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter gets a dot") << "File not found" << "File not found.";
        QTest::newRow("dot kept") << "Done." << "Done.";
        QTest::newRow("digit gets a dot") << "JPEG error #42" << "JPEG error #42.";
        QTest::newRow("closing bracket sorts before the dot") << "No such file (x)" << "No such file (x)";
        QTest::newRow("comma sorts before the dot") << "a," << "a,";
        QTest::newRow("slash sorts after the dot") << "folder /" << "folder /.";
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("letter with accent") << "Dosya bulunamadı" << "Dosya bulunamadı.";
    }

    void errorText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBox::errorText(message), shown);
    }

    // guard() returns false when the callable throws an Error and true when it ends normally. Both
    // calls share one box, so the single recorded text also shows that the second, successful call
    // opened nothing.
    void guardTurnsErrorsIntoOneBox()
    {
        QStringList texts;
        bool after = false;
        {
            const ErrorBox box([&](ErrorBox::Kind, const QString &, const QString &text) { texts << text; });
            QVERIFY(!box.guard([&] {
                throw Error(QStringLiteral("Broken"));
                // Stays unreached because the throw leaves the callable; the flag would show a
                // guard that somehow carried on after the error.
                after = true;
            }));
            QVERIFY(box.guard([] {}));
        }
        // The recorded text has a dot the thrown message lacks, so the box passes messages through
        // the same rule as errorText().
        QCOMPARE(texts, QStringList{QStringLiteral("Broken.")});
        QVERIFY(!after);
    }

    void versionIsReadFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("version");
        // Each word carries two parts of 16 bits: 0x00010002 gives 1 and 2, 0x00030004 gives 3 and
        // 4. The filler before and after shows that the record is searched for and need not start
        // the file.
        QTest::newRow("1.2.3.4") << QByteArray(100, 'x') + versionRecord(0x00010002, 0x00030004) + QByteArray(9, 'y')
                                 << "1.2.3.4";
        QTest::newRow("2013.0.0.0") << versionRecord(2013u << 16, 0) << "2013.0.0.0";
        QTest::newRow("key without signature, then the record")
            << QByteArray("VS_VERSION_INFO", 16) + QByteArray(16, '\0') + versionRecord(0x00050006, 0x00070008)
            << "5.6.7.8";
        QTest::newRow("no record") << QByteArray(500, 'z') << "";
    }

    void versionIsReadFromTheFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, version);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("module")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closing flushes the buffered bytes to disk; appVersion() opens the file by name and
        // could otherwise see it short or empty.
        file.close();
        QCOMPARE(appVersion(file.fileName()), version);
    }

    void ownExecutableCarriesTheBuildVersion()
    {
        QCOMPARE(appVersion(QCoreApplication::applicationFilePath()), builtVersion());
        // Three dots mean four parts, the same shape that the rows above expect from a record.
        QCOMPARE(builtVersion().count(QLatin1Char('.')), 3);
    }

    // Checks three layers in turn: built-in defaults when the file is absent, then the file's
    // values, then the environment over the file. The default database path is built from the
    // program folder, which is why the guard points that folder at the temporary one first.
    void settingsDefaultsAndOverrides()
    {
        QTemporaryDir dir;
        const test::ProgramFolderGuard folder(dir.path());
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
        const Settings defaults = Settings::load(dir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(defaults.userName(), QStringLiteral("SYSDBA"));
        QCOMPARE(defaults.databaseName(), dir.path() + QStringLiteral("/VITRANA.GDB"));

        const QString ini = dir.filePath(QStringLiteral("vitrana.ini"));
        {
            // The inner scope matters: QSettings writes its changes out when it is destroyed, so
            // the file is complete before Settings::load() reads it.
            QSettings file(ini, QSettings::IniFormat);
            file.setValue(QStringLiteral("Database/Name"), QStringLiteral("catalogue-host:/srv/VITRANA.GDB"));
            file.setValue(QStringLiteral("Database/UserName"), QStringLiteral("KIOSK"));
        }
        Settings server = Settings::load(ini);
        QCOMPARE(server.databaseName(), QStringLiteral("catalogue-host:/srv/VITRANA.GDB"));
        QCOMPARE(server.userName(), QStringLiteral("KIOSK"));
        qputenv("ISC_USER", "OTHER");
        qputenv("ISC_PASSWORD", "from-environment");
        server = Settings::load(ini);
        QCOMPARE(server.userName(), QStringLiteral("OTHER"));
        QCOMPARE(server.password(), QStringLiteral("from-environment"));
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
    }

    void refusedPasswordDropsOnlyThePassword_data()
    {
        QTest::addColumn<bool>("private_");
        QTest::addColumn<QString>("filePassword");
        QTest::addColumn<QVariant>("environmentUser");
        QTest::addColumn<QVariant>("environmentPassword");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        // An invalid QVariant means that the variable is not set at all, which differs from a
        // variable set to an empty string. The body tells them apart with isValid().
        const QVariant unset;
        QTest::newRow("owner-only file: all of it applies")
            << true << "s3cret" << unset << unset << "KIOSK" << "s3cret" << false;
        QTest::newRow("owner-only file: the environment overrides it")
            << true << "s3cret" << QVariant("OTHER") << QVariant("from-environment") << "OTHER" << "from-environment"
            << false;
        QTest::newRow("readable file: only its password is dropped")
            << false << "s3cret" << unset << unset << "KIOSK" << "" << true;
        QTest::newRow("readable file: the environment's user and password apply")
            << false << "s3cret" << QVariant("OTHER") << QVariant("from-environment") << "OTHER" << "from-environment"
            << true;
        QTest::newRow("readable file: the environment's password alone applies")
            << false << "s3cret" << unset << QVariant("from-environment") << "KIOSK" << "from-environment" << true;
        // A variable that is set but empty still counts as an override: the file's s3cret gives
        // way to an empty password, and nothing is refused because the file is owner-only.
        QTest::newRow("owner-only file: an empty environment password applies")
            << true << "s3cret" << unset << QVariant("") << "KIOSK" << "" << false;
        // Refusal depends on there being a password to protect: the same open permissions that
        // cause a refusal in other rows cause none here.
        QTest::newRow("readable file without a password holds no secret")
            << false << "" << unset << unset << "KIOSK" << "" << false;
    }

    void refusedPasswordDropsOnlyThePassword()
    {
        QFETCH(bool, private_);
        QFETCH(QString, filePassword);
        QFETCH(QVariant, environmentUser);
        QFETCH(QVariant, environmentPassword);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const test::ProgramFolderGuard folder(dir.path());
        const QString ini = dir.filePath(QStringLiteral("vitrana.ini"));
        {
            QSettings file(ini, QSettings::IniFormat);
            file.setValue(QStringLiteral("Database/UserName"), QStringLiteral("KIOSK"));
            if (!filePassword.isEmpty())
                file.setValue(QStringLiteral("Database/Password"), filePassword);
            file.setValue(QStringLiteral("Database/Name"), QStringLiteral("catalogue-host:/srv/VITRANA.GDB"));
            file.setValue(QStringLiteral("Link/WebAddress"), QStringLiteral("www.example.com.tr"));
        }
        // Permissions are set after QSettings has written the file, because they apply to the file
        // on disk. Read access for group and others is what makes a row's file a readable one.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (!private_)
            permissions |= QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(ini, permissions));
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
        if (environmentUser.isValid())
            qputenv("ISC_USER", environmentUser.toString().toUtf8());
        if (environmentPassword.isValid())
            qputenv("ISC_PASSWORD", environmentPassword.toString().toUtf8());

        QStringList refusals;
        // The refusal arrives through the callback while load() still returns usable settings, so
        // the user name, database name and web address of a refused file can be checked below.
        const Settings settings = Settings::load(ini, [&](const Error &error) { refusals << error.message(); });
        // Unset before the comparisons, because a failing QCOMPARE returns from the test at once
        // and would leave the variables set for the tests after it.
        qunsetenv("ISC_USER");
        qunsetenv("ISC_PASSWORD");
        ProgramFolder::setPath(QString());

        QCOMPARE(settings.userName(), user);
        QCOMPARE(settings.password(), password);
        QCOMPARE(settings.databaseName(), QStringLiteral("catalogue-host:/srv/VITRANA.GDB"));
        QCOMPARE(settings.webAddress(), QStringLiteral("www.example.com.tr"));
        QCOMPARE(refusals.size(), refused ? 1 : 0);
        if (refused) {
            // It names the file and the cure, never the secret.
            QVERIFY2(refusals.first().contains(QStringLiteral("chmod 600")), qPrintable(refusals.first()));
            QVERIFY(refusals.first().contains(QFileInfo(ini).absoluteFilePath()));
            QVERIFY(!refusals.first().contains(filePassword));
        }
    }

    void documentThatCannotBeOpenedNamesItsFile_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("named");
        QTest::newRow("document") << true << "/srv/kiosk/Pictures/EN/mixer.pdf" << "\"/srv/kiosk/Pictures/EN/mixer.pdf\"";
        QTest::newRow("web address") << false << " www.korvel.com.tr " << "http://www.korvel.com.tr";
    }

    void documentThatCannotBeOpenedNamesItsFile()
    {
        QFETCH(bool, file);
        QFETCH(QString, target);
        QFETCH(QString, named);
        const auto open = [&](const DocumentOpener &opener) {
            if (file)
                opener.openFile(target);
            else
                opener.openWebAddress(target);
        };
        QList<QUrl> asked;
        const DocumentOpener refusing([&](const QUrl &url) {
            asked << url;
            return false;
        });
        // Starts empty, so an opener that fails without throwing is caught by the contains() check
        // below.
        QString message;
        try {
            open(refusing);
        } catch (const Error &error) {
            message = error.message();
        }
        QCOMPARE(asked.size(), 1);
        QVERIFY2(message.contains(named), qPrintable(message));

        // One that opens raises nothing.
        const DocumentOpener taking([&](const QUrl &url) {
            asked << url;
            return true;
        });
        open(taking);
        // One more request, not two: each opening asks the handler once, and the success path asks
        // for the same address as the failing one.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first(), asked.last());
    }

    void terminationSignalsReachTheEventLoop_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminationSignalsReachTheEventLoop()
    {
        QFETCH(int, signal);
        int received = 0;
        // Blocking comes before install() and before the signal is sent, since the default action
        // of these signals is to end the process, here the test itself.
        TerminationSignals::block();
        TerminationSignals::install([&] { ++received; });
        // To the process, as a service manager sends it: every thread has
        // it blocked, and the signals' own thread takes it.
        ::kill(::getpid(), signal);
        // The callback's count is polled while the event loop runs, so a report delivered through
        // that loop has a chance to arrive.
        QTRY_COMPARE(received, 1);
    }

    // Decoded pixels are taken only as written, on this byte order; any
    // other bytes give no picture, so the PNG is decoded instead. An
    // opaque picture is kept as the window's pixmaps hold one.
    void decodedPictureRefusesOtherBytes_data()
    {
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<int>("cutTo");
        QTest::addColumn<int>("changedByte");
        QTest::addColumn<bool>("taken");
        constexpr int header = 28;
        // In both number columns -1 means leave the bytes alone, because 0 is a real value there:
        // cutting to 0 gives empty input, and changing byte 0 spoils the mark.
        QTest::newRow("translucent, as written") << false << -1 << -1 << true;
        QTest::newRow("opaque, as written") << true << -1 << -1 << true;
        QTest::newRow("header only") << false << header << -1 << false;
        // The whole data is 28 + 37 * 29 * 4 = 4320 bytes; this row keeps 4319, so a single
        // missing byte is enough to refuse the picture.
        QTest::newRow("last row cut short") << false << header + 37 * 29 * 4 - 1 << -1 << false;
        QTest::newRow("shorter than a header") << false << 10 << -1 << false;
        QTest::newRow("another mark") << false << -1 << 0 << false;
        QTest::newRow("the other byte order") << false << -1 << 8 << false;
        QTest::newRow("a width that is not the rows'") << false << -1 << 12 << false;
        QTest::newRow("a format it does not keep") << true << -1 << 24 << false;
        QTest::newRow("empty") << false << 0 << -1 << false;
    }

    void decodedPictureRefusesOtherBytes()
    {
        QFETCH(bool, opaque);
        QFETCH(int, cutTo);
        QFETCH(int, changedByte);
        QFETCH(bool, taken);
        QImage picture(37, 29, QImage::Format_ARGB32);
        // The picture is ARGB32 in both cases and only its alpha values differ, so an opaque row
        // shows that the writer judges the pixels and not the image format.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 7, y * 5, 200, opaque ? 255 : (x + y) * 4));
        QByteArray bytes = DecodedPicture::write(picture);
        QCOMPARE(bytes.size(), 28 + 37 * 29 * 4);
        if (cutTo >= 0)
            bytes.truncate(cutTo);
        // Exclusive-or with a non-zero value changes the byte whatever it held, so the row cannot
        // pass by writing back the same value.
        if (changedByte >= 0)
            bytes[changedByte] = char(bytes.at(changedByte) ^ 0x11);
        const QImage read = DecodedPicture::read(bytes);
        QCOMPARE(!read.isNull(), taken);
        if (!taken)
            return;
        // An opaque picture comes back without alpha and a translucent one with premultiplied
        // alpha. The source is therefore converted to the format read before the pixels are
        // compared.
        QCOMPARE(read.format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(read, picture.convertToFormat(read.format()));
    }

    // Paths stored with backslashes must resolve on a system that separates with slashes; the
    // relative path is also joined to the program folder.
    void storedBackslashesAreSeparators()
    {
        QTemporaryDir dir;
        const test::ProgramFolderGuard folder(dir.path());
        QCOMPARE(ProgramFolder::filePath(QStringLiteral("Pictures\\EN")), dir.path() + QStringLiteral("/Pictures/EN"));
    }
};

VITRANA_TEST_MAIN(PlatformTest)
#include "test_platform.moc"
