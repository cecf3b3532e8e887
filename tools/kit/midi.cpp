/*
 * Writes a song as a Standard MIDI file and reads such a file into a summary of its tracks. The
 * writer collects events with absolute ticks, one list per track; KIT_PutTrack then sorts each
 * list and turns the ticks into the delta times that the format stores. The reader walks the
 * chunks and hands each MTrk to KIT_ReadTrack, which checks its events and counts them without
 * keeping the notes. Failures come back as false with a text in error.
 */
#include "tools/kit/midi.h"

#include <algorithm>

// Counted from 0; General MIDI numbers it channel 10.
static constexpr int kDrumChannel = 9;

static void KIT_PutBE32(KITBYTES& out, DWORD v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<BYTE>(v >> s));
}

// Collects groups of seven bits, lowest first, then emits them in reverse with bit 7 set on all
// but the last byte. 200 is 1 * 128 + 72 and becomes 0x81 0x48.
static void KIT_PutVarNum(KITBYTES& out, DWORD v)
{
    BYTE tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while ((v >>= 7) != 0) tmp[n++] = static_cast<BYTE>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(tmp[--n]);
}

namespace
{
struct MIDIEVENT
{
    DWORD dwTick;
    int iOrder; // at one tick: meta and program first, then releases, then notes
    KITBYTES bytes;
};
} // namespace

