// The fixed title and ending sprites ("mgo.mkf" 71, 73, 571, 572, 635) and the movie frames.
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"
#include "demo/art/scenery.h"

#include <algorithm>
#include <cmath>

namespace art
{
// Any number without a branch of its own ends in the petal code at the bottom, not only 635.
std::vector<ARTIMG> DrawTitleSprites(int iMgo)
{
    std::vector<ARTIMG> out;
    if (iMgo == kMgoTitle)
    {
        // The game's name, three characters meaning "a journey through the cloudy mountains",
        // brushed on a vertical red seal: 60 x 150, revealed row by row.
        typedef std::vector<ARTPT> STROKE;
        static const std::vector<STROKE> glyphs[3] = {
            {{{4, 3}, {12, 3}},
             {{2, 7}, {14, 7}},
             {{8.5, 7.5}, {3.5, 13.5}, {12.5, 12.5}},
             {{10.5, 10}, {13, 13.5}}},
            {{{8, 1.5}, {8, 13}}, {{3, 5.5}, {3, 13}}, {{13, 5.5}, {13, 13}}, {{3, 13}, {13, 13}}},
            {{{5.5, 1}, {2, 5}},
             {{6, 5.5}, {2, 9.5}},
             {{4.2, 7.5}, {4.2, 15}},
             {{8, 3}, {14.5, 3}},
             {{7.5, 7}, {15, 7}},
             {{12, 7}, {12, 14}, {9.5, 15}}},
        };
        ARTIMG img(60, 150);
        FillRect(img, 3, 0, 54, 150, C(kRed, 5));
        FillRect(img, 5, 2, 50, 146, C(kRed, 8));
        GradientRect(img, 7, 4, 46, 142, kRed, 10, 7);
        // The dark pass of a character comes first and the cream one lands a pixel further right
        // and down, leaving a shadow; swapped, the shadow would cover the strokes.
        for (int g = 0; g < 3; g++)
            for (int pass = 0; pass < 2; pass++)
                for (const STROKE& st : glyphs[g])
                    for (size_t k = 0; k + 1 < st.size(); k++)
                    {
                        // Coordinates reach 15, or 43.5 pixels after scaling by 2.9, which fits
                        // the step of 47 between characters: the second starts at y 52, the third
                        // at y 99.
                        const double ox = 7 + pass, oy = 5 + g * 47 + pass;
                        DrawLine(img, ox + st[k].x * 2.9, oy + st[k].y * 2.9, ox + st[k + 1].x * 2.9,
                                 oy + st[k + 1].y * 2.9, pass == 0 ? C(kRed, 3) : C(kCream, 15), 3.6);
                    }
        Outline(img, C(kInk, 1));
        out.push_back(img);
        return out;
    }
    if (iMgo == kMgoCranes)
    {
        for (int i = 0; i < 9; i++)
        {
            // Eight poses make one wing beat, 0.785 being about an eighth of a full turn, and the
            // ninth frame repeats the first.
            const int k = i % 8;
            ARTIMG img(40, 24);
            const double flap = std::sin(k * 0.785) * 9;
            FillPolygon(img, {{20, 12}, {2, 8 - flap}, {12, 14}}, C(kGrey, 14));
            FillPolygon(img, {{20, 12}, {38, 8 - flap}, {28, 14}}, C(kGrey, 12));
            DrawLine(img, 8, 14, 32, 12, C(kGrey, 15), 2);
            DrawLine(img, 4, 15, 9, 14, C(kInk, 2));
            img.Put(3, 15, C(kRed, 9));
            Outline(img, C(kInk, 2));
            out.push_back(img);
        }
        return out;
    }
    if (iMgo == kMgoEndingFigure)
    {
        // The hero walking away, small: four frames.
        const std::vector<ARTIMG> walk = DrawWalking(kMgoHero);
        // Takes entries 6, 7, 6 and 8, so DrawWalking has to return at least nine images.
        for (int k = 0; k < 4; k++) out.push_back(walk[3 * 2 + (k == 1 ? 1 : k == 3 ? 2 : 0)]);
        return out;
    }
    // 635: petals drifting over the ending pictures.
    for (int i = 0; i < 4; i++)
    {
        ARTIMG img(320, 200);
        for (int p = 0; p < 40; p++)
        {
            // The hash does not take the frame number, so a petal keeps its path and wraps at the
            // edge: x 318 in frame 0 becomes 324, then 4, in frame 1.
            const double x = std::fmod(Hash01(p, 0, 6) * 320 + i * 6, 320.0);
            const double y = std::fmod(Hash01(p, 1, 6) * 200 + i * 12, 200.0);
            FillEllipse(img, x, y, 2, 1.3, C(kPink, 11 + p % 4));
        }
        out.push_back(img);
    }
    return out;
}

KITBYTES DrawEndingOverlay()
{
    // Frame 0 of a sprite set slides down from above, and a separate bitmap at byte 33860
    // follows it 200 rows lower: two drifting cloud banks.
    auto clouds = [](int seed)
    {
        ARTIMG img(320, 200);
        for (int k = 0; k < 7; k++)
            ShadeEllipse(img, Hash01(k, 0, seed) * 320, 20 + Hash01(k, 1, seed) * 160,
                         30 + Hash01(k, 2, seed) * 30, 8, kCream, 9, 14);
        return img;
    };
    KITBYTES out = ToSpriteSet({clouds(1)});
    // The second bitmap is found by its fixed offset, so the first part must be exactly 33860
    // bytes; zeros fill the gap after a shorter sprite set.
    if (out.size() > 33860) out.resize(33860);
    out.resize(33860, 0);
    const KITBYTES second = ToRLE(clouds(2));
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

// Each frame is built from its number alone, so frames can be drawn in any order. A movie number
// that matches no test gets the last picture.
ARTIMG DrawMovieFrame(int iMovie, int iFrame)
{
    ARTIMG img(320, 200);
    if (iMovie == kRngTrademark)
    {
        // Our emblem: a diamond that unfolds from the centre, then the name fades up.
        FillRect(img, 0, 0, 320, 200, kBlack);
        // The diamond has its full size from frame 30 on; at frame 15 t is 0.5, r is 30 and the
        // gold shade is 7.
        const double t = std::min(1.0, iFrame / 30.0);
        const double r = 10 + 40 * t;
        FillPolygon(img, {{160, 80 - r}, {160 + r, 80}, {160, 80 + r}, {160 - r, 80}},
                    C(kGold, static_cast<int>(4 + 6 * t)));
        FillPolygon(img, {{160, 80 - r * 0.6}, {160 + r * 0.6, 80}, {160, 80 + r * 0.6}, {160 - r * 0.6, 80}},
                    C(kFire, 11));
        DrawLine(img, 160 - r, 80, 160 + r, 80, C(kGrey, 15));
        if (iFrame >= 30)
        {
            ARTIMG name = TextBlocks("HOLTRA", kGold, 3);
            const int fade = std::min(15, (iFrame - 30) / 2);
            // The fade caps the low four bits, the shade, and skips negative pixels, which hold no
            // colour. At frame 40 the cap is 5, so shade 12 becomes 5 and shade 3 stays.
            for (int& c : name.px)
                if (c >= 0) c = C(kGold, std::min(c & 15, fade));
            Blit(img, name, 160 - name.w / 2, 150);
        }
        return img;
    }
    if (iMovie == kRngStory)
    {
        // Dawn: the sky warms, the sun climbs over the ridges, and cranes cross the light.
        const double t = static_cast<double>(iFrame) / (kRngStoryFrames - 1);
        // The values go by position, in the field order of SCENERY. Colours switch at fixed points
        // of t, while 200 - 150 * t falls evenly from 200 to 50.
        SCENERY sc{t < 0.5 ? kInk : kSky,
                   t < 0.3 ? kViolet : kFire,
                   2 + 6 * t,
                   5 + 8 * t,
                   kInk,
                   41,
                   t < 0.25,
                   200 - 150 * t,
                   true,
                   t < 0.3 ? kInk : kPink};
        Landscape(img, sc, 130);
        if (iFrame >= 70)
        {
            const std::vector<ARTIMG> cranes = DrawTitleSprites(kMgoCranes);
            // The first bird starts at x 330, past the right edge, and is at 290 by frame 80. A
            // pose lasts two frames, and b * 3 keeps the birds out of step.
            for (int b = 0; b < 4; b++)
                Blit(img, cranes[(iFrame / 2 + b * 3) % 8], 330 - (iFrame - 70) * 4 + b * 26,
                     30 + b * 10 + (b % 2) * 6);
        }
        return img;
    }
    // Ending movies: 11 the party walking at sunset, 10 cranes over the lake at dawn.
    const double t = static_cast<double>(iFrame) / (kRngEndingFrames - 1);
    if (iMovie == kRngEndingB)
    {
        Landscape(img, {kViolet, kFire, 5, 12, kInk, 61, false, 96 + 24 * t, false, kPink}, 150);
        for (int x = 0; x < 320; x++)
            for (int y = 176 + static_cast<int>(std::sin(x / 50.0) * 4); y < 200; y++)
                img.Put(x, y, C(kInk, 1));
        // The figures use the sine curve of the ground, two pixels lower, so a change to one has
        // to be made in the other.
        for (int p = 0; p < 3; p++)
            Silhouette(img, 60 + p * 26 + t * 120, 178 + std::sin((60 + p * 26 + t * 120) / 50.0) * 4, 1.3,
                       C(kInk, 1), p);
        return img;
    }
    Landscape(img, {kBlue, kSky, 4, 11, kInk, 62, false, -1, true}, 120);
    const std::vector<ARTIMG> cranes = DrawTitleSprites(kMgoCranes);
    // The first bird goes from x 300 to x 40, with the others 30 pixels ahead of one another.
    for (int b = 0; b < 3; b++)
        Blit(img, cranes[(iFrame + b * 3) % 8], static_cast<int>(300 - t * 260 - b * 30), 40 + b * 14);
    return img;
}
} // namespace art
