#include "app/ReadAloud.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStackedWidget>

#include "app/AccessibilityTexts.h"
#include "app/HomePage.h"
#include "app/ListPage.h"
#include "app/MenuPage.h"
#include "app/ProductPage.h"
#include "app/SearchPage.h"
#include "platform/QtSpeaker.h"

namespace vitrana {

ReadAloud::ReadAloud(QStackedWidget *pages, QObject *parent)
    : QObject(parent), m_pages(pages), m_texts(&AccessibilityTexts::forLanguage(QStringLiteral("en")))
{
    // What is due in one turn of the event loop is said at once: the title
    // of a page and the result count it shows, not one cutting the other.
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    connect(&m_flush, &QTimer::timeout, this, &ReadAloud::flush);
    connect(pages, &QStackedWidget::currentChanged, this, [this] {
        connectResults();
        sayTitleLater();
    });
}

ReadAloud::~ReadAloud()
{
    qApp->removeEventFilter(this);
}

void ReadAloud::setSpeaker(std::unique_ptr<Speaker> speaker)
{
    m_speaker = std::move(speaker);
    m_speaker->setVoice(m_language, m_voice);
}

Speaker &ReadAloud::speaker()
{
    if (!m_speaker)
        setSpeaker(std::make_unique<QtSpeaker>());
    return *m_speaker;
}

void ReadAloud::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_pending.clear();
    m_titleDue = false;
    m_resultsDue = false;
    m_explored = nullptr;
    if (active) {
        qApp->installEventFilter(this);
        sayTitleLater();
    } else {
        qApp->removeEventFilter(this);
        if (m_speaker)
            m_speaker->stop();
    }
}

void ReadAloud::setLanguage(const QLocale &language, const QString &voice, const AccessibilityTexts &texts)
{
    m_language = language;
    m_voice = voice;
    m_texts = &texts;
    if (m_speaker)
        m_speaker->setVoice(language, voice);
}

void ReadAloud::watchResults(QAbstractItemView *results)
{
    m_results = results;
    connectResults();
}

void ReadAloud::connectResults()
{
    // The results' model is given to the list when the search page opens.
    disconnect(m_resultsConnection);
    if (!m_results || !m_results->model())
        return;
    // Counted when said, in the words of the language chosen by then.
    m_resultsConnection = connect(m_results->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_active && m_results && m_results->isVisible()) {
            m_resultsDue = true;
            m_flush.start();
        }
    });
}

void ReadAloud::titleChanged()
{
    sayTitleLater();
}

void ReadAloud::sayLater(const QString &text)
{
    if (!m_active || text.trimmed().isEmpty())
        return;
    m_pending << text.trimmed();
    m_flush.start();
}

void ReadAloud::sayTitleLater()
{
    if (!m_active)
        return;
    // Read when the turn ends: a page is shown before it is filled.
    m_titleDue = true;
    m_flush.start();
}

void ReadAloud::flush()
{
    // The page has been filled by now, its results list given its model.
    connectResults();
    QStringList said;
    if (std::exchange(m_titleDue, false)) {
        said << pageTitle();
        // The new page's list may have taken the focus before it was
        // filled, when there was nothing in it to say or to follow.
        if (auto *view = qobject_cast<QAbstractItemView *>(QApplication::focusWidget()); view && view->isVisible()) {
            watchView(view);
            said << describe(view);
        }
    }
    if (std::exchange(m_resultsDue, false) && m_results && m_results->model())
        said << m_texts->results.arg(m_results->model()->rowCount());
    said << std::exchange(m_pending, {});
    said.removeAll(QString());
    said.removeDuplicates();
    if (m_active && !said.isEmpty())
        speaker().say(said.join(QStringLiteral(". ")));
}

QString ReadAloud::pageTitle() const
{
    QWidget *sheet = m_pages->currentWidget();
    if (!sheet)
        return {};
    if (sheet->findChild<HomePage *>())
        return m_texts->chooseLanguage;
    if (sheet->findChild<MenuPage *>())
        return m_texts->menu;
    if (auto *product = sheet->findChild<ProductPage *>())
        return product->nameLabel()->text();
    if (auto *search = sheet->findChild<SearchPage *>())
        return search->searchBox()->placeholderText();
    if (auto *list = sheet->findChild<ListPage *>())
        return list->header()->text();
    return {};
}

