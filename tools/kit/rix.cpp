/*
 * Converts between the note-list song model and the RIX byte stream, in both directions.
 * KIT_BuildRix flattens the notes of all channels into one sorted event list and writes delays
 * between events. KIT_ReadRix parses a stream into a KITRIXINFO, turning delays back into absolute
 * ticks, and KIT_RixToSong pairs those events into notes again. Both directions rest on the same
 * timing, kRixUnitsPerTick delay units to a tick, and on the same header and instrument offsets,
 * so a layout change has to be made in writer and reader together. KIT_RixEventText formats a
 * single parsed event for listings.
 */
#include "tools/kit/rix.h"

#include <algorithm>

// The longest single delay: command bytes 0x00-0x7F stay clear of the event commands.
static constexpr DWORD kMaxDelayTicks = 0x7FFF / kRixUnitsPerTick;

// Assembles the song in a local buffer, so `out` keeps its old contents when KIT_CheckSong refuses
// the song.
bool KIT_BuildRix(const KITSONG& song, KITBYTES* out, std::string* error)
{
    if (!KIT_CheckSong(song, error)) return false;
    const size_t nIns = song.instruments.size();
    KITBYTES b;
    QEL_PutLE16(b, kRixSignature);
    b.push_back(song.fRhythm ? 1 : 0);
    b.push_back(0);
    // The reader takes this word from offset 4. Values outside 16 bits are clamped rather than
    // wrapped, so a negative count is written as 0, which stands for "not given".
    QEL_PutLE16(b, static_cast<WORD>(std::clamp(song.nTicksPerBeat, 0, 0xFFFF)));
    QEL_PutLE16(b, 0);
    QEL_PutLE16(b, kRixHeaderSize);
    QEL_PutLE16(b, 0);
    // The event block starts right behind the instruments: with 3 instruments this is 16 + 64 * 3
    // = 208. The zero words on either side keep the two block offsets at bytes 8 and 12, where
    // KIT_ReadRix looks for them.
    QEL_PutLE16(b, static_cast<WORD>(kRixHeaderSize + kRixInstrumentSize * nIns));
    QEL_PutLE16(b, 0);
    for (const KITINSTRUMENT& ins : song.instruments)
    {
        for (WORD w : ins.rgwModulator) QEL_PutLE16(b, w);
        for (WORD w : ins.rgwCarrier) QEL_PutLE16(b, w);
        QEL_PutLE16(b, ins.wModulatorWave);
        QEL_PutLE16(b, ins.wCarrierWave);
        // Stored plus one so that 0 can mean "not given": a drum key of -1 becomes 0 and key 35
        // becomes 36. The six zero bytes that follow fill the record up to 64.
        b.push_back(static_cast<BYTE>(ins.iProgram + 1));
        b.push_back(static_cast<BYTE>(ins.iDrumKey + 1));
        b.resize(b.size() + 6, 0);
    }

    // Events at one tick: releases first, then instrument and volume, then the new notes.
    struct EV
    {
        DWORD dwTick;
        int iOrder;
        int iChannel;
        BYTE bParam;
        BYTE bCommand;
    };
    std::vector<EV> evs;
    for (size_t c = 0; c < song.channels.size(); c++)
    {
        const KITCHANNEL& ch = song.channels[c];
        const int n = static_cast<int>(c);
        // Each channel names its instrument once, at tick 0. Order 1 places it ahead of any volume
        // or note of that tick.
        evs.push_back({0, 1, n, static_cast<BYTE>(ch.iInstrument), static_cast<BYTE>(0x90 | n)});
        // No volume byte equals -1, so the first note of a channel gets a volume event; later
        // notes get one only when the volume changes.
        int iVolume = -1;
        for (size_t i = 0; i < ch.notes.size(); i++)
        {
            const KITNOTE& note = ch.notes[i];
            if (note.bVolume != iVolume)
            {
                evs.push_back({note.dwStart, 2, n, note.bVolume, static_cast<BYTE>(0xB0 | n)});
                iVolume = note.bVolume;
            }
            evs.push_back({note.dwStart, 3, n, note.bPitch, static_cast<BYTE>(0xC0 | n)});
            // For back-to-back notes, say ticks 0 to 10 and 10 to 20, no release is written at 10.
            // KIT_RixToSong closes the first note when it meets the second, so its length of 10
            // survives.
            const DWORD end = note.dwStart + note.dwLength;
            // A note starting where this one ends releases it by itself.
            if (i + 1 < ch.notes.size() && ch.notes[i + 1].dwStart == end) continue;
            evs.push_back({end, 0, n, 0, static_cast<BYTE>(0xC0 | n)});
        }
    }
    // The events were collected channel by channel, but the stream has one time line for all
    // channels. Releases have to precede new notes within a tick: the reverse order would silence
    // a note just started on the same channel.
    std::stable_sort(evs.begin(), evs.end(),
                     [](const EV& a, const EV& x)
                     {
                         if (a.dwTick != x.dwTick) return a.dwTick < x.dwTick;
                         if (a.iOrder != x.iOrder) return a.iOrder < x.iOrder;
                         return a.iChannel < x.iChannel;
                     });
    DWORD now = 0;
    // Writes the wait from `now` to the given tick in pieces of at most 2340 ticks (32767 / 14). A
    // wait of 5000 becomes 2340 + 2340 + 320 ticks, the last one stored as 4480 units. Whole
    // multiples of 14 bring the reader's counter back to exactly 0, so no rounding error builds
    // up. A tick already reached writes nothing.
    auto delayTo = [&](DWORD tick)
    {
        while (now < tick)
        {
            const DWORD step = std::min(tick - now, kMaxDelayTicks);
            const DWORD units = step * kRixUnitsPerTick;
            QEL_PutLE16(b, static_cast<WORD>(units));
            now += step;
        }
    };
    for (const EV& e : evs)
    {
        delayTo(e.dwTick);
        b.push_back(e.bParam);
        b.push_back(e.bCommand);
    }
    // Keeps the silence after the last note, since the reader takes the song length from the tick
    // of the end event.
    delayTo(song.dwLength);
    b.push_back(0);
    b.push_back(0x80);
    *out = std::move(b);
    return true;
}

