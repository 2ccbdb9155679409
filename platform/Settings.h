#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/AccessibilitySettings.h"

namespace vitrana {

class Error;
class ErrorBox;

// The [Kiosk] group: how the browser behaves on an unattended screen.
struct KioskSettings
{
    static constexpr int kDefaultIdleSeconds = 120;
    static constexpr int kDefaultAttractSeconds = 60;

    // Whole screen, frameless, the design scaled to fill it.
    bool enabled = false;
    // The screen's name as the window system gives it; empty for the primary.
    QString screen;
    // Quiet seconds before the browser goes back home; 0 never.
    int idleSeconds = kDefaultIdleSeconds;
    // Quiet seconds on the home page before the slideshow that invites a
    // passer-by; 0 never. Applies in kiosk mode and out of it.
    int attractSeconds = kDefaultAttractSeconds;
    // The staff PIN's slow hash, never the PIN (StaffPin).
    QByteArray staffPinHash;
    // Where a kiosk visitor may save, absolute; empty for nowhere.
    QString saveFolder;
};

// The [Status] group: what a fleet's monitor may read of the kiosk.
// Relative paths are the program folder's; empty means none.
struct StatusSettings
{
    // The figures in Prometheus' text format, for node_exporter's textfile
    // collector ("/var/lib/prometheus/node-exporter/vitrana.prom"). Without
    // the key, VITRANA_METRICS_FILE in the environment gives it.
    QString metricsFile;
    // Where SIGUSR1 puts a picture of the screen (screen.png).
    QString folder;
};

// The site's settings: database user, password and name, and the web
// address of the link labels. Read from an INI file (vitrana.ini in the
// program's folder unless the command line names another); the Firebird
// conventions ISC_USER and ISC_PASSWORD override the file.
class Settings
{
public:
    static constexpr const char *kFileName = "vitrana.ini";
    static constexpr const char *kDefaultUser = "SYSDBA";
    static constexpr const char *kDefaultWebAddress = "www.korvel.com.tr";
    static constexpr const char *kDatabaseFile = "VITRANA.GDB";

    // Told what was refused of the file; the default shows it in the modal error box.
    using Refusal = std::function<void(const Error &refusal)>;

    // A missing file gives the defaults. A file that cannot be read is
    // refused whole; one that holds a password and can be read by group or
    // others loses that password and keeps the rest. Either way the refusal
    // is reported and the environment's overrides still apply.
    static Settings load(const QString &fileName, const Refusal &refused = {});
    // The same, a refusal shown in errors.
    static Settings load(const QString &fileName, const ErrorBox &errors);
    static QString defaultFileName();

    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    // Either an absolute path or "host:/path" for a Firebird server.
    QString databaseName() const;
    QString webAddress() const { return m_webAddress; }
    // [Link] DocumentAddress: the address of a product's document on the
    // web, with {folder} and {document} in it; empty for no QR code.
    QString documentAddress() const { return m_documentAddress; }
    // [Stats] Folder: where the daily usage counts go, absolute; empty for
    // nowhere. A relative folder is the program folder's.
    QString usageFolder() const { return m_usageFolder; }
    const KioskSettings &kiosk() const { return m_kiosk; }
    const AccessibilitySettings &accessibility() const { return m_accessibility; }
    const StatusSettings &status() const { return m_status; }

    // [Kiosk] Enabled, or --kiosk on the browser's command line.
    bool kioskEnabled() const { return m_kiosk.enabled || kioskForced(); }
    static void forceKiosk(bool forced);
    QByteArray staffPinHash() const { return m_kiosk.staffPinHash; }
    QString saveFolder() const { return m_kiosk.saveFolder; }
    // Writes the PIN's hash into the file, which is made readable by its
    // owner only when it is new; raises Error when it cannot be written.
    static void storeStaffPinHash(const QString &fileName, const QByteArray &hash);

private:
    static bool kioskForced();

    QString m_userName = QString::fromLatin1(kDefaultUser);
    QString m_password;
    QString m_databaseName;
    QString m_webAddress = QString::fromLatin1(kDefaultWebAddress);
    QString m_documentAddress;
    QString m_usageFolder;
    KioskSettings m_kiosk;
    AccessibilitySettings m_accessibility;
    StatusSettings m_status;
};

} // namespace vitrana
