/*
 * Turns the text notation into a checked note list in two passes. Reading the text line by line
 * fills a SONGPARSER with instruments, settings and the raw tokens of each channel; only after the
 * last line are repeats expanded, notes placed on a grid of steps and steps converted to ticks.
 * That delay lets repeats span lines and lets speed, rhythm and length take their final values.
 * KIT_CheckSong runs last and can also be called alone on a song built elsewhere. Failures return
 * false with a message in *error, and a parser's output argument is written only on success.
 */
#include "tools/kit/song.h"

#include <cctype>
#include <sstream>

const char* const KIT_SONG_NOTATION =
    "  Song source: one statement a line, '#' starts a comment.\n"
    "    title TEXT                   song title (the MIDI track name)\n"
    "    speed T                      player ticks (1/70 s) per step; every time below is in steps\n"
    "    steps N                      steps per beat (gives the MIDI tempo and beat)\n"
    "    rhythm on|off                OPL percussion mode (channels 6-10 percussion); default off\n"
    "    length S                     song length in steps (default: the end of the longest channel)\n"
    "    inst NAME [gm P] [drum K]    an instrument; P a General MIDI program, K a MIDI percussion key\n"
    "    mod KEY=V ...                its modulator operator (follows the inst line)\n"
    "    car KEY=V ...                its carrier operator; keys: ksl mult fb ar sl eg dr rr tl am vib\n"
    "                                 ksr con wave (unnamed keys are 0)\n"
    "    ch N [INST] [v=VOL] [gate=PCT] : TOKENS\n"
    "                                 notes of channel N (lines of one channel join up); the first line\n"
    "                                 names the instrument; gate is the sounding part of each note in\n"
    "                                 percent (100 = legato)\n"
    "  Tokens: a note C4 .. B8 with '#' or 'b' (A4 = 440 Hz), optionally \":D\" for D steps (a duration\n"
    "  stays in force until the next one); \"r\" or \"r:D\" a rest; \"vNNN\" the volume of the next notes\n"
    "  (0-127; the player sets the carrier's attenuation to 63 - (63 - tl) * v / 127, so 8 steps are\n"
    "  about 3 dB); \"gNN\" the gate of the next notes; \"|\" a bar line (ignored); \"[ ... ]N\" repeats\n"
    "  its contents N times (a repeat may span the lines of its channel).\n"
    "  INSTRUMENTS is a file of inst, mod and car statements the song may name besides its own.\n";

// Highest value of each operator parameter (the register field width).
static constexpr const std::array<WORD, kKitOperatorParams>& kParamMax = kKitParamMax;
// A key's position here is also its index into kParamMax and into both operator arrays, so the
// order must follow KITOPPARAM. "wave" is absent because it lives in fields of its own;
// KIT_ParseOperator handles it before searching this list.
static constexpr const char* kParamKeys[kKitOperatorParams] = {"ksl", "mult", "fb", "ar",  "sl",  "eg", "dr",
                                                               "rr",  "tl",   "am", "vib", "ksr", "con"};

static constexpr int kMaxChannelsMelodic = 9;
static constexpr int kMaxChannelsRhythm = 11;
static constexpr int kMaxInstruments = 256; // the instrument event carries a byte
static constexpr int kMaxRepeat = 1000;
// This comes to 252000 ticks. The ceiling also keeps the gate arithmetic in KIT_ParseSong within
// 32 bits: 252000 * 100 is 25,200,000.
static constexpr DWORD kMaxSongTicks = 70u * 3600u; // an hour is more than any song needs

