// The per-thread memory of the scans' last winners.
#include "collision/shape_hint.hpp"

namespace rivlox {

constinit thread_local ShapeHint shape_hints[kShapeHintSlots] = {};

void forget_shape_hints() {
    for (ShapeHint& h : shape_hints) h = ShapeHint{};
}

}  // namespace rivlox