QString ReadAloud::describe(QWidget *control) const
{
    if (!control)
        return {};
    if (auto *view = qobject_cast<QAbstractItemView *>(control))
        return describeRow(view, view->currentIndex().row());
    QString name = control->accessibleName();
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        if (name.isEmpty())
            name = button->text();
        if (button->isCheckable())
            name += QStringLiteral(", ") + (button->isChecked() ? m_texts->on : m_texts->off);
    } else if (auto *box = qobject_cast<QLineEdit *>(control)) {
        if (name.isEmpty())
            name = box->placeholderText();
        if (!box->text().isEmpty())
            name += QStringLiteral(": ") + box->text();
    } else if (auto *label = qobject_cast<QLabel *>(control); label && name.isEmpty()) {
        name = label->text();
    }
    return name;
}

QString ReadAloud::describeRow(const QAbstractItemView *view, int row) const
{
    const QAbstractItemModel *model = view->model();
    if (!model || row < 0 || row >= model->rowCount())
        return {};
    // The row's text is what the list shows: its one visible column.
    QModelIndex shown = view->currentIndex().row() == row ? view->currentIndex() : model->index(row, 0);
    if (!shown.isValid())
        shown = model->index(row, 0);
    const QString text = model->data(shown).toString();
    return text + QStringLiteral(", ") + m_texts->rowOfRows.arg(row + 1).arg(model->rowCount());
}

void ReadAloud::focusChanged(QWidget *now, Qt::FocusReason reason)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(now))
        watchView(view);
    // Qt moves the focus off a page being hidden onto the next page's first
    // control as if Tab had been pressed: that control is the visitor's
    // choice only when it is the list or box the page is for.
    const bool pageChanged = m_lastFocus && !m_lastFocus->isVisible();
    m_lastFocus = now;
    if (pageChanged && !qobject_cast<QAbstractItemView *>(now) && !qobject_cast<QLineEdit *>(now))
        return;
    // As a page changes, the focus leaves the controls hidden with the old
    // one for whatever button comes next; only the list or box the new
    // page gives the focus to, and a button the visitor moved to with the
    // keys, are worth saying.
    const bool byKeys = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                        || reason == Qt::ShortcutFocusReason;
    if (qobject_cast<QAbstractButton *>(now) ? !byKeys : m_titleDue && reason != Qt::OtherFocusReason)
        return;
    sayLater(describe(now));
}

void ReadAloud::watchView(QAbstractItemView *view)
{
    QItemSelectionModel *selection = view->selectionModel();
    if (!selection || selection->property("vitranaReadAloud").toBool())
        return;
    selection->setProperty("vitranaReadAloud", true);
    QPointer<QAbstractItemView> watched(view);
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this, watched](const QModelIndex &current) {
        if (watched && watched->hasFocus())
            sayLater(describeRow(watched, current.row()));
    });
}

bool ReadAloud::exploreFirst(QWidget *receiver, const QPoint &position)
{
    // The control under the finger: a button, or a list's row.
    QWidget *control = nullptr;
    int row = -1;
    QString said;
    if (auto *button = qobject_cast<QAbstractButton *>(receiver); button && button->isEnabled()) {
        control = button;
        said = describe(button);
    } else if (auto *view = receiver ? qobject_cast<QAbstractItemView *>(receiver->parentWidget()) : nullptr;
               view && receiver == view->viewport()) {
        row = view->indexAt(position).row();
        if (row < 0)
            return false;
        control = view;
        said = describeRow(view, row);
    } else {
        return false;
    }
    if (m_explored == control && m_exploredRow == row && m_exploredAt.isValid()
        && m_exploredAt.elapsed() < kSecondTouchMs) {
        m_explored = nullptr;
        return false;
    }
    m_explored = control;
    m_exploredRow = row;
    m_exploredAt.start();
    // Said now, not with the turn: a touch answers at once.
    speaker().say(said);
    return true;
}

bool ReadAloud::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType())
            focusChanged(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !watched->isWidgetType())
            break;
        if (exploreFirst(static_cast<QWidget *>(watched), mouse->position().toPoint())) {
            m_swallowRelease = true;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (std::exchange(m_swallowRelease, false))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vitrana