// Stops at the first broken rule and leaves the song untouched. A song without channels passes as
// long as it has an instrument, which is what KIT_SilentSong relies on.
bool KIT_CheckSong(const KITSONG& song, std::string* error)
{
    const int maxChannels = song.fRhythm ? kMaxChannelsRhythm : kMaxChannelsMelodic;
    if (static_cast<int>(song.channels.size()) > maxChannels)
    {
        *error = "more than " + std::to_string(maxChannels) + " channels";
        return false;
    }
    if (song.instruments.empty() || song.instruments.size() > kMaxInstruments)
    {
        *error = "a song needs 1 to 256 instruments";
        return false;
    }
    if (song.dwLength > kMaxSongTicks)
    {
        *error = "song longer than an hour";
        return false;
    }
    for (const KITINSTRUMENT& ins : song.instruments)
    {
        for (int i = 0; i < kKitOperatorParams; i++)
            if (ins.rgwModulator[i] > kParamMax[i] || ins.rgwCarrier[i] > kParamMax[i])
            {
                *error = "instrument " + ins.strName + ": " + kParamKeys[i] + " out of range";
                return false;
            }
        if (ins.wModulatorWave > 3 || ins.wCarrierWave > 3)
        {
            *error = "instrument " + ins.strName + ": wave out of range";
            return false;
        }
        if (ins.iProgram < 0 || ins.iProgram > 127 || ins.iDrumKey < -1 || ins.iDrumKey > 127)
        {
            *error = "instrument " + ins.strName + ": MIDI program or drum key out of range";
            return false;
        }
    }
    for (size_t c = 0; c < song.channels.size(); c++)
    {
        const KITCHANNEL& ch = song.channels[c];
        const std::string where = "channel " + std::to_string(c);
        // Applies to a channel without notes too, so even a filler channel must point at a real
        // instrument.
        if (ch.iInstrument < 0 || ch.iInstrument >= static_cast<int>(song.instruments.size()))
        {
            *error = where + ": no such instrument";
            return false;
        }
        // First tick at which the channel is free again. After a note at 0 with length 7 it is 7:
        // a next note at 7 is accepted, one at 6 is refused. The single comparison covers both
        // overlap and wrong order.
        DWORD dwFree = 0;
        for (const KITNOTE& n : ch.notes)
        {
            if (n.bPitch < kKitMinPitch || n.bPitch > kKitMaxPitch)
            {
                *error = where + ": pitch " + std::to_string(n.bPitch) + " outside 12-107";
                return false;
            }
            if (n.bVolume > 127 || n.dwLength == 0)
            {
                *error = where + ": note with volume above 127 or no length";
                return false;
            }
            if (n.dwStart < dwFree)
            {
                *error = where + ": notes overlap or are out of order at tick " + std::to_string(n.dwStart);
                return false;
            }
            dwFree = n.dwStart + n.dwLength;
            // The end is exclusive, so a note may stop exactly at dwLength.
            if (dwFree > song.dwLength)
            {
                *error = where + ": note ends after the song";
                return false;
            }
        }
    }
    return true;
}

// The song has no channels at all, yet an instrument is added because KIT_CheckSong refuses an
// empty list. A level of 63 in the notation's volume formula gives 63 - (63 - 63) * v / 127 = 63,
// full attenuation at any volume. KIT_ParseSong borrows this instrument for songs that use none.
KITSONG KIT_SilentSong(DWORD dwTicks)
{
    KITSONG song;
    song.strTitle = "silence";
    KITINSTRUMENT ins;
    ins.strName = "none";
    ins.rgwModulator[kOpLevel] = 63;
    ins.rgwCarrier[kOpLevel] = 63;
    song.instruments.push_back(ins);
    song.dwLength = dwTicks;
    return song;
}

namespace
{
// Working state of one parse. Instruments are referred to by index, and the list only grows while
// text is read, so indices held by channels stay valid. A value of 0 in nTicksPerStep and -1 in
// lLengthSteps means the statement has not been seen; neither can be written in the text, where
// both start at 1.
struct SONGPARSER
{
    std::vector<KITINSTRUMENT> instruments; // library first, then the song's own
    KITSONG song;
    int nTicksPerStep = 0;
    int nStepsPerBeat = 4;
    long lLengthSteps = -1;
    bool fInstrumentsOnly = false;
    int iLastInstrument = -1; // the inst line that mod/car lines continue
    // Text reading sets only fUsed, iInstrument and strTokens; the rest is filled by
    // KIT_ParseChannelTokens. The vectors steps, pitchVolume and gates run in parallel, one
    // element per note, and must grow together. Volume, gate and duration are running values that
    // hold until a token changes them.
    struct CHANNELSTATE
    {
        bool fUsed = false;
        int iInstrument = -1;
        int iVolume = 100;
        int iGate = 90;
        long lDuration = 1;
        long lCursor = 0;                         // next free step
        std::vector<std::pair<long, long>> steps; // per note: start step, length in steps
        std::vector<std::pair<BYTE, BYTE>> pitchVolume;
        std::vector<int> gates;
        std::string strTokens; // collected from every line of the channel
    };
    std::array<CHANNELSTATE, kMaxChannelsRhythm> channels;
};
} // namespace

