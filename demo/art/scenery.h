// The landscape painter and emblem letters shared by the full-screen pictures and the movie frames.
#pragma once

#include "demo/art/canvas.h"

namespace art
{
// What a landscape shows.
struct SCENERY
{
    int sky0, sky1; // ramps of the sky: zenith and horizon, dithered into each other
    double skyB0, skyB1;
    int mountainRamp;
    int seed;
    bool moon;
    double sunY; // < 0: no sun
    bool lake;
    int cloudRamp = kGrey;
};

// A layered landscape over a picture: sky, sun or moon, clouds, three mountain ranges paler
// with distance, mist, and a lake mirroring it all below the waterline.
void Landscape(ARTIMG& img, const SCENERY& s, int horizon);
// A person seen from behind on a ridge; kind 1 carries a pack, kind 2 a staff.
void Silhouette(ARTIMG& img, double x, double y, double s, int c, int kind = 0);
// Capital letters in a 5 x 7 block font, each block scale pixels.
ARTIMG TextBlocks(const char* text, int ramp, int scale);
} // namespace art
