/*
 * Turns a status code into a fixed Czech text, using the code as table index.
 */
#include "rivlox/track_check.hpp"

namespace rivlox {

const char* track_status_text(int code) {
    static const char* const kTexts[] = {
        "v pořádku",
        "trať bez startu",
        "vnitřní chyba / málo paměti",
        "víc startů",
        "nenavazující dílce",
        "protisměr",
        "moc dílců",
        "trasa neprojde do cíle",
        "moc odboček",
        "krátký rozjezd před skokem",
        "dlouhý skok",
        "nenavazující krajina",
    };
    // 11 is the last index of the twelve texts, so a longer table needs this bound raised.
    if (code < 0 || code > 11) return "chybný vstup";
    return kTexts[code];
}

}  // namespace rivlox
