#include "resources/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function at the scope it is used in, so it must
// be expanded outside our namespace to name the one rcc generated.
static void initVitranaResources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(decoded);
}

namespace vitrana {

void initResources()
{
    initVitranaResources();
}

QIcon toolIcon(ToolIcon which)
{
    // Each has an @2x file beside it, which QIcon picks for dense screens.
    switch (which) {
    case ToolIcon::Save: return QIcon(QStringLiteral(":/images/icon_save.png"));
    case ToolIcon::Document: return QIcon(QStringLiteral(":/images/icon_pdf.png"));
    case ToolIcon::Print: return QIcon(QStringLiteral(":/images/icon_print.png"));
    }
    return QIcon();
}

} // namespace vitrana
