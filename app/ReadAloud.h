#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QAbstractItemView;
class QStackedWidget;

namespace vitrana {

struct AccessibilityTexts;
class Speaker;

// Reads the screen aloud for a visitor who cannot see it: each page's
// title as it shows, the product's name as a product opens, the caption
// of the control that takes the focus, the focused row of a list with its
// place ("3 of 12") and how many products a search found.
//
// A touch only says what is under the finger; a second touch on the same
// control within a second presses it. A blind visitor finds the buttons
// by touch without pressing them by accident.
class ReadAloud : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSecondTouchMs = 1000;

    // pages: the window's pages, whose titles are read as they show.
    ReadAloud(QStackedWidget *pages, QObject *parent = nullptr);
    ~ReadAloud() override;

    // The engine is made when first needed; a test gives its own.
    void setSpeaker(std::unique_ptr<Speaker> speaker);
    Speaker &speaker();
    void setActive(bool active);
    bool active() const { return m_active; }
    // The visitor's language: the voice and the program's own words.
    void setLanguage(const QLocale &language, const QString &voice, const AccessibilityTexts &texts);
    // The list whose model holds the search's results.
    void watchResults(QAbstractItemView *results);
    // The page's title changed while it shows: another product opened or
    // swiped to, or another language chosen.
    void titleChanged();
    // What a control is called aloud: its caption, and whether a toggle is on.
    QString describe(QWidget *control) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sayLater(const QString &text);
    void sayTitleLater();
    void flush();
    QString pageTitle() const;
    QString describeRow(const QAbstractItemView *view, int row) const;
    void focusChanged(QWidget *now, Qt::FocusReason reason);
    void watchView(QAbstractItemView *view);
    void connectResults();
    bool exploreFirst(QWidget *receiver, const QPoint &position);

    QStackedWidget *m_pages;
    std::unique_ptr<Speaker> m_speaker;
    bool m_active = false;
    const AccessibilityTexts *m_texts;
    QLocale m_language;
    QString m_voice;
    QTimer m_flush;
    bool m_titleDue = false;
    bool m_resultsDue = false;
    QStringList m_pending;
    QPointer<QAbstractItemView> m_results;
    QMetaObject::Connection m_resultsConnection;
    // The control a touch last explored, and when.
    QPointer<QWidget> m_explored;
    // Where the focus was last; hidden when a page change moved it on.
    QPointer<QWidget> m_lastFocus;
    int m_exploredRow = -1;
    QElapsedTimer m_exploredAt;
    bool m_swallowRelease = false;
};

} // namespace vitrana
