#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace vitrana {

// The save dialog of a kiosk: a name field and the folder it saves into,
// nothing more. A file dialog would let a visitor browse the disk, delete
// or rename what the kiosk's user may write (the catalogue and its
// settings among it); here no file is shown and no other folder reached.
class KioskSaveDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char *kNameField = "edFileName";

    KioskSaveDialog(const QString &folder, const QString &caption, QWidget *parent = nullptr);

    QString name() const;
    // The file that name stands for in folder, ".jpg" added unless it ends
    // so; empty for a name that is not a plain, visible file name: empty,
    // with a separator, starting with a dot ("..", hidden files) or holding
    // control characters.
    static QString targetIn(const QString &folder, const QString &name);

private:
    QString m_folder;
    QLineEdit *m_name;
    QPushButton *m_save;
};

} // namespace vitrana
