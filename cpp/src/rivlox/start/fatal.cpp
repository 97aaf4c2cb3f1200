/*
 * Keeps the failure text by value, so what() stays valid while the exception lives.
 */
#include "start/fatal.hpp"

#include <utility>

namespace rivlox {

Fatal::Fatal(std::string message) : message_(std::move(message)) {}

Fatal::~Fatal() = default;

const char* Fatal::what() const noexcept { return message_.c_str(); }

}  // namespace rivlox
