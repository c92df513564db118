// The state of edit mode.
#pragma once

namespace lirra {

// Edit mode keeps what it works on in the controls themselves: the rows'
// check marks, the boxes EXCLUDE, ALL and PHYS, and the lists' edit mode;
// the folders it excludes are the scan's (`Scan.ExcludeDirs`). Nothing of
// its own outlives a handler.
struct EditState {};

}  // namespace lirra
