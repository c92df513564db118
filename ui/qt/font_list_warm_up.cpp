/*
 * Starts reading the font list on construction and joins that thread in Wait, which the destructor
 * also calls.
 */
#include "ui/qt/font_list_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

namespace lirra::qt {

FontListWarmUp::FontListWarmUp() : thread_([] { QFontDatabase::families(); }) {}

FontListWarmUp::~FontListWarmUp() {
    Wait();
}

void FontListWarmUp::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace lirra::qt