static void KIT_PutTrack(KITBYTES& out, std::vector<MIDIEVENT> evs, DWORD dwEnd)
{
    // At one tick releases come before new notes; otherwise a key that ends and starts again at
    // tick 70 would have its new note cut off by the old release. The stable sort keeps events
    // with equal tick and order as they were added.
    std::stable_sort(evs.begin(), evs.end(),
                     [](const MIDIEVENT& a, const MIDIEVENT& b)
                     { return a.dwTick != b.dwTick ? a.dwTick < b.dwTick : a.iOrder < b.iOrder; });
    KITBYTES body;
    DWORD now = 0;
    for (const MIDIEVENT& e : evs)
    {
        // The subtraction is unsigned, so it relies on the sort above.
        KIT_PutVarNum(body, e.dwTick - now);
        now = e.dwTick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // If the last event lies beyond dwEnd, the track ends right at that event instead of with a
    // wrapped delta.
    KIT_PutVarNum(body, dwEnd > now ? dwEnd - now : 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length precedes the data, which is why the events are gathered in body first.
    KIT_PutBE32(out, static_cast<DWORD>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

static MIDIEVENT KIT_MetaText(BYTE type, const std::string& text)
{
    MIDIEVENT e{0, 0, {0xFF, type}};
    KIT_PutVarNum(e.bytes, static_cast<DWORD>(text.size()));
    e.bytes.insert(e.bytes.end(), text.begin(), text.end());
    return e;
}

// The file is built in a local buffer and moved to out at the end, so out is not touched on
// failure.
bool KIT_BuildMidi(const KITSONG& song, int iFormat, KITBYTES* out, std::string* error)
{
    if (iFormat != 0 && iFormat != 1)
    {
        *error = "MIDI format must be 0 or 1";
        return false;
    }
    // Must come before the loop below, which uses iInstrument as an index without a range test of
    // its own.
    if (!KIT_CheckSong(song, error)) return false;
    // The beat only shapes the MIDI tempo; an implausible one falls back to 120 beats a minute.
    const int division = song.nTicksPerBeat >= 1 && song.nTicksPerBeat <= 1000 ? song.nTicksPerBeat : 35;
    // Microseconds per beat, rounded to the nearest; 120 beats a minute is 500000.
    const DWORD tempo =
        static_cast<DWORD>((1000000LL * division + kKitTicksPerSecond / 2) / kKitTicksPerSecond);

    std::vector<MIDIEVENT> conductor;
    conductor.push_back(KIT_MetaText(0x03, song.strTitle));
    conductor.push_back({0,
                         0,
                         {0xFF, 0x51, 0x03, static_cast<BYTE>(tempo >> 16), static_cast<BYTE>(tempo >> 8),
                          static_cast<BYTE>(tempo)}});
    // Time signature: 4 beats to the bar, the beat given as a power of two (2 means a quarter
    // note), 24 MIDI clocks per click, 8 thirty-second notes per quarter.
    conductor.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});

    std::vector<std::vector<MIDIEVENT>> tracks;
    for (size_t c = 0; c < song.channels.size(); c++)
    {
        const KITCHANNEL& ch = song.channels[c];
        const KITINSTRUMENT& ins = song.instruments[ch.iInstrument];
        const bool drum = ins.iDrumKey >= 0;
        // Song channel 8 stays 8, 9 becomes 10 and 14 becomes 15; a melodic channel at index 15
        // would become 16 and is refused. A drum channel still uses up its index, so the numbers
        // after it do not move down.
        const int mc =
            drum ? kDrumChannel : (c < kDrumChannel ? static_cast<int>(c) : static_cast<int>(c) + 1);
        if (mc > 15)
        {
            *error = "too many channels for MIDI";
            return false;
        }
        std::vector<MIDIEVENT> evs;
        evs.push_back(KIT_MetaText(0x03, ins.strName));
        if (!drum) evs.push_back({0, 0, {static_cast<BYTE>(0xC0 | mc), static_cast<BYTE>(ins.iProgram)}});
        for (const KITNOTE& n : ch.notes)
        {
            const BYTE key = drum ? static_cast<BYTE>(ins.iDrumKey) : n.bPitch;
            // A note-on with velocity 0 means a release in MIDI, so a silent note is written with
            // velocity 1.
            const BYTE vel = static_cast<BYTE>(std::max<int>(1, n.bVolume));
            evs.push_back({n.dwStart, 2, {static_cast<BYTE>(0x90 | mc), key, vel}});
            evs.push_back({n.dwStart + n.dwLength, 1, {static_cast<BYTE>(0x80 | mc), key, 0x40}});
        }
        tracks.push_back(std::move(evs));
    }

    KITBYTES b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<BYTE>(iFormat)};
    const size_t nTracks = iFormat == 0 ? 1 : 1 + tracks.size();
    b.push_back(static_cast<BYTE>(nTracks >> 8));
    b.push_back(static_cast<BYTE>(nTracks));
    // The division is at most 1000 here, so the top bit stays clear; set, it would mean time-code
    // units instead of ticks per beat.
    b.push_back(static_cast<BYTE>(division >> 8));
    b.push_back(static_cast<BYTE>(division));
    if (iFormat == 0)
    {
        for (auto& t : tracks)
            for (MIDIEVENT& e : t)
                if (e.bytes[0] != 0xFF) conductor.push_back(std::move(e));
        KIT_PutTrack(b, std::move(conductor), song.dwLength);
    }
    else
    {
        KIT_PutTrack(b, std::move(conductor), song.dwLength);
        for (auto& t : tracks) KIT_PutTrack(b, std::move(t), song.dwLength);
    }
    *out = std::move(b);
    return true;
}

static DWORD KIT_GetBE(const BYTE* p, int n)
{
    DWORD v = 0;
    for (int i = 0; i < n; i++) v = (v << 8) | p[i];
    return v;
}

static bool KIT_GetVarNum(const BYTE* p, size_t end, size_t* at, DWORD* v)
{
    *v = 0;
    // The format allows at most four bytes, 28 bits; a fourth byte that still has bit 7 set is an
    // error.
    for (int i = 0; i < 4; i++)
    {
        if (*at >= end) return false;
        const BYTE b = p[(*at)++];
        *v = (*v << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

// at and end are offsets from p, and the caller has to make sure that end lies within the data.
// The only successful way out is the end-of-track event.
static bool KIT_ReadTrack(const BYTE* p, size_t at, size_t end, KITMIDIINFO* info, KITMIDITRACK* t,
                          std::string* error)
{
    BYTE status = 0;
    DWORD tick = 0;
    while (at < end)
    {
        DWORD delta;
        if (!KIT_GetVarNum(p, end, &at, &delta))
        {
            *error = "bad delta time";
            return false;
        }
        tick += delta;
        if (at >= end) break;
        // A byte below 0x80 is not consumed here: it is the first data byte of an event that
        // reuses the last channel status. After 0x90 0x3C 0x40, a delta and 0x3E 0x40 make a
        // second note-on.
        BYTE b = p[at];
        if (b & 0x80)
        {
            at++;
            if (b < 0xF0) status = b;
        }
        else if (status == 0)
        {
            *error = "data byte without a running status";
            return false;
        }
        else
            b = status;
        t->nEvents++;
        if (b == 0xFF || b == 0xF0 || b == 0xF7)
        {
            BYTE type = 0;
            if (b == 0xFF)
            {
                if (at >= end) break;
                type = p[at++];
            }
            DWORD len;
            // Comparing with the bytes left avoids adding a length from the file to at before it
            // is known to fit.
            if (!KIT_GetVarNum(p, end, &at, &len) || len > end - at)
            {
                *error = "meta or system event runs past the track";
                return false;
            }
            if (b == 0xFF && type == 0x2F)
            {
                // The end-of-track event must close the chunk exactly.
                if (at + len != end)
                {
                    *error = "bytes after the end-of-track event";
                    return false;
                }
                t->dwEndTick = tick;
                return true;
            }
            if (b == 0xFF && type == 0x03 && t->strName.empty())
                t->strName.assign(reinterpret_cast<const char*>(p + at), len);
            if (b == 0xFF && type == 0x51 && len == 3 && info->dwTempo == 500000)
                info->dwTempo = KIT_GetBE(p + at, 3);
            at += len;
            continue;
        }
        if (b >= 0xF0)
        {
            *error = "unexpected system message";
            return false;
        }
        const int hi = b & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const size_t n = (hi == 0xC0 || hi == 0xD0) ? 1 : 2;
        if (n > end - at)
        {
            *error = "channel event runs past the track";
            return false;
        }
        for (size_t i = 0; i < n; i++)
            if (p[at + i] & 0x80)
            {
                *error = "data byte above 127";
                return false;
            }
        // Velocity 0 is a release, so it is not counted as a note.
        if (hi == 0x90 && p[at + 1] != 0) t->nNoteOns++;
        at += n;
    }
    *error = "track has no end-of-track event";
    return false;
}

bool KIT_ReadMidi(const BYTE* data, size_t size, KITMIDIINFO* info, std::string* error)
{
    *info = KITMIDIINFO();
    // 14 bytes are the 8-byte chunk header plus the 6 bytes of format, track count and division
    // read below.
    if (size < 14 || memcmp(data, "MThd", 4) != 0 || KIT_GetBE(data + 4, 4) < 6)
    {
        *error = "no MThd header";
        return false;
    }
    const DWORD hdrLen = KIT_GetBE(data + 4, 4);
    if (hdrLen > size - 8)
    {
        *error = "header runs past the file";
        return false;
    }
    info->iFormat = static_cast<int>(KIT_GetBE(data + 8, 2));
    const DWORD nTracks = KIT_GetBE(data + 10, 2);
    info->nDivision = static_cast<int>(KIT_GetBE(data + 12, 2));
    if (info->iFormat > 2 || (info->iFormat == 0 && nTracks != 1) || info->nDivision == 0)
    {
        *error = "bad format, track count or division";
        return false;
    }
    // Uses the stated length, so a header longer than six bytes is skipped as a whole.
    size_t at = 8 + hdrLen;
    while (at < size)
    {
        if (size - at < 8)
        {
            *error = "truncated chunk header";
            return false;
        }
        const DWORD len = KIT_GetBE(data + at + 4, 4);
        // The test above guarantees at least 8 bytes left, so this subtraction cannot wrap.
        if (len > size - at - 8)
        {
            *error = "chunk runs past the file";
            return false;
        }
        // Chunks of other types are stepped over and do not count as tracks.
        if (memcmp(data + at, "MTrk", 4) == 0)
        {
            KITMIDITRACK t;
            if (!KIT_ReadTrack(data, at + 8, at + 8 + len, info, &t, error))
            {
                *error = "track " + std::to_string(info->tracks.size()) + ": " + *error;
                return false;
            }
            info->tracks.push_back(t);
        }
        at += 8 + len;
    }
    if (info->tracks.size() != nTracks)
    {
        *error = "header names " + std::to_string(nTracks) + " tracks, file has " +
                 std::to_string(info->tracks.size());
        return false;
    }
    return true;
}
