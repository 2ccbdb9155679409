#pragma once

#include <QLabel>

#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"

namespace vitrana {

// The distributor's web address on every page: a left click on the text,
// or Ctrl+Enter while it has the focus, opens it in the browser.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr const char *kAddressCodeWindow = "dlgAddressCode";
    // Pixels per QR module: large enough for a phone held at arm's length.
    static constexpr int kModulePixels = 8;

    explicit LinkLabel(QWidget *parent = nullptr);
    // The address shown, who opens it in the browser, and where a failure
    // to open it is shown.
    void setAddress(const QString &address, const DocumentOpener &opener, const ErrorBox &errors);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openAddress();
    void showAddressCode();

    DocumentOpener m_opener;
    ErrorBox m_errors;
};

} // namespace vitrana
