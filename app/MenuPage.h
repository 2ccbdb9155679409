#pragma once

#include "app/BrowsePage.h"

namespace vitrana {

// The menu: browse by product group or by sector, or search.
class MenuPage : public BrowsePage
{
    Q_OBJECT
public:
    explicit MenuPage(QWidget *parent = nullptr);

    PictureButton *groupsButton() const { return m_groups; }
    PictureButton *sectorsButton() const { return m_sectors; }
    PictureButton *searchButton() const { return m_search; }

    void setCaptions(const LanguageCaptions &captions) override;

Q_SIGNALS:
    void groupsChosen();
    void sectorsChosen();
    void searchChosen();

private:
    PictureButton *m_groups;
    PictureButton *m_sectors;
    PictureButton *m_search;
};

} // namespace vitrana
