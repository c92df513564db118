#include "ui/qt/style_icons.h"

#include <QStyle>

namespace lirra::qt {

namespace {

struct StyleIcon {
    const char16_t* styleName;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

constexpr StyleIcon kIcons[] = {
    {u"detailstoolbutton", "open-menu", QStyle::SP_FileDialogDetailedView},
    {u"arrowlefttoolbutton", "go-previous", QStyle::SP_ArrowLeft},
    {u"arrowrighttoolbutton", "go-next", QStyle::SP_ArrowRight},
    {u"rewindtoolbutton", "media-skip-backward", QStyle::SP_MediaSkipBackward},
    {u"forwardtoolbutton", "media-skip-forward", QStyle::SP_MediaSkipForward},
    {u"playtoolbutton", "media-playback-start", QStyle::SP_MediaPlay},
    {u"pausetoolbutton", "media-playback-pause", QStyle::SP_MediaPause},
    {u"searchtoolbutton", "edit-find", QStyle::SP_FileDialogContentsView},
};

}  // namespace

QIcon IconForStyle(const QString& styleName, const QStyle* style) {
    for (const StyleIcon& icon : kIcons) {
        if (styleName != QStringView(icon.styleName)) continue;
        const QIcon themed = QIcon::fromTheme(QLatin1String(icon.themeName));
        if (!themed.isNull()) return themed;
        return style != nullptr ? style->standardIcon(icon.fallback) : QIcon();
    }
    return {};
}

}  // namespace lirra::qt
