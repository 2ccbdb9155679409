#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace vitrana {

class ErrorBox;
class Settings;

// What kiosk mode keeps from a visitor: leaving the program, the staff's
// commands, files outside the save folder, printing to a file and starting
// a web browser. Set once from the settings when the main window is built;
// outside kiosk mode nothing is locked.
class KioskLockdown
{
public:
    struct Rules
    {
        bool locked = false;
        QByteArray staffPinHash;
        // Empty: nothing can be saved.
        QString saveFolder;
    };

    static void apply(const Settings &settings);
    static void setRules(Rules rules);
    static const Rules &rules();
    static bool locked() { return rules().locked; }
};

// Asks for the staff PIN before a staff action in kiosk mode. Refused, the
// action is not taken and the program runs on.
class StaffGate
{
public:
    static constexpr const char *kDialogName = "dlgStaffPin";

    // True outside kiosk mode, or when the PIN typed matches. With no PIN
    // set a kiosk refuses every staff action: an unattended screen that
    // let anyone quit would hand the visitor the desktop behind it, and
    // the staff can still stop the service or set a PIN with the
    // catalogue tool.
    // Its refusals are shown in errors.
    static bool admit(const ErrorBox &errors, QWidget *parent);
};

} // namespace vitrana
