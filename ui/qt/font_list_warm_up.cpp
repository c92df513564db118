#include "ui/qt/font_list_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

namespace lirra::qt {

// The font database serialises its users: text laid out while the list is
// being read waits for it, then finds it ready.
FontListWarmUp::FontListWarmUp() : thread_([] { QFontDatabase::families(); }) {}

FontListWarmUp::~FontListWarmUp() {
    thread_.join();
}

}  // namespace lirra::qt
