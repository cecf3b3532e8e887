// RIFF WAVE files (PCM, mono) and the synthesis of sound effects from readable definitions
// (described in KIT_SOUND_DEFINITIONS, which the import command shows as its help).
#pragma once

#include "tools/kit/kitfile.h"

#include <string>
#include <vector>

// The definition text of sound effects, as help text (lines indented by two).
extern const char* const KIT_SOUND_DEFINITIONS;

typedef struct tagKITWAVEINFO
{
    WORD wFormatTag = 0; // 1 = PCM
    WORD nChannels = 0;
    DWORD dwRate = 0;
    WORD wBits = 0;
    size_t dataOffset = 0; // of the sample bytes in the file
    DWORD dwDataBytes = 0;
} KITWAVEINFO;

// A mono PCM WAVE image of `samples` (-1 .. 1, clipped), 8-bit unsigned or 16-bit signed.
bool KIT_BuildWave(int iRate, int iBits, const std::vector<float>& samples, KITBYTES* out,
                   std::string* error);

// Walks the RIFF chunks (each one checked against the size) and finds "fmt " and "data".
bool KIT_ReadWave(const BYTE* data, size_t size, KITWAVEINFO* info, std::string* error);

// The samples of a PCM 8/16-bit WAVE read by KIT_ReadWave (first channel), as -1 .. 1.
std::vector<float> KIT_WaveSamples(const BYTE* data, const KITWAVEINFO& info);

enum KITWAVEFORM
{
    kFormSine,
    kFormSquare,
    kFormTriangle,
    kFormSaw,
    kFormNoise,
};

typedef struct tagKITSYNTHLAYER
{
    KITWAVEFORM form = kFormSine;
    double dStart = 0, dLength = 0.1;
    double dAmp = 1.0;
    double dFreqFrom = 440, dFreqTo = 440;
    bool fLinearSweep = false;
    double dAttack = 0.002, dRelease = 0.01, dDecay = 0;
    double dDuty = 0.5;
    double dVibratoHz = 0, dVibratoDepth = 0;
    int nRepeat = 1;
    double dEvery = 0;
    unsigned uSeed = 1;
} KITSYNTHLAYER;

typedef struct tagKITSOUNDDEF
{
    int iNumber = 0;
    std::string strName;
    int iRate = 22050;
    int iBits = 16;
    double dPeak = 0.7;
    std::vector<KITSYNTHLAYER> layers;
} KITSOUNDDEF;

// Mixes the layers at the sound's rate; a sound without layers is 20 ms of silence.
std::vector<float> KIT_SynthSound(const KITSOUNDDEF& def);

// Synthesises a definition straight into a WAVE image.
bool KIT_BuildSoundWave(const KITSOUNDDEF& def, KITBYTES* out, std::string* error);

// Parses definition text; errors name the line. Numbers must be unique.
bool KIT_ParseSoundDefs(const std::string& text, std::vector<KITSOUNDDEF>* defs, std::string* error);
