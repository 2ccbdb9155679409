#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramFolder.h"

namespace vitrana {

namespace {
constexpr auto kUserKey = "Database/UserName";
constexpr auto kPasswordKey = "Database/Password";
constexpr auto kNameKey = "Database/Name";
constexpr auto kWebAddressKey = "Link/WebAddress";
constexpr auto kStaffPinKey = "Kiosk/StaffPin";
constexpr auto kMetricsFileKey = "Status/MetricsFile";
constexpr auto kMetricsFileVariable = "VITRANA_METRICS_FILE";

bool &forcedKiosk()
{
    static bool forced = false;
    return forced;
}

// Every [Kiosk] key is read here.
KioskSettings readKiosk(const QSettings &file)
{
    KioskSettings kiosk;
    kiosk.enabled = file.value("Kiosk/Enabled", kiosk.enabled).toBool();
    kiosk.screen = file.value("Kiosk/Screen").toString().trimmed();
    bool number = false;
    const int idle = file.value("Kiosk/IdleSeconds", kiosk.idleSeconds).toInt(&number);
    // A mistyped or negative time keeps the default rather than turning
    // the return home off.
    if (number && idle >= 0)
        kiosk.idleSeconds = idle;
    const int attract = file.value("Kiosk/AttractSeconds", kiosk.attractSeconds).toInt(&number);
    if (number && attract >= 0)
        kiosk.attractSeconds = attract;
    // The hash holds commas ("m=65536,t=2,p=1"): copied into the file by
    // hand without quotes, QSettings reads it as a list.
    const QVariant pin = file.value(kStaffPinKey);
    kiosk.staffPinHash =
        (pin.typeId() == QMetaType::QStringList ? pin.toStringList().join(QLatin1Char(',')) : pin.toString()).toLatin1();
    // A relative folder would depend on where the kiosk was started.
    const QString saveFolder = file.value("Kiosk/SaveFolder").toString().trimmed();
    if (QFileInfo(saveFolder).isAbsolute())
        kiosk.saveFolder = QDir::cleanPath(saveFolder);
    return kiosk;
}

// A path from the file: a relative one is the program folder's; empty
// stays empty, for none.
QString programFolderPath(const QVariant &value)
{
    const QString path = value.toString().trimmed();
    if (path.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(path).isAbsolute() ? path : ProgramFolder::filePath(path));
}

bool readableByOthers(const QFileInfo &info)
{
    return info.permissions() & (QFile::ReadGroup | QFile::ReadOther);
}
} // namespace

Settings Settings::load(const QString &fileName, const ErrorBox &errors)
{
    return load(fileName, [&errors](const Error &refusal) { errors.showError(refusal.message()); });
}

QString Settings::defaultFileName()
{
    return ProgramFolder::path() + QLatin1String(kFileName);
}

Settings Settings::load(const QString &fileName, const Refusal &refused)
{
    const auto refuse = [&refused](const Error &refusal) {
        if (refused)
            refused(refusal);
        else
            ErrorBox().showError(refusal.message());
    };
    Settings settings;
    // The kiosk's service names the file node_exporter reads; a site's
    // own key, even an empty one, wins.
    settings.m_status.metricsFile = programFolderPath(qEnvironmentVariable(kMetricsFileVariable));
    const QFileInfo info(fileName);
    if (info.exists()) {
        QSettings file(fileName, QSettings::IniFormat);
        if (!info.isReadable() || file.status() != QSettings::NoError) {
            refuse(Error(QStringLiteral("The settings file \"%1\" cannot be read").arg(info.absoluteFilePath())));
        } else {
            settings.m_userName = file.value(kUserKey, settings.m_userName).toString();
            settings.m_password = file.value(kPasswordKey).toString();
            settings.m_databaseName = file.value(kNameKey).toString().trimmed();
            settings.m_webAddress = file.value(kWebAddressKey, settings.m_webAddress).toString();
            settings.m_kiosk = readKiosk(file);
            settings.m_accessibility = AccessibilitySettings::read(file);
            settings.m_documentAddress = file.value("Link/DocumentAddress").toString().trimmed();
            settings.m_usageFolder = programFolderPath(file.value("Stats/Folder"));
            if (file.contains(kMetricsFileKey))
                settings.m_status.metricsFile = programFolderPath(file.value(kMetricsFileKey));
            settings.m_status.folder = programFolderPath(file.value("Status/Folder"));
            // Like .pgpass: a password that others can read is no secret, so
            // it is not used; nothing else in the file is secret.
            if (!settings.m_password.isEmpty() && readableByOthers(info)) {
                settings.m_password.clear();
                refuse(Error(QStringLiteral("The settings file \"%1\" holds a password and can be read by other "
                                            "users; make it readable by its owner only (chmod 600 \"%1\")")
                                 .arg(info.absoluteFilePath())));
            }
        }
    }
    if (qEnvironmentVariableIsSet("ISC_USER"))
        settings.m_userName = qEnvironmentVariable("ISC_USER");
    if (qEnvironmentVariableIsSet("ISC_PASSWORD"))
        settings.m_password = qEnvironmentVariable("ISC_PASSWORD");
    return settings;
}

void Settings::forceKiosk(bool forced)
{
    forcedKiosk() = forced;
}

bool Settings::kioskForced()
{
    return forcedKiosk();
}

void Settings::storeStaffPinHash(const QString &fileName, const QByteArray &hash)
{
    const bool isNew = !QFileInfo::exists(fileName);
    if (isNew) {
        QFile created(fileName);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !created.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            throw Error(QStringLiteral("The settings file \"%1\" cannot be made: %2").arg(fileName, created.errorString()));
    }
    QSettings file(fileName, QSettings::IniFormat);
    file.setValue(kStaffPinKey, QString::fromLatin1(hash));
    file.sync();
    if (file.status() != QSettings::NoError)
        throw Error(QStringLiteral("The settings file \"%1\" cannot be written").arg(fileName));
}

QString Settings::databaseName() const
{
    if (m_databaseName.isEmpty())
        return ProgramFolder::path() + QLatin1String(kDatabaseFile);
    // "host:/path" reaches a server; anything else is a file, and embedded
    // mode would resolve a relative one against the current directory.
    if (m_databaseName.contains(QLatin1Char(':')) || QFileInfo(m_databaseName).isAbsolute())
        return m_databaseName;
    return ProgramFolder::filePath(m_databaseName);
}

} // namespace vitrana
