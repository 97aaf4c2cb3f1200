// The per-thread trigonometry mode and the dispatch of det_sin/det_cos.

#include "rivlox/det_math.hpp"

namespace rivlox {

constinit thread_local std::int32_t trig_mode = 0;
constinit thread_local std::int32_t trig_fallback_count = 0;

double det_sin(double x) { return trig_mode == 1 ? det_sin_table(x) : det_sin_fdlibm(x); }

double det_cos(double x) { return trig_mode == 1 ? det_cos_table(x) : det_cos_fdlibm(x); }

}  // namespace rivlox
