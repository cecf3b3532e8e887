// Battle effect sprites: weapon hits and the magic effects of "fire.mkf".
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"

#include <algorithm>

namespace art
{
// Returns one flat list whose order callers must know: weapon effect k, frame i is at k * 3 + i,
// and the casting frames follow at kWeaponEffects * 3 + k * 10 + i. Changing a frame count moves
// everything after it.
std::vector<ARTIMG> DrawBattleEffects()
{
    std::vector<ARTIMG> out;
    // Weapon effects 0-4, three frames each.
    for (int k = 0; k < kWeaponEffects; k++)
        for (int i = 0; i < 3; i++)
        {
            ARTIMG img(32, 32);
            // Runs 1/3, 2/3, 1, so even the first frame shows part of the stroke.
            const double t = (i + 1) / 3.0;
            switch (k)
            {
                case 0: // slash arc
                    // Short radial strokes between radii 10 and 13 build the arc, which sweeps
                    // 0.8, 1.6, then 2.4 radians from the upper right downwards. Brightness falls
                    // from 15 to 11 along it.
                    for (double a = -1.2; a < -1.2 + 2.4 * t; a += 0.05)
                        DrawLine(img, 16 + std::cos(a) * 13, 16 + std::sin(a) * 13, 16 + std::cos(a) * 10,
                                 16 + std::sin(a) * 10, C(kGrey, 15 - static_cast<int>((a + 1.2) * 2)));
                    break;
                case 1: // thrust burst
                    // The tip moves through (12, 20), (20, 12) and (28, 4), and the ball drawn
                    // over it grows from radius 3 to 5.
                    DrawLine(img, 4, 28, 4 + 24 * t, 28 - 24 * t, C(kGrey, 15), 2);
                    ShadeEllipse(img, 4 + 24 * t, 28 - 24 * t, 3 + i, 3 + i, kGold, 10, 15);
                    break;
                case 2: // blunt star
                    // The angle step 0.785 is about an eighth of a turn. Rays are 6, 12 and 18
                    // pixels long, so the last frame's straight ones are clipped at the image
                    // edge.
                    for (int r = 0; r < 8; r++)
                    {
                        const double a = r * 0.785;
                        DrawLine(img, 16, 16, 16 + std::cos(a) * 6 * (i + 1), 16 + std::sin(a) * 6 * (i + 1),
                                 C(kFire, 10 + i));
                    }
                    break;
                case 3: // claw streaks
                    for (int s = 0; s < 3; s++)
                        DrawLine(img, 6 + s * 8, 4, 6 + s * 8 + 8 * t, 4 + 24 * t, C(kRed, 12 - s), 1.6);
                    break;
                default: // sparks
                    // The hashes leave out the frame number, so each spark keeps its direction and
                    // only flies outwards as t grows.
                    for (int s = 0; s < 10; s++)
                    {
                        const double a = Hash01(s, 0, 4) * 6.28, r = 4 + 10 * t * Hash01(s, 1, 4);
                        img.Put(static_cast<int>(16 + std::cos(a) * r),
                                static_cast<int>(16 + std::sin(a) * r), C(kSky, 15));
                    }
                    break;
            }
            out.push_back(img);
        }
    // Casting effects 0-3, ten frames each: a ring of light rising around the caster.
    const int ramps[kCastEffects] = {kRed, kSky, kGreen, kGold};
    for (int k = 0; k < kCastEffects; k++)
        for (int i = 0; i < 10; i++)
        {
            ARTIMG img(48, 64);
            const double t = i / 9.0;
            const double rx = 10 + 12 * t, ry = 4 + 4 * t;
            // Rows count downwards, so a positive sine is the lower, nearer half of the ring;
            // drawing it brighter gives the ring depth.
            for (double a = 0; a < 6.28; a += 0.1)
                img.Put(static_cast<int>(24 + std::cos(a) * rx), static_cast<int>(56 + std::sin(a) * ry),
                        C(ramps[k], std::sin(a) > 0 ? 14 : 10));
            // Each mote keeps its hashed place and climbs 40 pixels over the ten frames, while its
            // sideways spread widens with the ring.
            for (int s = 0; s < 12; s++)
            {
                const double x = 24 + (Hash01(s, k, 2) - 0.5) * 2 * rx;
                const double y = 58 - (Hash01(s, k, 3) * 30 + 40 * t) + std::fmod(s * 7.0, 10.0);
                // Truncation would turn a y between -1 and 0 into row 0, so motes that have risen
                // out of the picture are tested before the cast.
                if (y > 0) img.Put(static_cast<int>(x), static_cast<int>(y), C(ramps[k], 12 + s % 4));
                if (y > 1) img.Put(static_cast<int>(x), static_cast<int>(y) - 1, C(ramps[k], 9));
            }
            out.push_back(img);
        }
    return out;
}

std::vector<ARTIMG> DrawMagic(int iEffect)
{
    // The clamp protects only the table lookup. The switch below tests the original iEffect, so a
    // value matching no case draws the spark.
    const int n = kFireFrames[std::clamp(iEffect, 0, kFireCount - 1)];
    std::vector<ARTIMG> out;
    for (int i = 0; i < n; i++)
    {
        // Runs from 0 on the first frame to 1 on the last; a single frame uses 1 and avoids
        // dividing by zero.
        const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 1;
        ARTIMG img;
        switch (iEffect)
        {
            case kFireFlame:
            {
                // A pillar of flame: tongues with dark red edges, orange bodies and bright cores.
                img = ARTIMG(80, 96);
                // The flame starts at 0.15 of its height, is full from about t = 0.47, and drops
                // to 0.55 on the last frame as it dies down.
                const double grow = std::min(1.0, t * 1.8 + 0.15) * (i == n - 1 ? 0.55 : 1);
                // Layers go from dark to bright, each shorter and narrower than the one before, so
                // the outer colour stays visible as an edge. The third has 0.44 of the height and
                // 0.4 of the width.
                for (int layer = 0; layer < 3; layer++)
                    for (int k = 0; k < 9; k++)
                    {
                        const double x = 40 + (Hash01(k, 0, 12) - 0.5) * 50 * (0.5 + t * 0.6);
                        const double h = (30 + 50 * Hash01(k, 1, 12)) * grow * (1 - layer * 0.28);
                        const double w = (7 + 6 * Hash01(k, 2, 12)) * (1 - layer * 0.3);
                        // Only this hash uses the frame number: the tips flicker while the tongues
                        // keep their places and proportions.
                        const double sway = (Hash01(k, i, 3) - 0.5) * 10;
                        FillPolygon(img,
                                    {{x - w, 94},
                                     {x - w * 0.6, 94 - h * 0.5},
                                     {x + sway, 94 - h},
                                     {x + w * 0.6, 94 - h * 0.45},
                                     {x + w, 94}},
                                    C(kFire, layer == 0   ? 5
                                             : layer == 1 ? 8
                                                          : 11));
                    }
                FillEllipse(img, 40, 92, 30 * grow + 4, 4, C(kFire, 15));
                break;
            }
            case kFireIce:
                img = ARTIMG(72, 80);
                for (int s = 0; s < 7; s++)
                {
                    // The shards reach full height halfway through the animation and then hold it.
                    const double x = 10 + s * 9, h = (18 + 30 * Hash01(s, 0, 21)) * std::min(1.0, t * 2);
                    FillPolygon(img, {{x - 5, 78}, {x + 5, 78}, {x + 1, 78 - h}}, C(kSky, 11));
                    // The brighter left half shares the tip of the full shard and must be drawn
                    // after it to look like a lit face.
                    FillPolygon(img, {{x - 5, 78}, {x, 78}, {x + 1, 78 - h}}, C(kSky, 14));
                }
                // These flecks hash the frame number, so they jump about in every frame of the
                // second half instead of drifting.
                if (i > n / 2)
                    for (int s = 0; s < 20; s++)
                        img.Put(static_cast<int>(Hash01(s, i, 5) * 72),
                                static_cast<int>(Hash01(s, i, 6) * 60), C(kGrey, 15));
                break;
            case kFireThunder:
                img = ARTIMG(48, 160);
                // Skipping odd frames makes the bolt flash, and the last frame shows it whatever
                // its number. The glow at the foot is drawn in every frame.
                if (i % 2 == 0 || i == n - 1)
                {
                    double x = 24;
                    // Thirteen segments of 12 rows each start where the previous one ended,
                    // because x carries over. The thin bright core goes over the wide stroke.
                    for (int y = 0; y < 156; y += 12)
                    {
                        const double nx = 24 + (Hash01(y, i, 7) - 0.5) * 30;
                        DrawLine(img, x, y, nx, y + 12, C(kFire, 12), 3);
                        DrawLine(img, x, y, nx, y + 12, C(kGrey, 15), 1);
                        x = nx;
                    }
                }
                ShadeEllipse(img, 24, 152, 10 + i * 2, 5 + i, kFire, 9, 15);
                break;
            case kFireWind:
                img = ARTIMG(80, 80);
                // Five open arcs of 4.5 radians, each wider and 7 pixels higher than the last,
                // form a funnel. Adding s staggers their gaps, and t * 6 turns them almost once
                // round.
                for (int s = 0; s < 5; s++)
                {
                    const double r = 10 + s * 6;
                    for (double a = 0; a < 4.5; a += 0.08)
                    {
                        const double aa = a + t * 6 + s;
                        img.Put(static_cast<int>(40 + std::cos(aa) * r),
                                static_cast<int>(50 + std::sin(aa) * r * 0.45 - s * 7),
                                C(kGreen, 10 + (s & 3)));
                    }
                }
                break;
            case kFireHeal:
                img = ARTIMG(56, 72);
                for (int s = 0; s < 16; s++)
                {
                    const double x = 6 + Hash01(s, 0, 31) * 44;
                    // The remainder sends a cross that has climbed past the top back to the
                    // bottom. With a hash of 0.5 at t = 1, 85 wraps to 17 and y is 53.
                    const double y = 70 - std::fmod(Hash01(s, 1, 31) * 50 + t * 60, 68);
                    const double r = 2 + (s % 3);
                    DrawLine(img, x - r, y, x + r, y, C(kGreen, 13));
                    DrawLine(img, x, y - r, x, y + r, C(kGreen, 13));
                    FillEllipse(img, x + 0.5, y + 0.5, 1.2, 1.2, C(kGrey, 15));
                }
                break;
            case kFirePoison:
                img = ARTIMG(72, 64);
                for (int s = 0; s < 9; s++)
                {
                    // The spread about the centre grows from 12.5 to 37.5 pixels each way, so late
                    // puffs may be partly clipped.
                    const double x = 36 + (Hash01(s, 0, 41) - 0.5) * 50 * (0.5 + t);
                    const double y = 44 - Hash01(s, 1, 41) * 24 * t;
                    ShadeEllipse(img, x, y, 8 + 6 * t, 6 + 4 * t, kViolet, 3, 11);
                }
                break;
            case kFireRock:
                img = ARTIMG(64, 96);
                for (int s = 0; s < 5; s++)
                {
                    // Each stone starts 0.08 later than its left neighbour, and the factor 1.3
                    // makes up for that delay. Stones not yet falling are skipped, and 84 is the
                    // floor where they stop.
                    const double x = 8 + s * 12, y = -10 + (t * 1.3 - s * 0.08) * 90;
                    if (y > -10) ShadeEllipse(img, x, std::min(84.0, y), 9, 8, kStone, 3, 12);
                }
                break;
            case kFireHolyLight:
                img = ARTIMG(240, 160);
                for (int r = 0; r < 14; r++)
                {
                    // Negative angles point upwards because rows count downwards; the half step
                    // centres each ray in its fourteenth of the half circle.
                    const double a = -3.14 * (r + 0.5) / 14;
                    const double len = 40 + 110 * std::min(1.0, t * 1.5);
                    DrawLine(img, 120, 150, 120 + std::cos(a) * len, 150 + std::sin(a) * len * 0.9,
                             C(kFire, 9 + r % 3), 2);
                }
                ShadeEllipse(img, 120, 150, 20 + 30 * t, 8 + 10 * t, kFire, 10, 15);
                break;
            default: // spark
                img = ARTIMG(40, 40);
                for (int r = 0; r < 8; r++)
                {
                    // Adding t turns the star by one radian while its rays grow from 4 to 18
                    // pixels and the core shrinks from radius 4 to 1.
                    const double a = r * 0.785 + t;
                    DrawLine(img, 20, 20, 20 + std::cos(a) * (4 + 14 * t), 20 + std::sin(a) * (4 + 14 * t),
                             C(kGold, 12 + r % 3));
                }
                FillEllipse(img, 20, 20, 3 * (1 - t) + 1, 3 * (1 - t) + 1, C(kGrey, 15));
                break;
        }
        out.push_back(img);
    }
    return out;
}
} // namespace art
