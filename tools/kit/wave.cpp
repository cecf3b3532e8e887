/*
 * Turns readable sound definitions into mono PCM WAVE images, and reads existing WAVE files back
 * into samples. The parser builds a list of sounds, each with its layers; synthesis adds every
 * copy of every layer into one buffer of doubles, scales the sum to the requested peak, and hands
 * it to the WAVE writer. Reading takes two steps: the chunk walk checks the sizes and records
 * where the samples lie, and the sample reader relies on that record, so it must be given the same
 * buffer after a successful walk.
 */
#include "tools/kit/wave.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

// The literals join into one string. Keys, defaults and limits named here are implemented in
// KIT_ParseLayer, KIT_ParseSoundDefs and the two definition structs, so a change there needs one
// here as well.
const char* const KIT_SOUND_DEFINITIONS =
    "  Definition text, '#' starts a comment:\n"
    "    sound N NAME [rate=HZ] [bits=8|16] [peak=P]\n"
    "      FORM key=value ...         one layer a line; FORM is sine, square, triangle, saw or noise\n"
    "  Layer keys (times in seconds): at= start, len= length, amp= relative level, freq=F or F>G (a\n"
    "  sweep, exponential unless sweep=lin; for noise the low-pass corner), attack=, release= linear\n"
    "  ramps, decay= exponential decay time, duty= square duty 0-1, vib=HZ with depth= semitones,\n"
    "  rep=N every=S (N copies, S apart), seed= noise seed. The mixed layers are scaled so that the\n"
    "  loudest sample is peak (default 0.7) of full scale.\n";

static constexpr double kPi = 3.14159265358979323846;
// Upper limit for the single times in a layer and for the end of its last copy, which also bounds
// the size of the mix buffer.
static constexpr double kMaxSoundSeconds = 20.0;

