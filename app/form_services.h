// What the window takes from outside: the program folder, the audio library,
// the hand-over to the user-interface thread, the clock, the system language,
// and the few things only the real screen knows. Tests pass their own.
#pragma once

#include <functional>
#include <memory>

#include <QRect>
#include <QSizeF>
#include <QString>

namespace lirra {

class AudioLibrary;
class Clock;
class Dispatcher;
class HttpClient;
class MediaControls;
class MediaPlayerHost;
class Notifier;
class TagReader;

struct FormServices {
    // Folder of the executable, with a trailing separator.
    QString ExeDir;
    // Folder of lirra.ini and the playlists folder, each with a trailing
    // separator; empty: beside the executable.
    QString SettingsDir;
    QString PlaylistDir;
    AudioLibrary& Audio;
    Dispatcher& Ui;
    const Clock& Time;
    // Makes the tag reader of the playing stream (TagLib in the player); the
    // window has no tags without it.
    std::function<std::unique_ptr<TagReader>()> MakeTagReader;
    // Windows language identifier of the system's default language.
    int LanguageId = 1033;
    // Shows a modal message box; returns when the user dismissed it.
    std::function<void(const QString& text)> ShowMessage;
    // The screen's available area (without panels and task bars).
    std::function<QRect()> WorkArea;
    // The whole screen.
    std::function<QRect()> ScreenArea;
    // Size of one line of `text` in the window's font scaled by `scale`.
    std::function<QSizeF(const QString& text, double scale)> MeasureText;
    // The same in the font the list rows are drawn with (the number and time
    // columns are measured in it); MeasureText when absent.
    std::function<QSizeF(const QString& text, double scale)> MeasureListText;
    // Makes the desktop's notification service (at the first activation);
    // no notifications without it.
    std::function<std::unique_ptr<Notifier>()> MakeNotifier;
    // Makes the desktop's media controls over the window's side of them (at
    // start-up); none without it.
    std::function<std::unique_ptr<MediaControls>(MediaPlayerHost&)> MakeMediaControls;
    // Makes the HTTP client of one lyrics or cover download (libcurl in the
    // player); nothing is downloaded without it.
    std::function<std::unique_ptr<HttpClient>()> MakeHttpClient;
};

}  // namespace lirra
