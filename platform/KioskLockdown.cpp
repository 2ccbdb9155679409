/*
 * Keeps one set of kiosk rules for the whole program and asks for the staff PIN against them. Both
 * setters end in the same static object, which admit() looks up afresh on each call. Setting and
 * reading take no lock, so they belong on one thread.
 */
#include "platform/KioskLockdown.h"

#include <QInputDialog>
#include <QLineEdit>

#include "platform/ErrorBox.h"
#include "platform/Settings.h"
#include "platform/StaffPin.h"

namespace vitrana {

namespace {
KioskLockdown::Rules &current()
{
    static KioskLockdown::Rules rules;
    return rules;
}
} // namespace

void KioskLockdown::apply(const Settings &settings)
{
    // Filled by position: the values must stay in the order Rules declares its fields, locked,
    // staffPinHash, saveFolder.
    setRules({settings.kioskEnabled(), settings.staffPinHash(), settings.saveFolder()});
}

void KioskLockdown::setRules(Rules rules)
{
    current() = std::move(rules);
}

const KioskLockdown::Rules &KioskLockdown::rules()
{
    return current();
}

bool StaffGate::admit(const ErrorBox &errors, QWidget *parent)
{
    const KioskLockdown::Rules &rules = KioskLockdown::rules();
    if (!rules.locked)
        return true;
    if (rules.staffPinHash.isEmpty()) {
        errors.showError(QStringLiteral("This kiosk has no staff PIN; set one with \"vitrana-catalog set-pin\""),
                            parent);
        return false;
    }
    QInputDialog dialog(parent);
    dialog.setObjectName(QLatin1String(kDialogName));
    dialog.setWindowTitle(QStringLiteral("Staff"));
    dialog.setLabelText(QStringLiteral("Staff PIN:"));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // Cancelling refuses without a message, unlike a wrong PIN below.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (StaffPin::matches(rules.staffPinHash, dialog.textValue()))
        return true;
    errors.showError(QStringLiteral("Wrong staff PIN"), parent);
    return false;
}

} // namespace vitrana
