// A scripted audio engine for the CUE and scan tests: it "decodes" exactly the
// files it was told about, with the lengths it was told, so segment ends are
// known to the tenth. User-interface thread only.
#pragma once

#include <QString>

namespace lirra {
class AudioLibrary;
}

namespace lirra::test {

// Binds the script to `audio` (replacing its table) and forgets earlier lengths.
void BindLengthScript(AudioLibrary& audio);
// From now on `path` opens as a stream of `seconds`.
void ScriptLength(const QString& path, double seconds);

}  // namespace lirra::test
