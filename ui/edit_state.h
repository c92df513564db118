// The state of edit mode.
#pragma once

namespace lirra {

struct EditState {};

}  // namespace lirra
