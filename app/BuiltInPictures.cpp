#include "app/BuiltInPictures.h"

namespace vitrana {

// Buttons have three looks, pages one picture.
QStringList builtInPicturesInBuildOrder()
{
    const struct
    {
        const char *name;
        bool button;
    } pictures[] = {{"button_language", true}, {"button_exit", true}, {"home", false},
                    {"button_large", true},    {"menu", false},       {"button_nav", true},
                    {"button_header", true},   {"browse", false},     {"decor", false}};
    QStringList resources;
    for (const auto &picture : pictures) {
        const QString base = QStringLiteral(":/images/") + QLatin1String(picture.name);
        resources << base + QStringLiteral(".png");
        if (picture.button)
            resources << base + QStringLiteral("_hover.png") << base + QStringLiteral("_pressed.png");
    }
    return resources;
}

} // namespace vitrana
