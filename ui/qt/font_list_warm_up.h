// Reads the system's font list on a background thread while the window is
// being set up, so the first text the window lays out does not have to wait
// for the whole list to be read on the user-interface thread.
#pragma once

#include <thread>

namespace lirra::qt {

class FontListWarmUp {
public:
    // Needs the application object; starts reading at once.
    FontListWarmUp();
    // Waits for the reading to end.
    ~FontListWarmUp();
    FontListWarmUp(const FontListWarmUp&) = delete;
    FontListWarmUp& operator=(const FontListWarmUp&) = delete;

    // Waits for the reading to end. Call it, on the thread that made this
    // object, before the first use of a font: the font database would make a
    // use wait anyway, but this wait is one every thread checker sees.
    void Wait();

private:
    std::thread thread_;
};

}  // namespace lirra::qt
