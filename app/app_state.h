// The window's own state: where it lives, what it started with, whether it
// runs and is active.
#pragma once

#include <atomic>
#include <memory>
#include <random>

#include <QString>

#include "app/options.h"
#include "platform/window_flags.h"
#include "ui/window_frame.h"

namespace lirra {

struct AppState {
    AppState() = default;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    std::shared_ptr<WindowFlags> Flags = std::make_shared<WindowFlags>();
    std::atomic<bool>& AppRunning = Flags->AppRunning;
    std::atomic<bool>& Started = Flags->Started;
    std::atomic<bool>& FormActive = Flags->FormActive;

    QString ExeDir;
    QString SettingsDir;
    QString PluginDir;
    QString PlaylistDir;
    bool AudioReady = false;
    bool ChineseUI = false;
    bool CenterWindow = true;
    TBoundsRect NormalBounds;
    TOptionFlags OptionFlags{};
    QString PluginExts;
    QString MediaFilter;
    std::mt19937 Rng;  // seeded once at start-up; every random choice draws from it
};

}  // namespace lirra
