// The toolkit's audio readers on arbitrary bytes: RIX songs (and the song rebuilt from them,
// which must write and read back), MIDI files, WAVE files and the two text notations.
#include "tools/kit/midi.h"
#include "tools/kit/rix.h"
#include "tools/kit/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    KITRIXINFO rix;
    if (KIT_ReadRix(data, size, &rix, &error))
    {
        const KITSONG song = KIT_RixToSong(rix, nullptr);
        KITBYTES out;
        // Whatever the reader accepts within an hour must rebuild as a valid RIX song and MIDI file.
        if (song.dwLength <= 70u * 3600u)
        {
            if (!KIT_BuildRix(song, &out, &error) || !KIT_ReadRix(out.data(), out.size(), &rix, &error))
                abort();
            KITMIDIINFO midi;
            if (!KIT_BuildMidi(song, 1, &out, &error) || !KIT_ReadMidi(out.data(), out.size(), &midi, &error))
                abort();
        }
    }
    KITMIDIINFO midi;
    KIT_ReadMidi(data, size, &midi, &error);
    KITWAVEINFO wave;
    if (KIT_ReadWave(data, size, &wave, &error))
    {
        if (wave.dataOffset + wave.dwDataBytes > size) abort();
        KIT_WaveSamples(data, wave);
    }
    if (size <= 4096)
    {
        const std::string text(reinterpret_cast<const char*>(data), size);
        KITSONG song;
        KIT_ParseSong(text, {}, &song, &error);
        std::vector<KITSOUNDDEF> defs;
        KIT_ParseSoundDefs(text, &defs, &error);
    }
    return 0;
}