// Accepts an optional minus and digits only, with no plus sign, blanks or trailing text. The limit
// of nine characters keeps strtol within a 32-bit long, so no overflow check is needed. *value is
// left alone on failure.
static bool KIT_ParseInt(const std::string& s, long lo, long hi, long* value)
{
    if (s.empty() || s.size() > 9) return false;
    size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); k++)
        if (!isdigit(static_cast<unsigned char>(s[k]))) return false;
    const long v = strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
}

// "C4" -> 60; false for anything that is not a note name.
static bool KIT_ParseNoteName(const std::string& s, int* pitch)
{
    // Indexed by letter from A, while octaves start at C: A and B therefore sit 9 and 11 semitones
    // above the C of their own octave.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (s.size() < 2) return false;
    const char letter = static_cast<char>(toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (s[i] == '#')
        semitone++, i++;
    else if (s[i] == 'b')
        semitone--, i++;
    // Exactly one octave digit must remain. "F#4" gives (4 + 1) * 12 + 6 = 66, and "Cb4" gives 60
    // - 1 = 59, crossing into the octave below. Range is left to the caller.
    if (i + 1 != s.size() || !isdigit(static_cast<unsigned char>(s[i]))) return false;
    *pitch = (s[i] - '0' + 1) * 12 + semitone;
    return true;
}

static std::vector<std::string> KIT_SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Searches from the end so that the latest definition wins: a song's own instrument hides a
// library one of the same name.
static int KIT_FindInstrument(const SONGPARSER& p, const std::string& name)
{
    for (int i = static_cast<int>(p.instruments.size()) - 1; i >= 0; i--)
        if (p.instruments[i].strName == name) return i;
    return -1;
}

// Changes only the keys that are named, so several mod or car lines can build up one operator, and
// a key given twice keeps its last value. Everything before the first '=' is the key and must
// match in full.
static bool KIT_ParseOperator(const std::vector<std::string>& words, KITINSTRUMENT* ins, bool fCarrier,
                              std::string* error)
{
    std::array<WORD, kKitOperatorParams>& params = fCarrier ? ins->rgwCarrier : ins->rgwModulator;
    for (size_t w = 1; w < words.size(); w++)
    {
        const size_t eq = words[w].find('=');
        if (eq == std::string::npos)
        {
            *error = "expected KEY=VALUE, got '" + words[w] + "'";
            return false;
        }
        const std::string key = words[w].substr(0, eq);
        long v;
        if (key == "wave")
        {
            if (!KIT_ParseInt(words[w].substr(eq + 1), 0, 3, &v))
            {
                *error = "wave must be 0-3";
                return false;
            }
            (fCarrier ? ins->wCarrierWave : ins->wModulatorWave) = static_cast<WORD>(v);
            continue;
        }
        int k = 0;
        while (k < kKitOperatorParams && key != kParamKeys[k]) k++;
        if (k == kKitOperatorParams)
        {
            *error = "unknown operator key '" + key + "'";
            return false;
        }
        if (!KIT_ParseInt(words[w].substr(eq + 1), 0, kParamMax[k], &v))
        {
            *error = key + " must be 0-" + std::to_string(kParamMax[k]);
            return false;
        }
        params[k] = static_cast<WORD>(v);
    }
    return true;
}

// Expands "[ ... ]N" groups into a flat token list.
static bool KIT_ExpandRepeats(const std::vector<std::string>& tokens, size_t* pos, int depth,
                              std::vector<std::string>* out, std::string* error)
{
    // The channel itself is depth 0, so eight nested brackets are accepted and the ninth is
    // refused. This bounds the recursion.
    if (depth > 8)
    {
        *error = "repeats nested too deep";
        return false;
    }
    while (*pos < tokens.size())
    {
        const std::string& t = tokens[(*pos)++];
        if (t == "[")
        {
            // The recursive call shares *pos and returns just after consuming the closing token,
            // which is why tokens[*pos - 1] is the "]N" of this group. A bare "]" has an empty
            // tail and plays the group once.
            std::vector<std::string> inner;
            if (!KIT_ExpandRepeats(tokens, pos, depth + 1, &inner, error)) return false;
            if (*pos == 0 || tokens[*pos - 1][0] != ']')
            {
                *error = "'[' without ']N'";
                return false;
            }
            long count = 1;
            const std::string tail = tokens[*pos - 1].substr(1);
            if (!tail.empty() && !KIT_ParseInt(tail, 1, kMaxRepeat, &count))
            {
                *error = "bad repeat count '" + tokens[*pos - 1] + "'";
                return false;
            }
            // Tested before copying, and on the already expanded contents, so nesting cannot get
            // round it. "[ [ C4 ]1000 ]1000" makes exactly 1,000,000 tokens and passes; wrapping
            // that in another "[ ... ]2" fails.
            if (inner.size() * static_cast<size_t>(count) > 1000000)
            {
                *error = "repeat too long";
                return false;
            }
            for (long i = 0; i < count; i++) out->insert(out->end(), inner.begin(), inner.end());
        }
        else if (t[0] == ']')
        {
            if (depth == 0)
            {
                *error = "']' without '['";
                return false;
            }
            return true;
        }
        else
            out->push_back(t);
    }
    if (depth > 0)
    {
        *error = "'[' without ']N'";
        return false;
    }
    return true;
}

// Channel lines only collect tokens: repeats may span lines, so a channel is parsed once the
// whole text has been read. The header's v= and gate= become tokens at their place.
static bool KIT_ParseChannelLine(SONGPARSER& p, const std::string& line, std::string* error)
{
    // The first colon ends the header; later ones belong to durations such as "C4:2" and stay in
    // the token text.
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
    {
        *error = "channel line without ':'";
        return false;
    }
    const std::vector<std::string> head = KIT_SplitWords(line.substr(0, colon));
    long c;
    // Channels 9 and 10 are accepted here even without percussion mode, since a rhythm line may
    // still follow. KIT_CheckSong applies the real limit at the end.
    if (head.size() < 2 || !KIT_ParseInt(head[1], 0, kMaxChannelsRhythm - 1, &c))
    {
        *error = "expected 'ch N ...' with N 0-10";
        return false;
    }
    SONGPARSER::CHANNELSTATE& ch = p.channels[c];
    ch.fUsed = true;
    for (size_t w = 2; w < head.size(); w++)
    {
        if (head[w].rfind("v=", 0) == 0)
            ch.strTokens += " v" + head[w].substr(2);
        else if (head[w].rfind("gate=", 0) == 0)
            ch.strTokens += " g" + head[w].substr(5);
        else
        {
            const int ins = KIT_FindInstrument(p, head[w]);
            if (ins < 0)
            {
                *error = "unknown instrument '" + head[w] + "'";
                return false;
            }
            // Compares indices, not names. Naming the same instrument again is allowed, but if an
            // inst line has redefined that name in between, the lookup finds the new entry and the
            // line is refused.
            if (ch.iInstrument >= 0 && ch.iInstrument != ins)
            {
                *error = "channel " + std::to_string(c) + " already plays another instrument";
                return false;
            }
            ch.iInstrument = ins;
        }
    }
    if (ch.iInstrument < 0)
    {
        *error = "the first line of channel " + std::to_string(c) + " must name its instrument";
        return false;
    }
    // Brackets may touch their neighbours ("[C4 D4]2"): split them off.
    ch.strTokens += ' ';
    // A closing bracket gets no blank after it, so its count stays attached: "[C4 D4]2" becomes
    // the tokens "[", "C4", "D4", "]2".
    for (char k : line.substr(colon + 1))
    {
        if (k == '[')
            ch.strTokens += " [ ";
        else if (k == ']')
            ch.strTokens += " ]";
        else
            ch.strTokens += k;
    }
    return true;
}

// Walks the expanded tokens with a cursor counted in steps. Settings change the running values,
// while notes and rests move the cursor. A setting inside a repeat is applied again on each pass
// and still holds after the group.
static bool KIT_ParseChannelTokens(SONGPARSER::CHANNELSTATE& ch, std::string* error)
{
    std::vector<std::string> tokens;
    size_t pos = 0;
    if (!KIT_ExpandRepeats(KIT_SplitWords(ch.strTokens), &pos, 0, &tokens, error)) return false;
    for (const std::string& t : tokens)
    {
        if (t == "|") continue;
        long v;
        // The digit after the letter tells a setting from a note: "gb4" is G flat, while "g4" sets
        // the gate to 4, so a natural G has to be written with a capital.
        if ((t[0] == 'v' || t[0] == 'g') && t.size() > 1 && isdigit(static_cast<unsigned char>(t[1])))
        {
            const bool gate = t[0] == 'g';
            if (!KIT_ParseInt(t.substr(1), gate ? 1 : 0, gate ? 100 : 127, &v))
            {
                *error = gate ? "gate must be 1-100: '" + t + "'" : "volume must be 0-127: '" + t + "'";
                return false;
            }
            (gate ? ch.iGate : ch.iVolume) = static_cast<int>(v);
            continue;
        }
        const size_t sep = t.find(':');
        const std::string name = t.substr(0, sep);
        if (sep != std::string::npos)
        {
            if (!KIT_ParseInt(t.substr(sep + 1), 1, 100000, &v))
            {
                *error = "bad duration in '" + t + "'";
                return false;
            }
            // Rests share this running duration with notes. In "C4:2 r D4" the rest also lasts 2
            // steps and D4 starts at step 4.
            ch.lDuration = v;
        }
        if (name == "r")
        {
            ch.lCursor += ch.lDuration;
            continue;
        }
        int pitch;
        if (!KIT_ParseNoteName(name, &pitch))
        {
            *error = "unknown token '" + t + "'";
            return false;
        }
        // The accepted span is C0 (12) to B7 (107). Testing while pitch is still an int matters:
        // Cb0 gives 11 and is refused before the cast to BYTE.
        if (pitch < kKitMinPitch || pitch > kKitMaxPitch)
        {
            *error = "note out of range: '" + t + "'";
            return false;
        }
        // Stores the full step length; the gate is saved beside it and applied in KIT_ParseSong,
        // where ticks allow finer rounding.
        ch.steps.emplace_back(ch.lCursor, ch.lDuration);
        ch.pitchVolume.emplace_back(static_cast<BYTE>(pitch), static_cast<BYTE>(ch.iVolume));
        ch.gates.push_back(ch.iGate);
        ch.lCursor += ch.lDuration;
        if (ch.lCursor > 10000000)
        {
            *error = "channel too long";
            return false;
        }
    }
    return true;
}

// Handles one statement with its comment already removed. A blank line returns before anything
// changes, so it does not end the instrument that mod and car lines continue.
static bool KIT_ParseLine(SONGPARSER& p, const std::string& line, std::string* error)
{
    const std::vector<std::string> words = KIT_SplitWords(line);
    if (words.empty()) return true;
    const std::string& cmd = words[0];
    long v;
    if (cmd == "inst")
    {
        if (words.size() < 2)
        {
            *error = "inst needs a name";
            return false;
        }
        KITINSTRUMENT ins;
        ins.strName = words[1];
        for (size_t w = 2; w < words.size(); w += 2)
        {
            // The bounds test comes first so that words[w + 1] is read only when it exists.
            // Options come in pairs, in either order.
            if (w + 1 >= words.size() || !KIT_ParseInt(words[w + 1], 0, 127, &v) ||
                (words[w] != "gm" && words[w] != "drum"))
            {
                *error = "expected 'gm P' or 'drum K' with 0-127";
                return false;
            }
            (words[w] == "gm" ? ins.iProgram : ins.iDrumKey) = static_cast<int>(v);
        }
        p.instruments.push_back(ins);
        p.iLastInstrument = static_cast<int>(p.instruments.size()) - 1;
        return true;
    }
    if (cmd == "mod" || cmd == "car")
    {
        if (p.iLastInstrument < 0)
        {
            *error = cmd + " outside an instrument";
            return false;
        }
        return KIT_ParseOperator(words, &p.instruments[p.iLastInstrument], cmd == "car", error);
    }
    // Any statement other than inst, mod or car closes the current instrument. Its parameters
    // therefore cannot change once a channel line has picked it.
    p.iLastInstrument = -1;
    if (p.fInstrumentsOnly)
    {
        *error = "only inst, mod and car lines belong here";
        return false;
    }
    if (cmd == "title")
    {
        // Taken from the raw line, because joining the split words would lose the spacing inside
        // the title. The command is the first word, so the first match is the command itself.
        const size_t at = line.find("title") + 5;
        p.song.strTitle = line.substr(at);
        const size_t first = p.song.strTitle.find_first_not_of(" \t");
        const size_t last = p.song.strTitle.find_last_not_of(" \t\r");
        p.song.strTitle = first == std::string::npos ? "" : p.song.strTitle.substr(first, last - first + 1);
        return true;
    }
    if (cmd == "speed" || cmd == "steps" || cmd == "length")
    {
        if (words.size() != 2 || !KIT_ParseInt(words[1], 1, cmd == "length" ? 1000000 : 1000, &v))
        {
            *error = cmd + " needs one positive number";
            return false;
        }
        if (cmd == "speed")
            p.nTicksPerStep = static_cast<int>(v);
        else if (cmd == "steps")
            p.nStepsPerBeat = static_cast<int>(v);
        else
            p.lLengthSteps = v;
        return true;
    }
    if (cmd == "rhythm")
    {
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off"))
        {
            *error = "rhythm on|off";
            return false;
        }
        p.song.fRhythm = words[1] == "on";
        return true;
    }
    if (cmd == "ch")
    {
        // Only the presence of a speed is required here. Ticks are computed after the whole text
        // is read, so a later speed line applies to the entire song.
        if (p.nTicksPerStep == 0)
        {
            *error = "speed must come before the first channel";
            return false;
        }
        return KIT_ParseChannelLine(p, line, error);
    }
    *error = "unknown statement '" + cmd + "'";
    return false;
}

static bool KIT_ParseText(SONGPARSER& p, const std::string& text, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line))
    {
        lineNo++;
        // A comment starts with '#' at the line start or after a blank; "F#4" is a sharp.
        size_t cut = std::string::npos;
        // In "F#4 # loud" the first '#' follows a letter and is kept; the second follows a blank
        // and cuts the line there.
        for (size_t i = line.find('#'); i != std::string::npos; i = line.find('#', i + 1))
            if (i == 0 || isspace(static_cast<unsigned char>(line[i - 1])))
            {
                cut = i;
                break;
            }
        if (cut != std::string::npos) line.resize(cut);
        if (!KIT_ParseLine(p, line, error))
        {
            *error = "line " + std::to_string(lineNo) + ": " + *error;
            return false;
        }
    }
    return true;
}

