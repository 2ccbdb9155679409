#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;

namespace vitrana {

// High contrast's rules on the widgets that draw from a style sheet of their
// own. Setting a style sheet polishes the widget and all its children again,
// about a millisecond for a list or the on-screen keyboard, so a widget out
// of sight gets its look when it next shows: a toggle costs what the visitor
// sees, and each page pays once for its own widgets when it appears.
class ContrastStyleSheets : public QObject
{
public:
    explicit ContrastStyleSheets(QString rules, QObject *parent = nullptr);

    // Keeps the widget's own style sheet, the one high contrast adds to
    // and gives back; a widget already known keeps what it had.
    void add(QWidget *widget);
    void setOn(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(QWidget *widget, const QString &own) const;

    QString m_rules;
    bool m_on = false;
    QHash<QObject *, QString> m_ownSheets;
};

} // namespace vitrana
