// The cover picture behind the lyrics page.
#pragma once

namespace lirra {

struct CoverState {};

}  // namespace lirra
