/*
 * Turns the written name of a key into SDL's symbol for it. The name is folded to lower case, then
 * tried as a single letter or digit, as an entry of the fixed table, and last as a numbered
 * function or keypad key. The first form that fits decides; a name that fits none gives
 * SDLK_UNKNOWN.
 */
#include "core/keynames.h"

#include <cctype>
#include <string>

namespace
{
struct KEYNAME
{
    // Has to be lower case: the name looked up is folded before the comparison, so an entry with a
    // capital would never match.
    const char* lpszName;
    SDLKey key;
};

// Letters, digits, keypad digits and function keys are made from their ranges below.
constexpr KEYNAME g_rgKeyNames[] = {
    {"return", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},
    {"space", SDLK_SPACE},
    {"tab", SDLK_TAB},
    {"backspace", SDLK_BACKSPACE},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"insert", SDLK_INSERT},
    {"delete", SDLK_DELETE},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
    {"lalt", SDLK_LALT},
    {"ralt", SDLK_RALT},
    {"lctrl", SDLK_LCTRL},
    {"rctrl", SDLK_RCTRL},
    {"lshift", SDLK_LSHIFT},
    {"rshift", SDLK_RSHIFT},
    {"kpenter", SDLK_KP_ENTER},
    {"kpperiod", SDLK_KP_PERIOD},
    {"kpplus", SDLK_KP_PLUS},
    {"kpminus", SDLK_KP_MINUS},
    {"kpmultiply", SDLK_KP_MULTIPLY},
    {"kpdivide", SDLK_KP_DIVIDE},
    {"hash", SDLK_HASH},
    {"minus", SDLK_MINUS},
    {"equals", SDLK_EQUALS},
    {"comma", SDLK_COMMA},
    {"period", SDLK_PERIOD},
    {"slash", SDLK_SLASH},
    {"backslash", SDLK_BACKSLASH},
    {"semicolon", SDLK_SEMICOLON},
    {"quote", SDLK_QUOTE},
    {"backquote", SDLK_BACKQUOTE},
    {"leftbracket", SDLK_LEFTBRACKET},
    {"rightbracket", SDLK_RIGHTBRACKET},
};

// "f1".."f15", "kp0".."kp9"; -1 when the name is not of that form.
int QEL_NumberAfter(const std::string& s, const char* lpszPrefix, int iMax)
{
    const size_t n = strlen(lpszPrefix);
    // One or two characters must follow the prefix, so "f" and "f123" both fail here and v stays
    // below 100.
    if (s.size() <= n || s.size() > n + 2 || s.compare(0, n, lpszPrefix) != 0) return -1;
    int v = 0;
    for (size_t i = n; i < s.size(); i++)
    {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        v = v * 10 + (s[i] - '0');
    }
    // "f05" is no second spelling of "f5"; a lone 0 passes, as "kp0" needs it.
    if (s.size() == n + 2 && s[n] == '0') return -1;
    return v <= iMax ? v : -1;
}
} // namespace

SDLKey QEL_KeyByName(const char* lpszName)
{
    if (lpszName == nullptr) return SDLK_UNKNOWN;
    std::string s;
    for (const char* p = lpszName; *p != '\0'; p++)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (s.size() == 1 &&
        (std::islower(static_cast<unsigned char>(s[0])) || std::isdigit(static_cast<unsigned char>(s[0]))))
        return static_cast<SDLKey>(s[0]); // SDL's symbols of letters and digits are their ASCII codes
    for (const KEYNAME& k : g_rgKeyNames)
        if (s == k.lpszName) return k.key;
    // "f12" gives 12 and so SDLK_F1 + 11, the function keys being numbered in a row; "f0" gives 0,
    // which the test for 1 refuses.
    const int f = QEL_NumberAfter(s, "f", 15);
    if (f >= 1) return static_cast<SDLKey>(SDLK_F1 + f - 1);
    const int kp = QEL_NumberAfter(s, "kp", 9);
    if (kp >= 0) return static_cast<SDLKey>(SDLK_KP0 + kp);
    return SDLK_UNKNOWN;
}
