#pragma once

#include <array>

#include <QLineEdit>

#include "app/BrowsePage.h"

namespace vitrana {

// Page 4: the product's name and the first two pages of its document.
// The holders keep the path last given to each picture, which is what a
// click on the picture previews.
class ProductPage : public BrowsePage
{
    Q_OBJECT
public:
    static constexpr QSize kPictureBox = QSize(270, 350);

    explicit ProductPage(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    PictureBox *picture(int place) const { return m_pictures[size_t(place)]; }
    QLineEdit *holder(int place) const { return m_holders[size_t(place)]; }

Q_SIGNALS:
    void pictureClicked(int place);

private:
    QLabel *m_name;
    std::array<PictureBox *, 2> m_pictures{};
    std::array<QLineEdit *, 2> m_holders{};
};

} // namespace vitrana
