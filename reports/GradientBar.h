#pragma once

#include <QWidget>

namespace vitrana {

// The 41-pixel bar under a report list that holds its buttons, shaded
// from white at the top down to silver.
class GradientBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 41;
    explicit GradientBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vitrana
