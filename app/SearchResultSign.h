#pragma once

#include <QWidget>

namespace vitrana {

// What a search found, in a form every visitor reads whatever their
// language: a magnifying glass with the number of results beside the box,
// or, when nothing was found, a large crossed-out glass and "0" in the
// results list's place, so an empty list never looks like a search still
// running or a broken page.
class SearchResultSign : public QWidget
{
    Q_OBJECT
public:
    explicit SearchResultSign(QWidget *parent = nullptr);

    // The results of the last search; a negative count for none yet.
    void setCount(int count);
    int count() const { return m_count; }
    bool nothingFound() const { return m_count == 0; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = -1;
};

} // namespace vitrana