// Fills `info` from raw bytes. A stream that stops without an end event still succeeds, with
// fEnded left false, so callers that need a finished song must check that flag.
bool KIT_ReadRix(const BYTE* data, size_t size, KITRIXINFO* info, std::string* error)
{
    *info = KITRIXINFO();
    // The last header field read, the event offset, occupies bytes 12 and 13.
    if (size < 14)
    {
        *error = "too short for a song header (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (QEL_GetLE16(data) != kRixSignature)
    {
        *error = "no song signature 0x55AA";
        return false;
    }
    info->fRhythm = data[2] != 0;
    info->nTicksPerBeat = QEL_GetLE16(data + 4);
    info->wInstrumentOffset = QEL_GetLE16(data + 8);
    info->wEventOffset = QEL_GetLE16(data + 12);
    // Instruments: complete 56-byte records from the block up to the event block (or the end).
    const size_t insEnd = info->wEventOffset > info->wInstrumentOffset ? info->wEventOffset : size;
    for (size_t at = info->wInstrumentOffset; at + 56 <= std::min(insEnd, size); at += kRixInstrumentSize)
    {
        KITINSTRUMENT ins;
        ins.strName = "i" + std::to_string(info->instruments.size());
        for (int k = 0; k < kKitOperatorParams; k++)
        {
            ins.rgwModulator[k] = QEL_GetLE16(data + at + 2 * k);
            ins.rgwCarrier[k] = QEL_GetLE16(data + at + 2 * (k + kKitOperatorParams));
        }
        ins.wModulatorWave = QEL_GetLE16(data + at + 52);
        ins.wCarrierWave = QEL_GetLE16(data + at + 54);
        // A record cut off after its first 56 bytes still counts as an instrument but has no
        // program and key bytes, so those two members keep their defaults.
        if (at + 58 <= insEnd && at + 58 <= size)
        {
            // A program byte of 0 gives -1, which is clamped to program 0, whereas a missing drum
            // key stays recognisable as -1.
            ins.iProgram = std::clamp(data[at + 56] - 1, 0, 127);
            ins.iDrumKey = data[at + 57] == 0 ? -1 : std::min(127, data[at + 57] - 1);
        }
        info->instruments.push_back(ins);
        // An instrument event carries its index in one byte, so records past number 255 could not
        // be selected.
        if (info->instruments.size() >= 256) break;
    }
    // Events, timed the way the player reads them: a batch up to the next delay whenever its
    // counter has run down to 0 or below, then 14 units off per tick.
    long long counter = 0;
    DWORD tick = 0;
    for (size_t at = info->wEventOffset; at + 1 < size; at += 2)
    {
        const BYTE p = data[at];
        const BYTE c = data[at + 1];
        if (c == 0x80)
        {
            info->events.push_back({tick, kRixEnd, 0, p});
            info->fEnded = true;
            info->dwLength = tick;
            return true;
        }
        const BYTE hi = c & 0xF0;
        // The high nibble picks the kind and the low nibble the channel: 0xB2 gives (0xB0 - 0x90)
        // >> 4 = 2, a volume event on channel 2. Other bytes, including 0x81 to 0x8F and 0xD0
        // upwards, fall through and count as delays.
        if (hi >= 0x90 && hi <= 0xC0)
        {
            static constexpr KITRIXKIND kKinds[4] = {kRixInstrument, kRixBend, kRixVolume, kRixNote};
            info->events.push_back({tick, kKinds[(hi - 0x90) >> 4], static_cast<BYTE>(c & 0x0F), p});
            continue;
        }
        const long long delay = c * 256 + p;
        if (delay == 0) continue;
        counter += delay;
        // Ticks until the counter is 0 or below again, at least the one this batch is read on.
        const long long wait = std::max<long long>(1, (counter + kRixUnitsPerTick - 1) / kRixUnitsPerTick);
        // The overshoot carries over as a negative counter. From 0, a delay of 20 waits 2 ticks
        // and leaves -8; a following delay of 20 gives 12 and waits only 1 tick.
        counter -= wait * kRixUnitsPerTick;
        tick += static_cast<DWORD>(wait);
    }
    info->dwLength = tick;
    return true;
}

// Replays the events in order with one OPEN state per channel. A note becomes part of the song
// only when something closes it: a release, the next note, or the end of the song.
KITSONG KIT_RixToSong(const KITRIXINFO& info, int* warnings)
{
    int dropped = 0;
    KITSONG song;
    song.fRhythm = info.fRhythm;
    // A beat outside 1 to 1000 ticks, including the 0 of a song that does not say, is replaced by
    // 35.
    song.nTicksPerBeat = info.nTicksPerBeat >= 1 && info.nTicksPerBeat <= 1000 ? info.nTicksPerBeat : 35;
    song.instruments = info.instruments;
    for (KITINSTRUMENT& ins : song.instruments)
    {
        for (int k = 0; k < kKitOperatorParams; k++)
        {
            ins.rgwModulator[k] = std::min(ins.rgwModulator[k], kKitParamMax[k]);
            ins.rgwCarrier[k] = std::min(ins.rgwCarrier[k], kKitParamMax[k]);
        }
        ins.wModulatorWave &= 3;
        ins.wCarrierWave &= 3;
    }
    if (song.instruments.empty()) song.instruments = KIT_SilentSong(1).instruments;
    song.dwLength = info.dwLength;
    const int maxChannels = info.fRhythm ? 11 : 9;
    // The note sounding on a channel, if any, and the volume its next note will take. Notes that
    // come before any volume event get 127.
    struct OPEN
    {
        bool fOpen = false;
        bool fInstrument = false;
        KITNOTE note{};
        int iVolume = 127;
    };
    std::vector<OPEN> open(maxChannels);
    auto close = [&](int c, DWORD tick)
    {
        if (!open[c].fOpen) return;
        open[c].fOpen = false;
        if (tick <= open[c].note.dwStart) return; // released on the tick it started
        open[c].note.dwLength = tick - open[c].note.dwStart;
        song.channels[c].notes.push_back(open[c].note);
    };
    for (const KITRIXEVENT& ev : info.events)
    {
        if (ev.kind == kRixEnd) break;
        const int c = ev.bChannel;
        if (c >= maxChannels)
        {
            dropped++;
            continue;
        }
        // The channel list grows only as far as the highest channel used, and stays within the
        // size of `open` because of the check above.
        if (static_cast<int>(song.channels.size()) <= c) song.channels.resize(c + 1);
        switch (ev.kind)
        {
            case kRixInstrument:
                if (ev.bParam >= song.instruments.size())
                    dropped++;
                else if (!open[c].fInstrument)
                    song.channels[c].iInstrument = ev.bParam;
                else if (song.channels[c].iInstrument != ev.bParam)
                    dropped++; // one instrument per channel
                open[c].fInstrument = true;
                break;
            case kRixVolume:
                // The volume is copied into a note when it starts, so a change during a sounding
                // note affects only the notes after it.
                open[c].iVolume = std::min<int>(ev.bParam, 127);
                break;
            case kRixNote:
                close(c, ev.dwTick);
                if (ev.bParam == 0) break;
                if (ev.bParam < kKitMinPitch || ev.bParam > kKitMaxPitch)
                {
                    dropped++;
                    break;
                }
                open[c].fOpen = true;
                open[c].note = {ev.dwTick, 0, ev.bParam, static_cast<BYTE>(open[c].iVolume)};
                break;
            default:
                dropped++;
                break; // pitch bends have no place in the model
        }
    }
    // Notes never released last until the end of the song.
    for (int c = 0; c < static_cast<int>(song.channels.size()); c++) close(c, song.dwLength);
    if (warnings) *warnings = dropped;
    return song;
}

// One line per event with the tick right-aligned to seven places. A note event with parameter 0 is
// shown as a release, matching how KIT_RixToSong treats it.
std::string KIT_RixEventText(const KITRIXEVENT& ev)
{
    char line[80];
    const char* what = "";
    switch (ev.kind)
    {
        case kRixInstrument:
            what = "instrument";
            break;
        case kRixBend:
            what = "bend";
            break;
        case kRixVolume:
            what = "volume";
            break;
        case kRixNote:
            what = ev.bParam == 0 ? "release" : "note";
            break;
        case kRixEnd:
            what = "end";
            break;
    }
    if (ev.kind == kRixEnd)
        snprintf(line, sizeof(line), "%7u  end", ev.dwTick);
    else if (ev.kind == kRixNote && ev.bParam == 0)
        snprintf(line, sizeof(line), "%7u  ch%-2u release", ev.dwTick, ev.bChannel);
    else
        snprintf(line, sizeof(line), "%7u  ch%-2u %s %u", ev.dwTick, ev.bChannel, what, ev.bParam);
    return line;
}