// The image is built in a local buffer and moved out at the end, so a refused rate or bit depth
// leaves *out untouched.
bool KIT_BuildWave(int iRate, int iBits, const std::vector<float>& samples, KITBYTES* out, std::string* error)
{
    if ((iBits != 8 && iBits != 16) || iRate < 1000 || iRate > 192000)
    {
        *error = "a wave needs 8 or 16 bits and a rate of 1000-192000 Hz";
        return false;
    }
    const DWORD bytesPerSample = static_cast<DWORD>(iBits / 8);
    const DWORD dataBytes = static_cast<DWORD>(samples.size()) * bytesPerSample;
    KITBYTES b = {'R', 'I', 'F', 'F'};
    // 36 is what follows the size field before the samples: 4 for "WAVE", 24 for the fmt chunk and
    // 8 for the data header. The pad byte counts here but not in the data length: three 8-bit
    // samples give 40 here, 3 there, and a file of 48 bytes.
    QEL_PutLE32(b, 36 + dataBytes + (dataBytes & 1));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    QEL_PutLE32(b, 16);
    QEL_PutLE16(b, 1); // PCM
    QEL_PutLE16(b, 1); // mono
    QEL_PutLE32(b, static_cast<DWORD>(iRate));
    QEL_PutLE32(b, static_cast<DWORD>(iRate) * bytesPerSample);
    QEL_PutLE16(b, bytesPerSample);
    QEL_PutLE16(b, static_cast<WORD>(iBits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    QEL_PutLE32(b, dataBytes);
    for (float f : samples)
    {
        // Clipping has to come before the conversion, as a larger value would wrap in the narrow
        // integer. Silence is 128 in 8-bit and 0 in 16-bit; full scale reaches 1 and 255, or
        // -32767 and 32767.
        const double v = std::clamp(static_cast<double>(f), -1.0, 1.0);
        if (iBits == 8)
            b.push_back(static_cast<BYTE>(std::lround(128.0 + v * 127.0)));
        else
            QEL_PutLE16(b, static_cast<WORD>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
    if (dataBytes & 1) b.push_back(0);
    *out = std::move(b);
    return true;
}

bool KIT_ReadWave(const BYTE* data, size_t size, KITWAVEINFO* info, std::string* error)
{
    *info = KITWAVEINFO();
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
    {
        *error = "not a RIFF WAVE file";
        return false;
    }
    // The walk ends at the declared RIFF size or the real one, whichever is smaller, so bytes
    // appended behind the RIFF data are not taken for chunks.
    const size_t riffEnd = std::min<size_t>(size, 8 + static_cast<size_t>(QEL_GetLE32(data + 4)));
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= riffEnd;)
    {
        const DWORD len = QEL_GetLE32(data + at + 4);
        const size_t body = at + 8;
        // The length is compared with the space left instead of being added to the position, so a
        // huge length cannot overflow the sum. The loop condition guarantees body <= riffEnd.
        if (len > riffEnd - body)
        {
            *error =
                "chunk '" + std::string(reinterpret_cast<const char*>(data + at), 4) + "' runs past the file";
            return false;
        }
        // The two chunks may come in either order. A fmt chunk under 16 bytes is passed over like
        // an unknown one, a later fmt replaces an earlier one, and of several data chunks the
        // first counts.
        if (memcmp(data + at, "fmt ", 4) == 0 && len >= 16)
        {
            info->wFormatTag = QEL_GetLE16(data + body);
            info->nChannels = QEL_GetLE16(data + body + 2);
            info->dwRate = QEL_GetLE32(data + body + 4);
            info->wBits = QEL_GetLE16(data + body + 14);
            haveFmt = true;
        }
        else if (memcmp(data + at, "data", 4) == 0 && !haveData)
        {
            info->dataOffset = body;
            info->dwDataBytes = len;
            haveData = true;
        }
        // Chunks start at even offsets: a length of 5 is followed by one pad byte that the length
        // does not include.
        at = body + len + (len & 1);
    }
    if (!haveFmt || !haveData)
    {
        *error = haveFmt ? "no data chunk" : "no fmt chunk";
        return false;
    }
    if (info->nChannels == 0 || info->dwRate == 0)
    {
        *error = "fmt chunk with no channels or no rate";
        return false;
    }
    return true;
}

std::vector<float> KIT_WaveSamples(const BYTE* data, const KITWAVEINFO& info)
{
    std::vector<float> out;
    // Formats that cannot be decoded here give an empty result, not an error. The channel test
    // also keeps the frame size from being zero in the division below.
    if (info.wFormatTag != 1 || (info.wBits != 8 && info.wBits != 16) || info.nChannels == 0) return out;
    const size_t frame = static_cast<size_t>(info.wBits / 8) * info.nChannels;
    // Whole frames only; leftover bytes at the end are dropped. Each frame starts with its first
    // channel, so reading at p ignores the others.
    const size_t n = info.dwDataBytes / frame;
    out.reserve(n);
    for (size_t i = 0; i < n; i++)
    {
        const BYTE* p = data + info.dataOffset + i * frame;
        // Mirrors the scaling in KIT_BuildWave: byte 255 reads as 1.0, 128 as 0 and 1 as -1.0.
        if (info.wBits == 8)
            out.push_back((static_cast<int>(p[0]) - 128) / 127.0f);
        else
            out.push_back(static_cast<int16_t>(QEL_GetLE16(p)) / 32767.0f);
    }
    return out;
}

// Adds one copy of a layer to the mix, shifted by dOffset seconds. The buffer grows when the copy
// ends behind it, and overlapping layers simply sum without clipping.
static void KIT_AddLayer(std::vector<double>& mix, int rate, const KITSYNTHLAYER& l, double dOffset)
{
    const long first = std::lround((l.dStart + dOffset) * rate);
    const long count = std::lround(l.dLength * rate);
    if (first < 0 || count <= 0) return;
    if (mix.size() < static_cast<size_t>(first + count)) mix.resize(first + count, 0.0);
    double phase = 0, lowpass = 0;
    // The noise state is local and starts from the seed alone, so a definition gives the same
    // samples each time and all copies of a repeated layer are identical.
    uint32_t noise = l.uSeed * 2654435761u + 12345u;
    for (long i = 0; i < count; i++)
    {
        const double t = static_cast<double>(i) / rate;
        // Runs from 0 at the first sample to exactly 1 at the last, so a sweep reaches its end
        // frequency. A single sample would divide by zero, hence the special case.
        const double frac = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        // The exponential sweep changes by equal ratios: from 400 to 100 Hz it is at 200 halfway,
        // where the linear one is at 250. It needs frequencies above zero, which the parser
        // ensures with its minimum of 1.
        double freq = l.fLinearSweep ? l.dFreqFrom + (l.dFreqTo - l.dFreqFrom) * frac
                                     : l.dFreqFrom * std::pow(l.dFreqTo / l.dFreqFrom, frac);
        // Depth is in semitones, twelve to the octave, so a depth of 12 swings the frequency
        // between half and double.
        if (l.dVibratoHz > 0)
            freq *= std::pow(2.0, l.dVibratoDepth / 12.0 * std::sin(2 * kPi * l.dVibratoHz * t));
        double v;
        switch (l.form)
        {
            case kFormSine:
                v = std::sin(2 * kPi * phase);
                break;
            case kFormSquare:
                v = phase < l.dDuty ? 1.0 : -1.0;
                break;
            case kFormTriangle:
                v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                break;
            case kFormSaw:
                v = 2 * phase - 1;
                break;
            default:
            {
                noise = noise * 1664525u + 1013904223u;
                // The upper 24 bits of the state are mapped to the range from -1 up to just below
                // 1.
                const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
                // One-pole low-pass with its corner at `freq`.
                const double a = 1.0 - std::exp(-2 * kPi * std::min(freq, rate * 0.45) / rate);
                lowpass += a * (white - lowpass);
                v = lowpass;
                break;
            }
        }
        // Phase is summed up sample by sample, not computed from t, so a changing frequency bends
        // the wave without jumps. Keeping only the fraction holds it in 0 to 1, which the square,
        // triangle and saw formulas depend on.
        phase += freq / rate;
        phase -= std::floor(phase);
        double env = 1.0;
        // The three envelope parts multiply, and a time of zero switches a part off. Decay falls
        // to about 37% after dDecay seconds. Release works back from the end: with len=0.1 and
        // release=0.01, the level at 0.095 s is halved.
        if (l.dAttack > 0 && t < l.dAttack) env = t / l.dAttack;
        if (l.dDecay > 0) env *= std::exp(-t / l.dDecay);
        const double left = l.dLength - t;
        if (l.dRelease > 0 && left < l.dRelease) env *= std::max(0.0, left / l.dRelease);
        mix[first + i] += v * env * l.dAmp;
    }
}

std::vector<float> KIT_SynthSound(const KITSOUNDDEF& def)
{
    std::vector<double> mix;
    for (const KITSYNTHLAYER& l : def.layers)
        for (int r = 0; r < l.nRepeat; r++) KIT_AddLayer(mix, def.iRate, l, r * l.dEvery);
    if (mix.empty()) mix.resize(static_cast<size_t>(def.iRate / 50), 0.0);
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    // Only the relative levels of layers survive: a mix peaking at 1.4 with dPeak 0.7 is scaled by
    // 0.5. An all-zero mix gets scale 0, which avoids a division by zero.
    const double scale = peak > 0 ? def.dPeak / peak : 0.0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); i++) out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

bool KIT_BuildSoundWave(const KITSOUNDDEF& def, KITBYTES* out, std::string* error)
{
    // Rates and bit depths accepted by KIT_ParseSoundDefs lie within what KIT_BuildWave allows, so
    // a parsed definition is not refused here.
    return KIT_BuildWave(def.iRate, def.iBits, KIT_SynthSound(def), out, error);
}

static bool KIT_ParseNumber(const std::string& s, double lo, double hi, double* v)
{
    // strtod consumes nothing from an empty string and leaves end at its terminator, so "key="
    // would otherwise pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    const double d = strtod(s.c_str(), &end);
    // The whole string must be a number, and isfinite rejects the "inf" and "nan" that strtod
    // accepts. *v is written only on success.
    if (end == nullptr || *end != '\0' || !std::isfinite(d) || d < lo || d > hi) return false;
    *v = d;
    return true;
}

static bool KIT_ParseLayer(const std::vector<std::string>& words, KITSYNTHLAYER* l, std::string* error)
{
    // The index is cast to KITWAVEFORM below, so the names must stay in the order of that enum.
    // The caller must pass at least one word.
    static constexpr const char* kForms[] = {"sine", "square", "triangle", "saw", "noise"};
    int f = 0;
    while (f < 5 && words[0] != kForms[f]) f++;
    if (f == 5)
    {
        *error = "unknown statement '" + words[0] + "'";
        return false;
    }
    l->form = static_cast<KITWAVEFORM>(f);
    for (size_t w = 1; w < words.size(); w++)
    {
        const size_t eq = words[w].find('=');
        if (eq == std::string::npos)
        {
            *error = "expected KEY=VALUE, got '" + words[w] + "'";
            return false;
        }
        const std::string key = words[w].substr(0, eq), val = words[w].substr(eq + 1);
        double v = 0;
        bool ok = true;
        if (key == "freq")
        {
            const size_t gt = val.find('>');
            ok = KIT_ParseNumber(val.substr(0, gt), 1, 100000, &l->dFreqFrom);
            // Sets both ends, so that "freq=800" holds a steady 800 instead of sweeping to the
            // default end frequency.
            l->dFreqTo = l->dFreqFrom;
            if (ok && gt != std::string::npos)
                ok = KIT_ParseNumber(val.substr(gt + 1), 1, 100000, &l->dFreqTo);
        }
        else if (key == "sweep")
        {
            ok = val == "lin" || val == "exp";
            l->fLinearSweep = val == "lin";
        }
        else if (key == "at")
            ok = KIT_ParseNumber(val, 0, kMaxSoundSeconds, &l->dStart);
        else if (key == "len")
            ok = KIT_ParseNumber(val, 0.001, kMaxSoundSeconds, &l->dLength);
        else if (key == "amp")
            ok = KIT_ParseNumber(val, 0, 100, &l->dAmp);
        else if (key == "attack")
            ok = KIT_ParseNumber(val, 0, kMaxSoundSeconds, &l->dAttack);
        else if (key == "release")
            ok = KIT_ParseNumber(val, 0, kMaxSoundSeconds, &l->dRelease);
        else if (key == "decay")
            ok = KIT_ParseNumber(val, 0, kMaxSoundSeconds, &l->dDecay);
        else if (key == "duty")
            ok = KIT_ParseNumber(val, 0.01, 0.99, &l->dDuty);
        else if (key == "vib")
            ok = KIT_ParseNumber(val, 0, 100, &l->dVibratoHz);
        else if (key == "depth")
            ok = KIT_ParseNumber(val, 0, 24, &l->dVibratoDepth);
        else if (key == "every")
            ok = KIT_ParseNumber(val, 0, kMaxSoundSeconds, &l->dEvery);
        else if (key == "rep")
        {
            // v starts at 0 and changes only if the number parses, and the && keeps the
            // whole-number test for accepted values, so "rep=2.5" fails.
            ok = KIT_ParseNumber(val, 1, 64, &v) && v == std::floor(v);
            l->nRepeat = static_cast<int>(v);
        }
        else if (key == "seed")
        {
            ok = KIT_ParseNumber(val, 0, 1e9, &v) && v == std::floor(v);
            l->uSeed = static_cast<unsigned>(v);
        }
        else
        {
            *error = "unknown layer key '" + key + "'";
            return false;
        }
        if (!ok)
        {
            *error = "bad value in '" + words[w] + "'";
            return false;
        }
    }
    // Checked after all keys, since they may come in any order. With at=1, every=5 and rep=4 the
    // last copy starts at 16, so len=3 ends at 19 and passes, while len=5 ends at 21 and fails.
    if (l->dStart + l->dEvery * (l->nRepeat - 1) + l->dLength > kMaxSoundSeconds)
    {
        *error = "layer ends after 20 seconds";
        return false;
    }
    return true;
}

bool KIT_ParseSoundDefs(const std::string& text, std::vector<KITSOUNDDEF>* defs, std::string* error)
{
    defs->clear();
    std::set<int> numbers;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line))
    {
        lineNo++;
        // The comment is cut off before the line is split, so '#' cannot be part of a name or
        // value. Splitting at white space also removes the carriage return of CRLF lines.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream ws(line);
        std::vector<std::string> words;
        std::string w;
        while (ws >> w) words.push_back(w);
        if (words.empty()) continue;
        std::string problem;
        if (words[0] == "sound")
        {
            KITSOUNDDEF def;
            double v;
            // The order matters: v has no value until KIT_ParseNumber succeeds, and words[1]
            // exists only once the size is checked.
            if (words.size() < 3 || !KIT_ParseNumber(words[1], 0, 65535, &v) || v != std::floor(v))
                problem = "expected 'sound N NAME ...'";
            else
            {
                def.iNumber = static_cast<int>(v);
                def.strName = words[2];
                if (!numbers.insert(def.iNumber).second) problem = "sound " + words[1] + " defined twice";
            }
            for (size_t k = 3; k < words.size() && problem.empty(); k++)
            {
                const size_t eq = words[k].find('=');
                // Without '=' the whole word becomes the key and the value stays empty, which
                // every option rejects, so the word ends up in the error message.
                const std::string key = words[k].substr(0, eq);
                const std::string val = eq == std::string::npos ? "" : words[k].substr(eq + 1);
                if (key == "rate" && KIT_ParseNumber(val, 4000, 96000, &v) && v == std::floor(v))
                    def.iRate = static_cast<int>(v);
                else if (key == "bits" && (val == "8" || val == "16"))
                    def.iBits = std::stoi(val);
                else if (key == "peak" && KIT_ParseNumber(val, 0.01, 1, &v))
                    def.dPeak = v;
                else
                    problem = "bad sound option '" + words[k] + "'";
            }
            if (problem.empty()) defs->push_back(def);
        }
        else if (defs->empty())
            problem = "a layer before the first sound";
        else
        {
            KITSYNTHLAYER layer;
            // A layer belongs to the sound defined last. Its error goes into problem, not *error,
            // so that the line number is added in one place below.
            if (KIT_ParseLayer(words, &layer, &problem)) defs->back().layers.push_back(layer);
        }
        if (!problem.empty())
        {
            *error = "line " + std::to_string(lineNo) + ": " + problem;
            return false;
        }
    }
    return true;
}
