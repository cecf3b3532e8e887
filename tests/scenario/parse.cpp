// The scenario language: header lines (start, call, set, builds, seed, slot) and timed steps.
#include "tests/scenario/scenario.h"

#include "core/keynames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace
{

// Splits a line at white space after cutting it at the first '#'. A blank line or one with only a
// remark gives no words, and the words it does give are never empty, which the w[0] tests further
// down rely on. Without a '#', find returns npos and substr takes the whole line.
std::vector<std::string> SCENARIO_Words(const std::string& strLine)
{
    std::string s = strLine.substr(0, strLine.find('#'));
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Accepts s only when all of it is one integer, with 0x for hex and a leading 0 for octal. "12x",
// an empty string and a number too big for long long give false. After "12x" *lpValue already
// holds 12, so callers use it only on true.
bool SCENARIO_Integer(const std::string& s, long long* lpValue)
{
    if (s.empty()) return false;
    size_t n = 0;
    try
    {
        *lpValue = std::stoll(s, &n, 0);
    }
    catch (...)
    {
        return false;
    }
    return n == s.size();
}

// "1500", "1500ms", "2.5s", "12f" (frames of 100 ms), each optionally after "+".
bool SCENARIO_Time(const std::string& s, bool* lpRelative, Uint32* lpMs)
{
    // "+2.5s" loses its plus and sets *lpRelative, then loses the s and sets the scale to 1000,
    // and 2.5 becomes 2500 ms. In the same way "12f" gives 1200.
    std::string t = s;
    *lpRelative = !t.empty() && t[0] == '+';
    if (*lpRelative) t = t.substr(1);
    // The "ms" ending must be tested before "s", since "1500ms" ends in s as well and would leave
    // "1500m".
    double dScale = 1;
    if (t.size() > 2 && t.compare(t.size() - 2, 2, "ms") == 0)
        t.resize(t.size() - 2);
    else if (!t.empty() && t.back() == 's')
        dScale = 1000, t.pop_back();
    else if (!t.empty() && t.back() == 'f')
        dScale = 100, t.pop_back();
    // stod alone would also take "-1", "inf" and ".5". Asking for a digit first refuses them, so
    // half a second is written "0.5s".
    if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) return false;
    size_t n = 0;
    double d = 0;
    try
    {
        d = std::stod(t, &n);
    }
    catch (...)
    {
        return false;
    }
    if (n != t.size()) return false;
    // Rounded to whole milliseconds after scaling. The limit of 4.0e9 lies below 4294967296, so
    // the cast to Uint32 cannot overflow.
    d = std::round(d * dScale);
    if (d < 0 || d > 4.0e9) return false;
    *lpMs = static_cast<Uint32>(d);
    return true;
}

// Letters, digits, - and _ only, so a name holds no dot, slash or space. The slot line uses it for
// another scenario's name too.
bool SCENARIO_PictureName(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Tells a timed step from a header line by the first word, which must not be empty. A new header
// keyword therefore must not start with a digit or a plus.
bool SCENARIO_IsTime(const std::string& w)
{
    return w == "end" || w[0] == '+' || std::isdigit(static_cast<unsigned char>(w[0]));
}

constexpr const char* kComparisons[] = {"=", "!=", "<", "<=", ">", ">="};

// NAME OP VALUE, the comparison of expect steps, from w[i]: fills rgNames[0], strOp, llValue.
std::string SCENARIO_Comparison(const std::vector<std::string>& w, size_t i, SCENARIOSTEP* st)
{
    // The value must be the last word. An expect step passes i = 2 and so has five words in all;
    // an until condition is cut out first and passes i = 0.
    if (w.size() != i + 3) return "NAME OP VALUE";
    st->rgNames = {w[i]};
    st->strOp = w[i + 1];
    if (std::find(std::begin(kComparisons), std::end(kComparisons), st->strOp) == std::end(kComparisons))
        return "unknown comparison";
    if (!SCENARIO_Integer(w[i + 2], &st->llValue)) return "values are integers";
    return "";
}

// "until roaming|NAME OP VALUE [within TIME]" from w[i] on; the default time is a minute.
std::string SCENARIO_Until(const std::vector<std::string>& w, size_t i, SCENARIOSTEP* st)
{
    if (w.size() <= i || w[i] != "until") return "until roaming or until NAME OP VALUE";
    // The condition is copied out so that an ending "within TIME" can be cut off it, leaving one
    // word (roaming) or three.
    std::vector<std::string> cond(w.begin() + static_cast<long>(i) + 1, w.end());
    st->fUntil = true;
    st->dwWithin = 60000;
    // Looked for from the back: "cash >= 100 within 5s" sets dwWithin to 5000 and leaves the three
    // words of the comparison.
    if (cond.size() >= 2 && cond[cond.size() - 2] == "within")
    {
        bool fRelative = false;
        if (!SCENARIO_Time(cond.back(), &fRelative, &st->dwWithin) || fRelative || st->dwWithin == 0)
            return "within takes a time";
        cond.resize(cond.size() - 2);
    }
    if (cond.size() == 1 && cond[0] == "roaming")
    {
        st->fRoaming = true;
        return "";
    }
    if (cond.size() != 3) return "until roaming or until NAME OP VALUE";
    const std::string error = SCENARIO_Comparison(cond, 0, st);
    if (!error.empty()) return error;
    std::vector<long long> idx;
    // Looked up here only to refuse an unknown name before the scenario starts; the indices found
    // are dropped.
    if (SCENARIO_FindValue(st->rgNames[0], &idx) == nullptr) return "unknown value \"" + st->rgNames[0] + "\"";
    return "";
}

} // namespace

// Reads names such as "Ctrl+Shift+A" in any case and with the prefixes in any order. *lpKey and
// *lpMod are written only on success.
bool SCENARIO_KeyByName(const std::string& strName, SDLKey* lpKey, SDLMod* lpMod)
{
    std::string s;
    for (char c : strName) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int mod = KMOD_NONE;
    static const std::pair<const char*, int> mods[] = {
        {"alt+", KMOD_LALT}, {"ctrl+", KMOD_LCTRL}, {"shift+", KMOD_LSHIFT}};
    // Repeats until a whole pass strips nothing. "shift+alt+a" loses shift+ in the first pass, as
    // alt+ was tried before it, and alt+ in the second. The size test keeps a bare "alt+" from
    // turning into an empty name.
    for (bool found = true; found;)
    {
        found = false;
        for (const auto& [prefix, bit] : mods)
            if (s.rfind(prefix, 0) == 0 && s.size() > strlen(prefix))
            {
                mod |= bit;
                s = s.substr(strlen(prefix));
                found = true;
            }
    }
    const SDLKey key = QEL_KeyByName(s.c_str());
    if (key == SDLK_UNKNOWN) return false;
    *lpKey = key;
    *lpMod = static_cast<SDLMod>(mod);
    return true;
}

// Reads line by line and stops at the first error with false and "LINE: reason" in *lpError. *sc
// is filled along the way, so after an error it holds only part of the scenario. Header lines may
// also stand between steps.
bool SCENARIO_Parse(const std::string& strText, SCENARIO* sc, std::string* lpError)
{
    std::istringstream in(strText);
    std::string line;
    int iLine = 0;
    // The time of the last timed step in the current segment. A segment ends with a step that
    // waits for a condition, and then this starts again from 0.
    Uint32 dwLast = 0;
    int iSegment = 0;
    bool fStartGiven = false;
    // Returns false so that an error is a single "return fail(...)". It holds iLine by reference
    // and so names the line being read.
    auto fail = [&](const std::string& why)
    {
        *lpError = std::to_string(iLine) + ": " + why;
        return false;
    };

    while (std::getline(in, line))
    {
        iLine++;
        const std::vector<std::string> w = SCENARIO_Words(line);
        if (w.empty()) continue;
        std::string text = line.substr(0, line.find('#'));
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();

        if (!SCENARIO_IsTime(w[0]))
        {
            const std::string& kw = w[0];
            if (kw == "start")
            {
                // "start" and the call or set lines exclude each other in both orders: this
                // catches a start that comes second, and fStartGiven catches a call or set that
                // does.
                if (!sc->rgPrelude.empty()) return fail("start cannot follow call or set lines");
                long long v = 0;
                if (w.size() >= 2 && w[1] == "entry")
                {
                    sc->start = kStartEntry;
                    sc->rgEntryArgs.assign(w.begin() + 2, w.end());
                }
                else if (w.size() == 3 && w[1] == "load" && SCENARIO_Integer(w[2], &v) && v >= 1 && v <= 5)
                {
                    sc->start = kStartLoad;
                    sc->iLoadSlot = static_cast<int>(v);
                }
                else
                {
                    return fail("start entry [OPTIONS] or start load N, N 1 to 5");
                }
                fStartGiven = true;
            }
            else if (kw == "call" || kw == "set")
            {
                if (fStartGiven) return fail(kw + " lines are a start of their own, not after start");
                sc->start = kStartCall;
                // A bare "call" gets an empty name. No function has that name, so the lookup fails
                // before w.begin() + 2 would step past the end of the words.
                SCENARIOPRELUDE p{iLine, text, kw == "call", w.size() > 1 ? w[1] : "", {}, 0};
                if (p.fCall)
                {
                    const SCENARIOCALL* call = SCENARIO_FindCall(p.strName);
                    if (call == nullptr) return fail("unknown function \"" + p.strName + "\"");
                    p.rgArgs.assign(w.begin() + 2, w.end());
                    // The entries of the call table index their arguments without checking, so the
                    // count must match here.
                    if (static_cast<int>(p.rgArgs.size()) != call->nArgs)
                        return fail(p.strName + " takes " + std::to_string(call->nArgs) + " arguments");
                }
                else
                {
                    std::vector<long long> idx;
                    const SCENARIOVALUE* v = SCENARIO_FindValue(p.strName, &idx);
                    // The word count is tested first, so w[2] is read only when it exists.
                    if (w.size() != 3 || !SCENARIO_Integer(w[2], &p.llValue)) return fail("set NAME VALUE");
                    if (v == nullptr || !v->set) return fail("\"" + p.strName + "\" cannot be set");
                }
                sc->rgPrelude.push_back(p);
            }
            else if (kw == "builds")
            {
                for (size_t i = 1; i < w.size(); i++)
                {
                    if (w[i] != "zoom" && w[i] != "stretch" && w[i] != "classic")
                        return fail("builds are zoom, stretch and classic");
                    // Names add up over several builds lines, and a line without names adds
                    // nothing.
                    sc->rgBuilds.push_back(w[i]);
                }
            }
            else if (kw == "seed")
            {
                long long v = 0;
                if (w.size() != 2 || !SCENARIO_Integer(w[1], &v) || v == 0)
                    return fail("seed takes a non-zero number");
                sc->iSeed = static_cast<INT>(v);
            }
            else if (kw == "limit")
            {
                bool fRelative = false;
                // A plus sign is refused because a limit has no earlier time to count from.
                if (w.size() != 2 || !SCENARIO_Time(w[1], &fRelative, &sc->dwLimit) || fRelative ||
                    sc->dwLimit == 0)
                    return fail("limit takes a time");
            }
            else if (kw == "slot")
            {
                long long v = 0, c = 0;
                if (w.size() < 3 || !SCENARIO_Integer(w[1], &v) || v < 1 || v > 5)
                    return fail("slot N FILE or slot N counter C, N 1 to 5");
                if (w[2] == "counter")
                {
                    if (w.size() != 4 || !SCENARIO_Integer(w[3], &c) || c < 0 || c > 0xFFFF)
                        return fail("slot N counter C, C 0 to 65535");
                    // Which fields are filled tells the three forms apart: here the slot and its
                    // counter, with no file and no source scenario.
                    sc->rgSlots.push_back({static_cast<int>(v), "", static_cast<WORD>(c), "", 0});
                    continue;
                }
                // "counter" and "from" are tested before file names, so a slot file cannot have
                // just one of these words as its name.
                if (w[2] == "from")
                {
                    if (w.size() != 5 || !SCENARIO_PictureName(w[3]) || !SCENARIO_Integer(w[4], &c) || c < 1 ||
                        c > 5)
                        return fail("slot N from SCENARIO M, M 1 to 5");
                    sc->rgSlots.push_back({static_cast<int>(v), "", 0, w[3], static_cast<int>(c)});
                    continue;
                }
                if (w.size() != 3) return fail("slot N FILE or slot N counter C, N 1 to 5");
                // Refuses absolute paths and two dots in a row anywhere, so even "a..b" fails; a
                // subfolder of the scenario's folder is allowed.
                if (w[2].find("..") != std::string::npos || w[2][0] == '/')
                    return fail("slot files lie beside the scenario");
                sc->rgSlots.push_back({static_cast<int>(v), w[2], 0, "", 0});
            }
            else if (kw == "settings")
            {
                if (w.size() != 2 || w[1].find("..") != std::string::npos || w[1][0] == '/')
                    return fail("settings takes a file beside the scenario");
                sc->strSettings = w[1];
            }
            else if (kw == "window")
            {
                long long cx = 0, cy = 0;
                // The range is checked while the numbers are still long long, so the casts to WORD
                // below lose nothing.
                if (w.size() != 3 || !SCENARIO_Integer(w[1], &cx) || !SCENARIO_Integer(w[2], &cy) || cx < 1 ||
                    cy < 1 || cx > 4096 || cy > 4096)
                    return fail("window W H, 1 to 4096 each");
                sc->wWindowWidth = static_cast<WORD>(cx);
                sc->wWindowHeight = static_cast<WORD>(cy);
            }
            else
            {
                return fail("unknown line \"" + kw + "\"");
            }
            continue;
        }

        SCENARIOSTEP st{};
        st.iLine = iLine;
        st.strText = text;
        // How long a press keeps its key down, in milliseconds, when the line gives no time of its
        // own.
        st.dwHold = 50;
        if (w[0] == "end")
        {
            // An end step keeps dwAt at 0 and leaves dwLast alone, so it takes no part in the time
            // order checks.
            st.fAtEnd = true;
        }
        else
        {
            bool fRelative = false;
            Uint32 ms = 0;
            if (!SCENARIO_Time(w[0], &fRelative, &ms)) return fail("bad time \"" + w[0] + "\"");
            if (iSegment > 0 && !fRelative) return fail("times after an until are relative (+...)");
            // After a step at 1500, "+200" means 1700; as the first step after an until it means
            // 200, counted within the new segment. Equal times are allowed and the steps keep the
            // file's order. A sum that wraps past 32 bits comes out smaller than dwLast and is
            // refused as well.
            st.dwAt = fRelative ? dwLast + ms : ms;
            if (st.dwAt < dwLast) return fail("time goes back");
            dwLast = st.dwAt;
        }
        if (w.size() < 2) return fail("a time needs an action");
        const std::string& act = w[1];
        const size_t nArgs = w.size() - 2;
        // Sets the kind and reads the key. On false the error text is already written, so the
        // caller just returns false.
        auto needKey = [&](STEPKIND kind)
        {
            st.kind = kind;
            if (nArgs < 1 || !SCENARIO_KeyByName(w[2], &st.key, &st.mod)) return fail("unknown key");
            return true;
        };
        // Taken before the count goes up below, so a waiting step belongs to the segment it ends.
        st.iSegment = iSegment;
        if (act == "press" || act == "hold" || act == "release")
        {
            if (st.fAtEnd) return fail("keys need a time");
            // Success also proves there are at least three words, which the search from w.begin()
            // + 3 needs.
            if (!needKey(act == "press" ? kStepPress : act == "hold" ? kStepHold : kStepRelease))
                return false;
            // press KEY [HOLD] [every TIME until ...]
            const auto every = std::find(w.begin() + 3, w.end(), "every");
            // Counts the key and the hold time, up to "every" or the end of the line. In "1s press
            // a 80 every 500 until roaming", "every" is word 4, so this gives 2 and the hold is 80
            // ms.
            const size_t nKeyArgs = static_cast<size_t>(every - w.begin()) - 2;
            if (nKeyArgs > 2 || (nKeyArgs == 2 && act != "press")) return fail("too many arguments");
            bool fRelative = false;
            if (nKeyArgs == 2 && !SCENARIO_Time(w[3], &fRelative, &st.dwHold)) return fail("bad hold time");
            if (every != w.end())
            {
                const size_t i = static_cast<size_t>(every - w.begin());
                // The interval must be longer than the hold so that the key is up before the next
                // press. With the default hold, "every 50" is refused and "every 51" passes.
                if (act != "press" || i + 1 >= w.size() || !SCENARIO_Time(w[i + 1], &fRelative, &st.dwEvery) ||
                    fRelative || st.dwEvery <= st.dwHold)
                    return fail("press KEY every TIME until ..., TIME longer than the hold");
                const std::string error = SCENARIO_Until(w, i + 2, &st);
                if (!error.empty()) return fail(error);
            }
        }
        else if (act == "walk")
        {
            // walk KEY[,KEY...] until ...
            st.kind = kStepWalk;
            if (st.fAtEnd) return fail("walk needs a time");
            if (nArgs < 1) return fail("walk KEY[,KEY...] until ...");
            std::istringstream keys(w[2]);
            std::string name;
            // "up,left" gives two keys, kept in the order written. Keys with a modifier such as
            // "shift+up" are refused, since the list stores plain keys only.
            while (std::getline(keys, name, ','))
            {
                SDLKey key;
                SDLMod mod;
                if (!SCENARIO_KeyByName(name, &key, &mod) || mod != KMOD_NONE) return fail("unknown key");
                st.rgWalkKeys.push_back(key);
            }
            if (st.rgWalkKeys.empty()) return fail("unknown key");
            const std::string error = SCENARIO_Until(w, 3, &st);
            if (!error.empty()) return fail(error);
        }
        else if (act == "until")
        {
            st.kind = kStepUntil;
            if (st.fAtEnd) return fail("until needs a time");
            // The action word is itself the "until" that SCENARIO_Until expects, hence index 1 and
            // not 2.
            const std::string error = SCENARIO_Until(w, 1, &st);
            if (!error.empty()) return fail(error);
        }
        else if (act == "shot" || act == "golden" || act == "window")
        {
            st.kind = act == "shot" ? kStepShot : act == "golden" ? kStepGolden : kStepWindow;
            if (nArgs != 1 || !SCENARIO_PictureName(w[2]))
                return fail(act + " takes a name of letters, digits, - and _");
            st.rgNames = {w[2]};
        }
        else if (act == "dump")
        {
            st.kind = kStepDump;
            if (nArgs < 1) return fail("dump takes names");
            for (size_t i = 2; i < w.size(); i++)
            {
                std::vector<long long> idx;
                if (SCENARIO_FindValue(w[i], &idx) == nullptr) return fail("unknown value \"" + w[i] + "\"");
                st.rgNames.push_back(w[i]);
            }
        }
        else if (act == "expect" || act == "set")
        {
            const bool fExpect = act == "expect";
            st.kind = fExpect ? kStepExpect : kStepSet;
            // The counts leave out the time and the action, so expect has five words in all and
            // set has four, with the value last in both.
            if (nArgs != (fExpect ? 3u : 2u))
                return fail(fExpect ? "expect NAME OP VALUE" : "set NAME VALUE");
            if (fExpect)
            {
                const std::string error = SCENARIO_Comparison(w, 2, &st);
                if (!error.empty()) return fail(error);
            }
            else
            {
                st.rgNames = {w[2]};
                st.strOp = "=";
                if (!SCENARIO_Integer(w.back(), &st.llValue)) return fail("values are integers");
            }
            std::vector<long long> idx;
            // "exit" is handled apart from the value table: only expect takes it, only with "=",
            // and the status waits in llValue.
            if (fExpect && w[2] == "exit")
            {
                if (st.fAtEnd || st.strOp != "=") return fail("expect exit = STATUS needs a time");
            }
            else
            {
                const SCENARIOVALUE* v = SCENARIO_FindValue(w[2], &idx);
                if (v == nullptr) return fail("unknown value \"" + w[2] + "\"");
                if (!fExpect && !v->set) return fail("\"" + w[2] + "\" cannot be set");
            }
        }
        else if (act == "stop")
        {
            st.kind = kStepStop;
            if (st.fAtEnd || nArgs != 0) return fail("stop takes a time and nothing else");
        }
        else
        {
            return fail("unknown action \"" + act + "\"");
        }
        sc->rgSteps.push_back(st);
        // Set by until, walk and a repeated press. When such a step ends is known only during the
        // run, so the next segment counts from 0 and accepts relative times only.
        if (st.fUntil)
        {
            iSegment++;
            dwLast = 0;
        }
    }
    if (sc->start == kStartCall)
    {
        // A set line alone also selects kStartCall, but it only prepares values; without a call
        // there would be nothing to run.
        bool fCall = false;
        for (const SCENARIOPRELUDE& p : sc->rgPrelude) fCall |= p.fCall;
        if (!fCall) return fail("set lines need a call to run after them");
    }
    return true;
}