bool KIT_ParseInstruments(const std::string& text, std::vector<KITINSTRUMENT>* instruments,
                          std::string* error)
{
    SONGPARSER p;
    p.fInstrumentsOnly = true;
    if (!KIT_ParseText(p, text, error)) return false;
    *instruments = std::move(p.instruments);
    return true;
}

bool KIT_ParseSong(const std::string& text, const std::vector<KITINSTRUMENT>& library, KITSONG* song,
                   std::string* error)
{
    SONGPARSER p;
    // The library goes in first, so the song's own inst lines are appended behind it and take
    // precedence in KIT_FindInstrument.
    p.instruments = library;
    if (!KIT_ParseText(p, text, error)) return false;
    if (p.nTicksPerStep == 0)
    {
        *error = "no speed given";
        return false;
    }
    // With speed 7 and 4 steps a beat this is 28 ticks, or 70 * 60 / 28 = 150 beats a minute.
    p.song.nTicksPerBeat = p.nTicksPerStep * p.nStepsPerBeat;
    for (int c = 0; c < kMaxChannelsRhythm; c++)
        if (p.channels[c].fUsed && !KIT_ParseChannelTokens(p.channels[c], error))
        {
            *error = "channel " + std::to_string(c) + ": " + *error;
            return false;
        }
    // nChannels is the highest used number plus one, since a channel's number is its position in
    // the song. lEnd comes from the cursors, so trailing rests count towards the length.
    int nChannels = 0;
    long lEnd = 0;
    for (int c = 0; c < kMaxChannelsRhythm; c++)
        if (p.channels[c].fUsed)
        {
            nChannels = c + 1;
            lEnd = std::max(lEnd, p.channels[c].lCursor);
        }
    if (p.lLengthSteps >= 0)
    {
        if (p.lLengthSteps < lEnd)
        {
            *error = "length is shorter than the notes";
            return false;
        }
        lEnd = p.lLengthSteps;
    }
    const DWORD tps = static_cast<DWORD>(p.nTicksPerStep);
    if (static_cast<unsigned long long>(lEnd) * tps > kMaxSongTicks)
    {
        *error = "song longer than an hour";
        return false;
    }
    p.song.dwLength = static_cast<DWORD>(lEnd) * tps;
    // A text without notes, rests or a length still gets one step, so the song never has length
    // zero.
    if (p.song.dwLength == 0) p.song.dwLength = tps;
    // Keep only the instruments in use, in order of first use.
    std::vector<int> remap(p.instruments.size(), -1);
    p.song.channels.resize(nChannels);
    for (int c = 0; c < nChannels; c++)
    {
        SONGPARSER::CHANNELSTATE& cs = p.channels[c];
        KITCHANNEL& ch = p.song.channels[c];
        // An unused channel below a used one becomes an empty channel with instrument 0. If only
        // channel 2 plays, using parser instrument 5, channels 0 and 1 bring in instrument 0 first
        // and number 5 is remapped to 1.
        const int src = cs.fUsed ? cs.iInstrument : 0;
        if (remap[src] < 0)
        {
            remap[src] = static_cast<int>(p.song.instruments.size());
            p.song.instruments.push_back(p.instruments[src]);
        }
        ch.iInstrument = remap[src];
        for (size_t i = 0; i < cs.steps.size(); i++)
        {
            const DWORD start = static_cast<DWORD>(cs.steps[i].first) * tps;
            const DWORD full = static_cast<DWORD>(cs.steps[i].second) * tps;
            // Rounds to the nearest tick. At speed 7, two steps with gate 90 give (14 * 90 + 50) /
            // 100 = 13 ticks; one step with gate 1 gives 57 / 100 = 0 and is raised to 1. The gate
            // is at most 100, so a note cannot reach past its own steps into the next.
            const DWORD len = std::max<DWORD>(1, (full * static_cast<DWORD>(cs.gates[i]) + 50) / 100);
            ch.notes.push_back({start, len, cs.pitchVolume[i].first, cs.pitchVolume[i].second});
        }
    }
    if (p.song.instruments.empty()) p.song.instruments = KIT_SilentSong(1).instruments;
    // Catches what single lines could not judge, such as channel 9 or 10 in a song that leaves
    // rhythm off.
    if (!KIT_CheckSong(p.song, error)) return false;
    *song = std::move(p.song);
    return true;
}
