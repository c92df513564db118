// A scripted audio engine for tests that need exact playing positions.
#pragma once

#include <QString>

#include "audio/audio_library.h"

namespace lirra::test {

// The scripted engine: one process-wide script (the binding takes plain
// function pointers). Positions and lengths are in tenths of a second; one
// tenth is 10 bytes. Safe to use from the monitor's thread.
namespace scripted {

// Files the engine can open, with their length; others fail to open.
void Reset();
void AddFile(const QString& path, int tenths);
// A length given in bytes (one tenth of a second is 10 bytes).
void AddFileBytes(const QString& path, int bytes);
// Opening succeeds but starting it fails ("Error playing stream!").
void FailPlay(const QString& path);
// Position and state of the stream opened last.
void SetPosition(int tenths);
int Position();
void StopStream();  // the stream reports itself stopped (end of file)
bool Paused();
int OpenStreams();  // created and not yet freed
QString LastOpened();
// The operations of the script, for AudioLibrary::BindScripted; without a
// device, starting the output fails ("Can't initialize device").
AudioApi Api(bool deviceWorks = true);

}  // namespace scripted

}  // namespace lirra::test
