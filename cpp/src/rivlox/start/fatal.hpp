#pragma once
// The failure of the classic game-state initialisation and memory manager.
//
// `init_game_state`, `mmgr_alloc_pages` and `mmgr_release` report a failure
// by throwing a `Fatal` with one of their fixed texts; `track_setup` catches
// it and returns 2 with the text as its message. Thrown by value, caught by
// reference.

#include <exception>
#include <string>

namespace rivlox {

class Fatal : public std::exception {
public:
    explicit Fatal(std::string message);
    ~Fatal() override;

    // The message text (UTF-8), owned by the exception.
    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace rivlox
