/*
 * Turns INI text into the settings the game runs with and collects a message for each line it
 * cannot use. QEL_LoadSettings finds the path, reads the whole file and hands the text to
 * QEL_ParseSettings, which drives the inih library. The library pulls lines through QEL_ReadLine
 * and passes each setting to QEL_Handler; both work on one PARSE record, so a message carries the
 * number of the line just read. A refused line leaves its setting as it was, and parsing goes on.
 * The name tables are tied to the enums by position.
 */
#include "core/settings.h"

#include "core/keynames.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

// Filled during static initialisation; the key table it is built from is constexpr and so is ready
// before that.
SETTINGS g_Settings = QEL_DefaultSettings();

namespace
{
// The names of the actions in the [keys] section and as joystick button values, by QELACTION.
constexpr const char* g_rgActionName[kActCount] = {
    "none",   "menu",     "search", "up",         "down",       "left",    "right",
    "pageup", "pagedown", "repeat", "auto",       "defend",     "useitem", "throwitem",
    "flee",   "status",   "force",  "screenshot", "zoomfilter", "scale",   "fastforward",
};

struct DEFAULTKEY
{
    SDLKey key;
    QELACTION action;
};

// Several keys may share an action. A key symbol missing here keeps kActNone from the zeroed
// SETTINGS.
constexpr DEFAULTKEY g_rgDefaultKeys[] = {
    {SDLK_ESCAPE, kActMenu},     {SDLK_KP0, kActMenu},        {SDLK_INSERT, kActMenu},
    {SDLK_LALT, kActMenu},       {SDLK_RALT, kActMenu},       {SDLK_RETURN, kActSearch},
    {SDLK_SPACE, kActSearch},    {SDLK_KP_ENTER, kActSearch}, {SDLK_LCTRL, kActSearch},
    {SDLK_UP, kActUp},           {SDLK_KP8, kActUp},          {SDLK_DOWN, kActDown},
    {SDLK_KP2, kActDown},        {SDLK_LEFT, kActLeft},       {SDLK_KP4, kActLeft},
    {SDLK_RIGHT, kActRight},     {SDLK_KP6, kActRight},       {SDLK_PAGEUP, kActPgUp},
    {SDLK_KP9, kActPgUp},        {SDLK_PAGEDOWN, kActPgDn},   {SDLK_KP3, kActPgDn},
    {SDLK_r, kActRepeat},        {SDLK_7, kActRepeat},        {SDLK_a, kActAuto},
    {SDLK_2, kActAuto},          {SDLK_d, kActDefend},        {SDLK_e, kActUseItem},
    {SDLK_w, kActThrowItem},     {SDLK_q, kActFlee},          {SDLK_s, kActStatus},
    {SDLK_f, kActForce},         {SDLK_5, kActForce},         {SDLK_p, kActScreenshot},
    {SDLK_HASH, kActScreenshot}, {SDLK_F2, kActZoomFilter},
};

// In the order of SCALEMODE, since the index found is cast to it; the OPL and axis names below
// follow OPLCORE and AXISUSE in the same way.
constexpr const char* g_rgScaleName[kScaleModes] = {"specified", "integer", "aspect43", "epx", "xbr"};
constexpr const char* g_rgOplName[] = {"emu", "nuked", "woody", "ken"};
constexpr const char* g_rgAxisName[] = {"none", "horizontal", "vertical", "-horizontal", "-vertical"};

// Null gives an empty string. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
std::string QEL_Lower(const char* lpsz)
{
    std::string s = lpsz != nullptr ? lpsz : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The position of s in a table of names, or -1.
template <size_t N> int QEL_Find(const char* const (&rgName)[N], const std::string& s)
{
    // The comparison is exact, so callers pass text already in lower case.
    for (size_t i = 0; i < N; i++)
        if (s == rgName[i]) return static_cast<int>(i);
    return -1;
}

// Joins the names for a message: the OPL table gives "emu, nuked, woody or ken".
template <size_t N> std::string QEL_Choices(const char* const (&rgName)[N], size_t iFirst = 0)
{
    std::string s;
    for (size_t i = iFirst; i < N; i++)
        s += std::string(i == iFirst ? "" : i + 1 == N ? " or " : ", ") + rgName[i];
    return s;
}

// "NAME<number>" with the number below iLimit; -1 otherwise.
int QEL_Numbered(const std::string& s, const char* lpszPrefix, int iLimit)
{
    const size_t n = strlen(lpszPrefix);
    // One or two characters may follow the prefix, which also keeps atoi far from overflow.
    if (s.size() <= n || s.size() > n + 2 || s.compare(0, n, lpszPrefix) != 0) return -1;
    if (!std::all_of(s.begin() + static_cast<long>(n), s.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    // Each number has one spelling: "button7" and "button0" pass, "button07" does not.
    if (s.size() == n + 2 && s[n] == '0') return -1;
    const int v = atoi(s.c_str() + n);
    return v < iLimit ? v : -1;
}

// The state of one parse, given to the library both as the stream for the reader and as the user
// pointer for the handler.
struct PARSE
{
    SETTINGS* lpSettings;
    const std::string* lpText;
    size_t iPos = 0;
    int iLine = 0;        // the line the reader handed out last
    bool fLineEnd = true; // the last piece ended its line
    std::vector<std::string> rgProblems;
    // Lets QEL_ParseSettings tell whether the line the library complains about already has a
    // message.
    std::set<int> rgLinesReported;

    void Report(const std::string& strWhat)
    {
        // The line number must come first: the sort in QEL_ParseSettings reads it back with atoi.
        rgProblems.push_back(std::to_string(iLine) + ": " + strWhat + "; ignored");
        rgLinesReported.insert(iLine);
    }
};

// fgets over the text; counts lines, so the handler knows the line it is called for (a line
// longer than the buffer comes in pieces, all of the same line).
char* QEL_ReadLine(char* lpBuf, int iSize, void* lpStream)
{
    PARSE& p = *static_cast<PARSE*>(lpStream);
    const std::string& s = *p.lpText;
    // A buffer below two bytes has no room for a character and the terminator. Past this check at
    // least one character is copied, so lpBuf[n - 1] below is valid.
    if (p.iPos >= s.size() || iSize < 2) return nullptr;
    if (p.fLineEnd) p.iLine++;
    size_t n = 0;
    while (p.iPos < s.size() && n + 1 < static_cast<size_t>(iSize))
    {
        const char c = s[p.iPos++];
        lpBuf[n++] = c;
        if (c == '\n') break;
    }
    lpBuf[n] = '\0';
    p.fLineEnd = lpBuf[n - 1] == '\n';
    return lpBuf;
}

// A list of key names separated by commas or blanks; "none" alone is no key.
bool QEL_ParseKeys(const std::string& strValue, std::vector<SDLKey>* lpKeys, std::string* lpBad)
{
    std::string v = strValue;
    // With commas turned into blanks, the stream extraction splits at both and skips empty
    // entries.
    std::replace(v.begin(), v.end(), ',', ' ');
    std::istringstream in(v);
    std::string name;
    std::vector<std::string> names;
    while (in >> name) names.push_back(name);
    // An empty *lpBad tells the caller that no name was given, as opposed to an unknown one.
    if (names.empty()) return *lpBad = "", false;
    // Succeeds with an empty list, which takes all keys from the action. Beside other names,
    // "none" is looked up like a key name.
    if (names.size() == 1 && QEL_Lower(names[0].c_str()) == "none") return true;
    for (const std::string& n : names)
    {
        const SDLKey key = QEL_KeyByName(n.c_str());
        // One unknown name refuses the whole list, even if earlier names were already added to
        // *lpKeys.
        if (key == SDLK_UNKNOWN) return *lpBad = n, false;
        lpKeys->push_back(key);
    }
    return true;
}

// Parses the whole list before touching the map, so a bad line leaves the action's keys as they
// were.
void QEL_SetKeys(PARSE& p, int iAction, const char* lpszValue)
{
    std::vector<SDLKey> keys;
    std::string bad;
    if (!QEL_ParseKeys(lpszValue, &keys, &bad))
    {
        p.Report(bad.empty() ? std::string("no keys for ") + g_rgActionName[iAction] +
                                   " (\"none\" takes them all away)"
                             : "unknown key name \"" + bad + "\" for " + g_rgActionName[iAction]);
        return;
    }
    // The action's keys are replaced; a key it takes leaves the action it had.
    BYTE* rg = p.lpSettings->rgKeyAction;
    // Clearing must come before setting, or the new keys would be wiped too. Giving SDLK_a to
    // search in the standard map frees Return, Space, keypad Enter and left Ctrl, and leaves auto
    // with SDLK_2 alone.
    std::replace(rg, rg + SDLK_LAST, static_cast<BYTE>(iAction), static_cast<BYTE>(kActNone));
    for (SDLKey key : keys) rg[key] = static_cast<BYTE>(iAction);
}

// Returns 1 even after a report, because the library would count 0 as an error of its own on that
// line.
int QEL_Handler(void* lpUser, const char* lpszSection, const char* lpszName, const char* lpszValue)
{
    PARSE& p = *static_cast<PARSE*>(lpUser);
    SETTINGS& s = *p.lpSettings;
    const std::string section = QEL_Lower(lpszSection), name = QEL_Lower(lpszName);
    const std::string where = section.empty() ? "outside any section" : "in [" + section + "]";
    // Checked before QEL_Lower, which would turn the null into an empty value and hide the
    // difference.
    if (lpszValue == nullptr)
    {
        p.Report("\"" + std::string(lpszName) + "\" without \"= value\"");
        return 1;
    }
    const std::string value = QEL_Lower(lpszValue);
    auto bad = [&](const std::string& choices)
    {
        p.Report("bad value \"" + std::string(lpszValue) + "\" for " + name + " (" + choices + ")");
        return 1;
    };

    if (section == "video" && name == "scale")
    {
        const int i = QEL_Find(g_rgScaleName, value);
        if (i < 0) return bad(QEL_Choices(g_rgScaleName));
        s.scale = static_cast<SCALEMODE>(i);
    }
    else if (section == "audio" && name == "opl")
    {
        const int i = QEL_Find(g_rgOplName, value);
        if (i < 0) return bad(QEL_Choices(g_rgOplName));
        s.opl = static_cast<OPLCORE>(i);
    }
    else if (section == "game" && name == "fastforward")
    {
        std::string digits = value;
        if (!digits.empty() && digits.back() == 'x') digits.pop_back();
        // Anything but one or two digits becomes 0, which the range check refuses. "8" and "8x"
        // both give 8; "17" is a number but above the limit.
        const bool fNumber = !digits.empty() && digits.size() <= 2 &&
                             std::all_of(digits.begin(), digits.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        const int v = fNumber ? atoi(digits.c_str()) : 0;
        if (v < 1 || v > kMaxFastForward) return bad("a factor from 1 to " + std::to_string(kMaxFastForward));
        s.wFastForward = static_cast<WORD>(v);
    }
    else if (section == "keys" && QEL_Find(g_rgActionName, name) > kActNone)
    {
        // Passes the value as written, not in lower case. The name "none" has index 0, fails the
        // test above and ends as an unknown key.
        QEL_SetKeys(p, QEL_Find(g_rgActionName, name), lpszValue);
    }
    else if (section == "joystick" && QEL_Numbered(name, "button", kMaxJoyButtons) >= 0)
    {
        // Unlike in [keys], "none" is accepted here as a value and leaves the button without an
        // action.
        const int i = QEL_Find(g_rgActionName, value);
        if (i < 0) return bad(QEL_Choices(g_rgActionName));
        s.rgButtonAction[QEL_Numbered(name, "button", kMaxJoyButtons)] = static_cast<BYTE>(i);
    }
    else if (section == "joystick" && QEL_Numbered(name, "axis", kMaxJoyAxes) >= 0)
    {
        const int i = QEL_Find(g_rgAxisName, value);
        if (i < 0) return bad(QEL_Choices(g_rgAxisName));
        s.rgAxisUse[QEL_Numbered(name, "axis", kMaxJoyAxes)] = static_cast<BYTE>(i);
    }
    else
    {
        p.Report("unknown key \"" + std::string(lpszName) + "\" " + where);
    }
    return 1;
}
} // namespace

SETTINGS QEL_DefaultSettings()
{
    // Zeroing gives kActNone to every key and kAxisNone to every axis not set below.
    SETTINGS s = {};
    s.scale = kScaleSpecified;
    s.opl = kOplEmu;
    s.wFastForward = 4;
    for (const DEFAULTKEY& k : g_rgDefaultKeys) s.rgKeyAction[k.key] = static_cast<BYTE>(k.action);
    // Even buttons open the menu, odd ones search.
    for (int i = 0; i < kMaxJoyButtons; i++)
        s.rgButtonAction[i] = static_cast<BYTE>(i & 1 ? kActSearch : kActMenu);
    s.rgAxisUse[0] = kAxisHorizontal;
    s.rgAxisUse[1] = kAxisVertical;
    return s;
}

// These two keys are set before the file's lines are applied, so a [keys] line can still move or
// remove them.
SETTINGS QEL_FileDefaultSettings()
{
    SETTINGS s = QEL_DefaultSettings();
    s.rgKeyAction[SDLK_TAB] = kActFastForward;
    s.rgKeyAction[SDLK_F3] = kActScaleMode;
    return s;
}

// Changes *lpSettings line by line: what the text does not name keeps its value, and of two valid
// lines for one setting the later wins.
std::vector<std::string> QEL_ParseSettings(const std::string& strText, SETTINGS* lpSettings)
{
    PARSE p;
    p.lpSettings = lpSettings;
    p.lpText = &strText;
    // Debian's library takes its options at run time. An indented line is a setting of its own,
    // not the continuation of the one above; a line without "=" is reported by the handler.
    static char szInline[] = ";#";
    ini_allow_multiline = false;
    ini_allow_no_value = true;
    ini_allow_inline_comments = true;
    // The library keeps this pointer after the function returns, hence the static array.
    ini_inline_comment_prefixes = szInline;
    // Lines after a broken one are still applied.
    ini_stop_on_first_error = false;
    const int iError = ini_parse_stream(QEL_ReadLine, &p, QEL_Handler, &p);
    // What the library refuses without calling the handler (a broken section header) comes back
    // as the first such line only.
    if (iError > 0 && p.rgLinesReported.count(iError) == 0)
    {
        p.iLine = iError;
        p.Report("not a [section], a comment or KEY = VALUE");
        std::stable_sort(p.rgProblems.begin(), p.rgProblems.end(),
                         [](const std::string& a, const std::string& b)
                         { return atoi(a.c_str()) < atoi(b.c_str()); });
    }
    return p.rgProblems;
}

// A relative XDG_CONFIG_HOME is passed over like an unset one, and HOME is tried next.
std::string QEL_SettingsPath()
{
    const char* lpszConfig = getenv("XDG_CONFIG_HOME");
    if (lpszConfig != nullptr && lpszConfig[0] == '/')
        return std::string(lpszConfig) + "/holtra/settings.ini";
    const char* lpszHome = getenv("HOME");
    if (lpszHome != nullptr && lpszHome[0] == '/')
        return std::string(lpszHome) + "/.config/holtra/settings.ini";
    return "";
}

void QEL_LoadSettings()
{
    // Set first, so that each early return below leaves the standard behaviour.
    g_Settings = QEL_DefaultSettings();
    const std::string strPath = QEL_SettingsPath();
    struct stat st;
    // Having no file is normal and gives no message.
    if (strPath.empty() || stat(strPath.c_str(), &st) != 0) return;
    std::ifstream in(strPath, std::ios::binary);
    // A folder can exist and even open on some systems, so the file type is checked as well as the
    // stream.
    if (!S_ISREG(st.st_mode) || !in)
    {
        fprintf(stderr, "%s: cannot be read; the standard settings stay\n", strPath.c_str());
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a readable file gets these defaults; even an empty one therefore turns on Tab and F3.
    g_Settings = QEL_FileDefaultSettings();
    for (const std::string& strProblem : QEL_ParseSettings(text.str(), &g_Settings))
        fprintf(stderr, "%s:%s\n", strPath.c_str(), strProblem.c_str());
}
