/*
 * Asks for a file name and settles which path it stands for, without writing anything itself.
 * targetIn() holds the rules and gives an empty string for a name it refuses. The constructor ties
 * the Save button to that same check, so the button is enabled only while the typed name leads to
 * a path.
 */
#include "preview/KioskSaveDialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitrana {

namespace {
// Longer names are refused rather than cut: most file systems stop at 255
// bytes, and a USB stick's FAT at fewer characters.
constexpr int kLongestName = 120;
} // namespace

KioskSaveDialog::KioskSaveDialog(const QString &folder, const QString &caption, QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("SaveDialog1"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *where = new QLabel(QDir::toNativeSeparators(folder), this);
    where->setObjectName(QStringLiteral("lbSaveFolder"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QLatin1String(kNameField));
    m_name->setMaxLength(kLongestName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_save = buttons->button(QDialogButtonBox::Save);
    // The field starts empty and textChanged has not fired yet, so the button has to be disabled
    // by hand.
    m_save->setEnabled(false);
    layout->addWidget(where);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    connect(m_name, &QLineEdit::textChanged, this,
            [this] { m_save->setEnabled(!targetIn(m_folder, name()).isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString KioskSaveDialog::name() const
{
    return m_name->text().trimmed();
}

QString KioskSaveDialog::targetIn(const QString &folder, const QString &name)
{
    // The length is checked here too, since a caller may pass a name that never went through the
    // field's own limit.
    if (folder.isEmpty() || name.isEmpty() || name.size() > kLongestName || name.startsWith(QLatin1Char('.')))
        return QString();
    const bool plain = std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
    if (!plain)
        return QString();
    const bool isJpeg = name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
                        || name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
    // "photo.JPG" stays as it is, while "photo.png" becomes "photo.png.jpg".
    return QDir(folder).filePath(isJpeg ? name : name + QLatin1String(".jpg"));
}

} // namespace vitrana
