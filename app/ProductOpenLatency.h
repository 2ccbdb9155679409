#pragma once

#include <array>
#include <chrono>

#include <QObject>

class QWidget;

namespace vitrana {

class PageFlow;
class ProductPage;

// How long a visitor waits for a product page: from the touch, click or
// key that asked for it to the paint that shows both of its pictures, as
// the visitor sees it rather than as the code thinks of it. An opening no
// input asked for (a catalogue's own refresh) is not measured.
class ProductOpenLatency : public QObject
{
    Q_OBJECT
public:
    // Input is watched from now on; the product page is the flow's, watched
    // from when it is built, so an open that builds it is measured too.
    explicit ProductOpenLatency(PageFlow *flow, QObject *parent = nullptr);
    ~ProductOpenLatency() override;

Q_SIGNALS:
    void measured(double seconds);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchPage(ProductPage *page);
    void picturesShown();

    using Clock = std::chrono::steady_clock;
    ProductPage *m_page = nullptr;
    std::array<QWidget *, 2> m_places{};
    Clock::time_point m_input;
    bool m_inputWaiting = false;
    // After the pictures were placed: which places have painted them.
    bool m_armed = false;
    std::array<bool, 2> m_painted{};
};

} // namespace vitrana
