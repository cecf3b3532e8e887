// People, animals and props: one posable figure drawer serves the walking sets, the battle
// sets and (with the same colours) the faces, so every character looks alike everywhere.
#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"

#include <algorithm>

namespace art
{
namespace
{
// Picks the hair or hat shape, which is drawn separately for the small head in DrawHead and the
// portrait in DrawFace. A new value needs handling in both, and a hat that hides the hair must
// also join the tests there that skip the hair cap.
enum HAIR
{
    kHairTopknot,
    kHairLong,
    kHairScholarHat,
    kHairBun,
    kHairShort,
    kHairHelmet,
    kHairRoundHat,
    kHairPigtails,
    kHairTuft
};

// DrawWeapon switches on this for the shape and uses it for the length. kWeaponNone keeps
// DrawFigure from calling DrawWeapon.
enum WEAPON
{
    kWeaponNone,
    kWeaponSword,
    kWeaponStaff,
    kWeaponFan,
    kWeaponSpear
};

// Everything that tells one character from another, kept apart from POSE so that one drawer can
// put any look in any pose. LookOf fills it by position, so the order of the fields must match the
// order of the values there.
struct LOOK
{
    int robe, under, sash; // ramps
    // Hair colours are made as hairRamp with hairB plus or minus a few steps, so hairB is the
    // middle tone and not the brightest one.
    int hairRamp, hairB;
    HAIR hair;
    WEAPON weapon;
    // Multiplies the lengths in DrawFigure, feet fixed, so 0.78 gives a child about three quarters
    // of adult height. The portraits don't use it.
    double scale; // 1 = adult
    // Besides the beard itself, this flag gives a portrait narrow eyes and grey brows in DrawFace.
    bool beard;
    // Faces are shaded from skinB - 3 to skinB + 3, so 10 spans 7 to 13. A value of 11 or more
    // also gives the portrait pink cheeks.
    int skinB; // brightness of the skin ramp
};

// Returns a fresh copy, so a caller may recolour it without touching other sets, as DrawBattler
// does. A number with no case gets the same look as kMgoHero, so there is a drawable result for
// any input.
LOOK LookOf(int who)
{
    switch (who)
    {
        case kMgoHero:
            return {kBlue, kInk, kRed, kInk, 3, kHairTopknot, kWeaponSword, 1, false, 10};
        case kMgoHeroine:
            return {kPink, kCream, kGold, kInk, 2, kHairLong, kWeaponStaff, 0.96, false, 11};
        case kMgoScholar:
            return {kLeaf, kCream, kGold, kInk, 4, kHairScholarHat, kWeaponFan, 1, false, 10};
        case kMgoRole3:
            return {kWood, kInk, kGold, kWood, 3, kHairShort, kWeaponSpear, 1.04, false, 9};
        case kMgoRole4:
            return {kViolet, kCream, kSky, kInk, 5, kHairBun, kWeaponStaff, 0.96, false, 11};
        case kMgoRole5:
            return {kStone, kInk, kRed, kGrey, 12, kHairTopknot, kWeaponStaff, 1, true, 9};
        case kMgoElder:
            return {kClay, kCream, kWood, kGrey, 13, kHairBun, kWeaponNone, 0.96, true, 9};
        case kMgoMerchant:
            return {kGold, kWood, kRed, kWood, 4, kHairRoundHat, kWeaponNone, 1.02, false, 10};
        case kMgoGirl:
            return {kSky, kCream, kPink, kWood, 3, kHairPigtails, kWeaponNone, 0.86, false, 11};
        case kMgoGuard:
            return {kRed, kInk, kGold, kStone, 9, kHairHelmet, kWeaponSpear, 1.04, false, 9};
        case kMgoBoy:
            return {kGreen, kWood, kGold, kInk, 3, kHairTuft, kWeaponNone, 0.78, false, 10};
    }
    return {kBlue, kInk, kRed, kInk, 3, kHairTopknot, kWeaponSword, 1, false, 10};
}

// The defaults are a relaxed front-facing stance, so callers set only what differs. Angles are in
// radians and lengths in unscaled pixels, which DrawFigure multiplies by the figure's scale.
struct POSE
{
    double lean = 0;                  // body tilt, radians; positive leans left (forward)
    double crouch = 0;                // hip lowered, pixels
    double legF = 0, legB = 0;        // leg angles from straight down; positive swings left (forward)
    double armF = 0.15, armB = -0.15; // arm angles from straight down; positive swings forward/up
    double weapon = 0.6;              // weapon angle from straight up, positive tips left
    bool back = false;                // seen from behind
    bool eyesClosed = false;
    bool glow = false; // a light in the hands
};

// What the part drawers share while one figure is drawn. It holds references, so the image and the
// look must outlive it; both DrawFigure and DrawMiniFace keep it as a local beside them.
struct FIG
{
    ARTIMG& img;
    const LOOK& look;
    double ox, oy, s; // foot centre on the canvas and scale
    ARTPT At(double x, double y) const { return {ox + x * s, oy + y * s}; }
};

// Gives the end point of a limb of length len hung from base. Angle 0 points straight down because
// y grows downward, and a positive angle goes left: length 9 at 0.45 ends about 3.9 left of and
// 8.1 below the base.
ARTPT Rot(ARTPT base, double len, double ang)
{
    return {base.x - std::sin(ang) * len, base.y + std::cos(ang) * len};
}

// The end points are already canvas positions, but w is an unscaled width and is multiplied here.
// Passing a width that is already scaled would apply the scale twice.
void Limb(FIG& f, ARTPT a, ARTPT b, int c, double w)
{
    DrawLine(f.img, a.x, a.y, b.x, b.y, c, w * f.s);
}

// Here angle 0 points up, unlike Rot where it points down, so both sines and cosines are
// subtracted to reach the tip. The hand is a canvas position and the figure's scale is applied to
// the lengths and widths.
void DrawWeapon(FIG& f, ARTPT hand, double ang)
{
    // Sword and fan share the length 14. Staff and spear are longer and are also extended behind
    // the hand below, so len is only the part from the hand to the tip.
    const double len = (f.look.weapon == kWeaponSpear ? 24 : f.look.weapon == kWeaponStaff ? 20 : 14) * f.s;
    const ARTPT tip{hand.x - std::sin(ang) * len, hand.y - std::cos(ang) * len};
    switch (f.look.weapon)
    {
        case kWeaponSword:
            DrawLine(f.img, hand.x, hand.y, tip.x, tip.y, C(kGrey, 13), 1.6 * f.s);
            // The guard runs along (cos, -sin), which is at right angles to the blade's direction
            // (-sin, -cos), so it stays square to the blade at any angle. It reaches 3 scaled
            // pixels to either side of the hand.
            DrawLine(f.img, hand.x - std::cos(ang) * 3 * f.s, hand.y + std::sin(ang) * 3 * f.s,
                     hand.x + std::cos(ang) * 3 * f.s, hand.y - std::sin(ang) * 3 * f.s, C(kGold, 9),
                     1.4 * f.s);
            break;
        case kWeaponStaff:
        {
            // Continues the shaft backwards past the hand by 0.3 of its length: at scale 1 that is
            // 6 pixels behind and 20 in front, 26 in all. The figure then grips the staff partway
            // up and not at its end.
            const ARTPT bot{hand.x + std::sin(ang) * len * 0.3, hand.y + std::cos(ang) * len * 0.3};
            DrawLine(f.img, bot.x, bot.y, tip.x, tip.y, C(kWood, 7), 1.5 * f.s);
            FillEllipse(f.img, tip.x, tip.y, 2 * f.s, 2 * f.s, C(kSky, 12));
            break;
        }
        case kWeaponFan:
            FillPolygon(f.img, {hand, {tip.x - 4 * f.s, tip.y}, {tip.x + 4 * f.s, tip.y + 2 * f.s}},
                        C(kCream, 13));
            DrawLine(f.img, hand.x, hand.y, tip.x, tip.y, C(kWood, 6));
            break;
        case kWeaponSpear:
        {
            const ARTPT bot{hand.x + std::sin(ang) * len * 0.4, hand.y + std::cos(ang) * len * 0.4};
            DrawLine(f.img, bot.x, bot.y, tip.x, tip.y, C(kWood, 6), 1.4 * f.s);
            // The head lies 5 pixels beyond the tip in the same direction, so a spear at scale 1
            // measures 9.6 behind the hand, 24 to the tip and 5 more for the blade. The red tassel
            // is painted last to cover the joint.
            const ARTPT head{tip.x - std::sin(ang) * 5 * f.s, tip.y - std::cos(ang) * 5 * f.s};
            DrawLine(f.img, tip.x, tip.y, head.x, head.y, C(kGrey, 13), 2 * f.s);
            FillEllipse(f.img, tip.x, tip.y, 1.5 * f.s, 1.5 * f.s, C(kRed, 9));
            break;
        }
        case kWeaponNone:
            break;
    }
}

// Draws the head around centre c in layers: hair that hangs behind, then the skull, then the face
// with its hair cap, then hats and knots on top. It takes its size from f.s and its place from c
// alone, which lets DrawMiniFace use it without a body.
void DrawHead(FIG& f, ARTPT c, const POSE& p)
{
    const LOOK& k = f.look;
    // Every offset below is a fraction of this radius, so the head keeps its proportions at any
    // scale. At scale 1 it is 6.2 pixels, at the battle scale of 1.5 it is 9.3.
    const double r = 6.2 * f.s;
    const int hairD = C(k.hairRamp, k.hairB), hairL = C(k.hairRamp, k.hairB + 3);
    // Hair behind the head.
    if (k.hair == kHairLong)
    {
        FillPolygon(f.img,
                    {{c.x - r * 0.9, c.y - r * 0.3},
                     {c.x + r, c.y - r * 0.3},
                     {c.x + r * 1.2, c.y + r * 2.4},
                     {c.x - r * 0.2, c.y + r * 2.2}},
                    hairD);
    }
    // Painted before the skull so that the inner part of both tails is covered by it and they seem
    // to grow from behind the head.
    if (k.hair == kHairPigtails)
    {
        FillEllipse(f.img, c.x - r * 1.05, c.y + r * 0.5, r * 0.4, r * 0.7, hairD);
        FillEllipse(f.img, c.x + r * 1.05, c.y + r * 0.5, r * 0.4, r * 0.7, hairD);
    }
    // From behind, the skull is filled with the hair ramp instead of skin, and the eyes, mouth and
    // beard are left out. The hats and knots further down are still drawn, since they show from
    // both sides.
    if (p.back)
    {
        ShadeEllipse(f.img, c.x, c.y, r, r * 1.05, k.hairRamp, k.hairB - 1, k.hairB + 4);
    }
    else
    {
        ShadeEllipse(f.img, c.x, c.y, r, r * 1.05, kSkin, k.skinB - 3, k.skinB + 3);
        // Hair cap over the top and back (the figure looks to the left).
        if (k.hair != kHairHelmet && k.hair != kHairRoundHat && k.hair != kHairScholarHat)
        {
            // The outline runs from the front hairline over the crown and down the back, then
            // returns through the face side. Its lowest point is at the back, 0.6 of the radius
            // below the centre, while the front stops above the eyes, which makes the head look to
            // the left.
            FillPolygon(f.img,
                        {{c.x - r, c.y - r * 0.15},
                         {c.x - r * 0.7, c.y - r * 0.85},
                         {c.x, c.y - r * 1.1},
                         {c.x + r * 0.8, c.y - r * 0.8},
                         {c.x + r * 1.05, c.y},
                         {c.x + r * 0.9, c.y + r * 0.6},
                         {c.x + r * 0.35, c.y - r * 0.1},
                         {c.x - r * 0.3, c.y - r * 0.45}},
                        hairD);
            // Must follow the cap, since it overwrites one of its pixels with kClear to notch the
            // front hairline. This is what sets the small tuft head apart from the short-haired
            // one.
            if (k.hair == kHairTuft)
                FillRect(f.img, static_cast<int>(c.x - r * 0.8), static_cast<int>(c.y - r * 0.5), 1, 1,
                         kClear);
            DrawLine(f.img, c.x - r * 0.5, c.y - r * 0.8, c.x + r * 0.3, c.y - r * 0.95, hairL);
        }
        // Eyes, looking left.
        const int ey = static_cast<int>(c.y + r * 0.1);
        // Both eyes are placed left of where a frontal face would have them: 0.55 of the radius
        // left of the centre and only 0.15 right of it. That offset turns the gaze to the left.
        const int ex1 = static_cast<int>(c.x - r * 0.55), ex2 = static_cast<int>(c.x + r * 0.15);
        if (p.eyesClosed)
        {
            f.img.Put(ex1, ey, C(kInk, 2)), f.img.Put(ex1 + 1, ey, C(kInk, 2));
            f.img.Put(ex2, ey, C(kInk, 2)), f.img.Put(ex2 + 1, ey, C(kInk, 2));
        }
        else
        {
            // The width is cut to a whole number, so scale 1 gives int(1.4) = 1 and scale 1.56,
            // the largest a battler reaches, still gives int(1.96) = 1. The lower bound of 1 keeps
            // the eyes visible if a scale ever falls below 0.6.
            FillRect(f.img, ex1, ey - 1, std::max(1, static_cast<int>(f.s + 0.4)), 2, C(kInk, 1));
            FillRect(f.img, ex2, ey - 1, std::max(1, static_cast<int>(f.s + 0.4)), 2, C(kInk, 1));
        }
        f.img.Put(static_cast<int>(c.x - r * 0.2), static_cast<int>(c.y + r * 0.62), C(kRed, 7));
        if (k.beard)
            FillPolygon(f.img,
                        {{c.x - r * 0.7, c.y + r * 0.45},
                         {c.x + r * 0.4, c.y + r * 0.5},
                         {c.x - r * 0.15, c.y + r * 1.9}},
                        C(kGrey, 13));
    }
    // Headgear and top hair shapes.
    switch (k.hair)
    {
        case kHairTopknot:
            ShadeEllipse(f.img, c.x + r * 0.2, c.y - r * 1.15, r * 0.38, r * 0.35, k.hairRamp, k.hairB,
                         k.hairB + 4);
            // The red tie is painted after the knot so that it crosses its foot. Its width is cut
            // to whole pixels, 3 at scale 1.
            FillRect(f.img, static_cast<int>(c.x - r * 0.1), static_cast<int>(c.y - r * 0.95),
                     static_cast<int>(r * 0.6), 1, C(kRed, 9));
            break;
        case kHairBun:
            ShadeEllipse(f.img, c.x + r * 0.5, c.y - r * 0.95, r * 0.45, r * 0.42, k.hairRamp, k.hairB - 1,
                         k.hairB + 2);
            break;
        case kHairLong:
            // A ribbon on the back of the head. The added 1 in the height keeps it at least one
            // pixel tall when the scaled part is cut to zero.
            FillRect(f.img, static_cast<int>(c.x + r * 0.6), static_cast<int>(c.y - r * 0.6),
                     static_cast<int>(r * 0.5), static_cast<int>(r * 0.4) + 1, C(kRed, 10));
            break;
        case kHairScholarHat:
            FillPolygon(f.img,
                        {{c.x - r * 1.05, c.y - r * 0.35},
                         {c.x + r * 1.05, c.y - r * 0.35},
                         {c.x + r * 0.8, c.y - r * 1.35},
                         {c.x - r * 0.8, c.y - r * 1.35}},
                        C(kInk, 3));
            DrawLine(f.img, c.x - r * 1.1, c.y - r * 0.4, c.x + r * 1.1, c.y - r * 0.4, C(kInk, 6));
            break;
        case kHairHelmet:
            FillPolygon(f.img,
                        {{c.x - r * 1.1, c.y - r * 0.1},
                         {c.x + r * 1.1, c.y - r * 0.1},
                         {c.x + r * 0.75, c.y - r * 1.05},
                         {c.x, c.y - r * 1.3},
                         {c.x - r * 0.75, c.y - r * 1.05}},
                        C(kStone, 9));
            DrawLine(f.img, c.x - r * 1.1, c.y - r * 0.15, c.x + r * 1.1, c.y - r * 0.15, C(kGold, 10));
            FillEllipse(f.img, c.x, c.y - r * 1.4, r * 0.25, r * 0.3, C(kRed, 9));
            break;
        case kHairRoundHat:
            // The brim comes first and the crown is shaded over it, so the front half of the brim
            // still shows below the crown.
            FillEllipse(f.img, c.x, c.y - r * 0.55, r * 1.45, r * 0.42, C(kWood, 6));
            ShadeEllipse(f.img, c.x, c.y - r * 0.85, r * 0.8, r * 0.6, kWood, 5, 10);
            break;
        case kHairPigtails:
            FillRect(f.img, static_cast<int>(c.x - r * 1.2), static_cast<int>(c.y + r * 0.05), 2, 2,
                     C(kPink, 11));
            FillRect(f.img, static_cast<int>(c.x + r * 0.9), static_cast<int>(c.y + r * 0.05), 2, 2,
                     C(kPink, 11));
            break;
        case kHairShort:
        case kHairTuft:
            break;
    }
}

// Draws the whole figure in pose p, feet centred at (ox, oy) of the canvas.
void DrawFigure(ARTIMG& img, const LOOK& look, const POSE& p, double ox, double oy, double extra = 1)
{
    // The character's own scale and the caller's enlargement multiply: a look of 0.96 drawn at 1.5
    // becomes 1.44. From here on s is the only factor, so positions are always an anchor plus an
    // offset times s.
    FIG f{img, look, ox, oy, look.scale * extra};
    const double s = f.s;
    // The body is built upward from the feet: hip 11 above them, neck 12 above the hip, head
    // centre 5.5 above the neck, so 28.5 in all when upright. The lean adds up along the chain:
    // 0.35 moves the hip about 0.7, the neck 4.1 more and the head 1.7 more to the left.
    const ARTPT hip{ox - std::sin(p.lean) * 2 * s, oy - (11 - p.crouch) * s};
    const ARTPT neck{hip.x - std::sin(p.lean) * 12 * s, hip.y - std::cos(p.lean) * 12 * s};
    const ARTPT shF{neck.x - 3.2 * s, neck.y + 1.5 * s}, shB{neck.x + 3.2 * s, neck.y + 1.5 * s};
    // Back views use darker robe tones, 5 and 7 in place of 6 and 9, so walking away differs from
    // walking forward even where the outline is the same.
    const int robeD = C(look.robe, p.back ? 5 : 6), robeL = C(look.robe, p.back ? 7 : 9);
    const int under = C(look.under, 6);
    const double legLen = (11 - p.crouch * 0.5) * s;

    // Far arm and far leg first.
    const ARTPT handB = Rot(Rot(shB, 0, 0), 9 * s, -p.armB);
    Limb(f, shB, handB, C(look.robe, 5), 2.6);
    const ARTPT footB = Rot({hip.x + 2 * s, hip.y}, legLen, p.legB);
    Limb(f, {hip.x + 2 * s, hip.y}, footB, C(look.under, 4), 2.6);
    FillRect(img, static_cast<int>(footB.x - 2 * s), static_cast<int>(footB.y - 1), static_cast<int>(4 * s),
             2, C(kInk, 2));
    // The near leg comes after the far one and in a brighter tone, which keeps the two apart where
    // they cross. Both are drawn before the robe, which then hides where they join the hip.
    const ARTPT footF = Rot({hip.x - 2 * s, hip.y}, legLen, p.legF);
    Limb(f, {hip.x - 2 * s, hip.y}, footF, under, 2.6);
    FillRect(img, static_cast<int>(footF.x - 2.5 * s), static_cast<int>(footF.y - 1), static_cast<int>(4 * s),
             2, C(kInk, 3));

    // Robe: from the shoulders flaring to a hem below the hips.
    const ARTPT hemF{hip.x - 6.5 * s + std::min(0.0, p.legF) * 3 * s, hip.y + 4 * s};
    const ARTPT hemB{hip.x + 6.5 * s + std::max(0.0, p.legB) * -3 * s, hip.y + 4 * s};
    FillPolygon(img, {shF, shB, {hip.x + 4.5 * s, hip.y}, hemB, hemF, {hip.x - 4.5 * s, hip.y}}, robeD);
    // Lays a lighter tone over the front part of the robe, using the same left edge as the full
    // shape so that the two borders coincide.
    FillPolygon(
        img,
        {shF, {neck.x, neck.y + 1.5 * s}, {hip.x - 0.5 * s, hip.y + 4 * s}, hemF, {hip.x - 4.5 * s, hip.y}},
        robeL);
    // From the front this line is the bright edge of the robe, tone 11; from behind it turns into
    // a dark seam, tone 4.
    DrawLine(img, neck.x - 0.5 * s, neck.y + 2 * s, hip.x - 1 * s, hip.y - 4 * s,
             C(look.robe, p.back ? 4 : 11));
    // Sash.
    const ARTPT w0{hip.x - 4.8 * s + std::sin(p.lean) * -3 * s, hip.y - 3.5 * s};
    DrawLine(img, w0.x, w0.y, w0.x + 9.6 * s, w0.y, C(look.sash, 9), 1.6 * s);

    // Near arm, hand and weapon.
    const ARTPT handF = Rot(shF, 9 * s, p.armF);
    Limb(f, shF, handF, C(look.robe, 8), 2.8);
    FillEllipse(img, handF.x, handF.y, 1.4 * s, 1.4 * s, C(kSkin, look.skinB));
    if (look.weapon != kWeaponNone) DrawWeapon(f, handF, p.weapon);
    if (p.glow)
    {
        // Placed up and to the left of the hand and painted after it and the weapon, so the light
        // covers both.
        ShadeEllipse(img, handF.x - 2 * s, handF.y - 2 * s, 3.5 * s, 3.5 * s, kFire, 9, 15);
    }

    // The head is last, so it overlaps the neck, the shoulders and any weapon or raised arm that
    // passes behind it.
    DrawHead(f, {neck.x - std::sin(p.lean) * 5 * s, neck.y - 5.5 * s}, p);
}

// Twelve walking frames from three front and three back views facing left: 0 south (front),
// 1 west (back), 2 north and 3 east (the same views mirrored).
static std::vector<ARTIMG> FourDirections(const std::vector<ARTIMG> views[2])
{
    std::vector<ARTIMG> out;
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 3; k++)
        {
            const ARTIMG& v = views[(d == 1 || d == 2) ? 1 : 0][k];
            out.push_back(d >= 2 ? FlipH(v) : v);
        }
    return out;
}

// A walking set: S and W drawn, N and E mirrored from them.
std::vector<ARTIMG> WalkingPeople(const LOOK& look)
{
    // Index 0 collects the front views and index 1 the back views, the layout FourDirections
    // reads.
    std::vector<ARTIMG> views[2];
    for (int back = 0; back < 2; back++)
        for (int k = 0; k < 3; k++)
        {
            ARTIMG img(26, 42);
            POSE p;
            p.back = back != 0;
            // Step 0 stands still, steps 1 and 2 are opposite strides. With 0.45 the near leg
            // swings left while armF becomes -0.26, so the near arm swings against the near leg.
            const double sw = k == 0 ? 0 : (k == 1 ? 0.45 : -0.45);
            p.legF = sw, p.legB = -sw;
            p.armF = -sw * 0.8 + 0.1, p.armB = sw * 0.8 - 0.1;
            p.weapon = 0.5;
            // The stride frames stand one pixel higher, at 39 and not 40, which gives the walk a
            // slight bounce.
            DrawFigure(img, look, p, 13, 40 - (k == 0 ? 0 : 1));
            // The outline follows the finished figure because it has to surround all the parts
            // together; drawn earlier, later parts would cover it.
            Outline(img, C(kInk, 1));
            views[back].push_back(img);
        }
    return FourDirections(views);
}

// Draws all 12 frames directly and not through FourDirections, since only the eyes change with the
// direction.
std::vector<ARTIMG> WalkingSlime()
{
    std::vector<ARTIMG> out;
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 3; k++)
        {
            ARTIMG img(24, 22);
            // A positive value makes the body wide and flat, a negative one narrow and tall. The
            // centre sinks by the same half as the height radius loses, so the bottom stays at 21:
            // squash 2 gives centre 14 and radius 7, squash -1.5 gives 12.25 and 8.75.
            const double squash = k == 0 ? 0 : (k == 1 ? 2 : -1.5);
            ShadeEllipse(img, 12, 13 + squash * 0.5, 10 + squash * 0.6, 8 - squash * 0.5, kGreen, 5, 14);
            // Directions 0 and 3 are the front views, as in FourDirections, and the other two show
            // a bare back. The eyes sit further left for 0 and further right for 3 to show which
            // way it is heading.
            if (d == 0 || d == 3)
            {
                const int ex = d == 0 ? 7 : 12;
                FillRect(img, ex, 11, 2, 3, C(kInk, 1));
                FillRect(img, ex + 4, 11, 2, 3, C(kInk, 1));
                img.Put(ex, 11, C(kGrey, 15));
                img.Put(ex + 4, 11, C(kGrey, 15));
            }
            Outline(img, C(kLeaf, 1));
            out.push_back(img);
        }
    return out;
}

// Builds three front and three back frames and lets FourDirections mirror them. The back view is
// the same body with the eyes and nose left out.
std::vector<ARTIMG> WalkingFox()
{
    std::vector<ARTIMG> views[2];
    for (int back = 0; back < 2; back++)
        for (int k = 0; k < 3; k++)
        {
            ARTIMG img(26, 22);
            const double sw = k == 0 ? 0 : (k == 1 ? 1.5 : -1.5);
            // Legs.
            for (int i = 0; i < 4; i++)
            {
                // Odd and even legs shift in opposite directions, so they move in alternating
                // pairs. In step 1 the legs stand at 5.5, 12.1, 12.7 and 19.3; in step 0 they are
                // evenly spaced 3.6 apart.
                const double lx = 7 + i * 3.6 + ((i & 1) ? sw : -sw);
                DrawLine(img, lx, 14, lx, 20, C(kGrey, 11), 1.6);
            }
            // Tail curling up behind.
            ShadeEllipse(img, 20, 9, 5, 4, kGrey, 10, 15);
            FillEllipse(img, 23, 7, 2, 2, C(kFire, 9));
            ShadeEllipse(img, 13, 13, 8, 4.5, kGrey, 11, 15);
            // Head.
            ShadeEllipse(img, 6, 9, 4.2, 3.8, kGrey, 11, 15);
            FillPolygon(img, {{3, 7}, {4, 2}, {6, 6}}, C(kGrey, 14));
            FillPolygon(img, {{7, 6}, {9, 2}, {9.5, 7}}, C(kGrey, 13));
            img.Put(4, 4, C(kPink, 10));
            if (!back)
            {
                img.Put(4, 9, C(kInk, 1));
                img.Put(7, 9, C(kInk, 1));
                img.Put(2, 11, C(kInk, 2));
            }
            Outline(img, C(kInk, 2));
            views[back].push_back(img);
        }
    return FourDirections(views);
}

// Returns the closed chest first and the open one second. The box and its gold bands are the same
// in both, so the chest doesn't shift when the frame changes.
std::vector<ARTIMG> Chest()
{
    std::vector<ARTIMG> out;
    for (int open = 0; open < 2; open++)
    {
        ARTIMG img(26, 24);
        // Box in the same three-quarter view as the houses.
        FillPolygon(img, {{2, 12}, {14, 18}, {14, 23}, {2, 17}}, C(kWood, 8));
        FillPolygon(img, {{14, 18}, {24, 13}, {24, 18}, {14, 23}}, C(kWood, 5));
        DrawLine(img, 2, 14, 14, 20, C(kGold, 10));
        DrawLine(img, 14, 20, 24, 15, C(kGold, 8));
        if (!open)
        {
            FillPolygon(img, {{2, 12}, {12, 7}, {24, 13}, {14, 18}}, C(kWood, 10));
            FillPolygon(img, {{2, 12}, {2, 9}, {12, 4}, {12, 7}}, C(kWood, 9));
            FillPolygon(img, {{12, 4}, {24, 10}, {24, 13}, {12, 7}}, C(kWood, 11));
            FillRect(img, 12, 17, 3, 3, C(kGold, 12));
        }
        else
        {
            // The top face becomes a dark inside, then a smaller bright shape is laid in it so
            // that a dark rim remains. The lid stands up 7 pixels from the back left edge of the
            // box.
            FillPolygon(img, {{2, 12}, {12, 7}, {24, 13}, {14, 18}}, C(kWood, 3));
            FillPolygon(img, {{4, 12}, {12, 8}, {20, 12}, {13, 16}}, C(kFire, 10));
            FillPolygon(img, {{2, 12}, {12, 7}, {12, 0}, {2, 5}}, C(kWood, 9));
        }
        Outline(img, C(kInk, 1));
        out.push_back(img);
    }
    return out;
}

std::vector<ARTIMG> Sparkle()
{
    std::vector<ARTIMG> out;
    for (int k = 0; k < 4; k++)
    {
        ARTIMG img(16, 16);
        // The arms grow and then collapse: 3, 4.6, 6.2 and finally 2 pixels. The two larger frames
        // also get diagonal rays of half that offset along both axes.
        const double r = (k == 3 ? 2 : 3 + k * 1.6);
        DrawLine(img, 8 - r, 8, 8 + r, 8, C(kFire, 12));
        DrawLine(img, 8, 8 - r, 8, 8 + r, C(kFire, 12));
        if (k == 1 || k == 2)
        {
            DrawLine(img, 8 - r * 0.5, 8 - r * 0.5, 8 + r * 0.5, 8 + r * 0.5, C(kGold, 13));
            DrawLine(img, 8 - r * 0.5, 8 + r * 0.5, 8 + r * 0.5, 8 - r * 0.5, C(kGold, 13));
        }
        img.Put(8, 8, C(kGrey, 15));
        out.push_back(img);
    }
    return out;
}

// The post is drawn first so the board hides its upper end. The loop puts four marks on the board,
// at x 4, 8, 12 and 16, standing in for writing.
ARTIMG Sign()
{
    ARTIMG img(22, 30);
    FillRect(img, 10, 10, 3, 20, C(kWood, 6));
    FillRect(img, 1, 4, 20, 10, C(kWood, 9));
    FillRect(img, 1, 12, 20, 2, C(kWood, 6));
    for (int x = 4; x < 18; x += 4) FillRect(img, x, 7, 2, 3, C(kInk, 3));
    Outline(img, C(kInk, 1));
    return img;
}

// A shaded belly with the neck and a wider, lighter rim laid over its top; the line across the
// middle is a decorative band.
ARTIMG Jar()
{
    ARTIMG img(18, 22);
    ShadeEllipse(img, 9, 13, 8, 8, kClay, 4, 12);
    FillRect(img, 5, 2, 8, 4, C(kClay, 8));
    FillRect(img, 4, 1, 10, 2, C(kClay, 10));
    DrawLine(img, 2, 12, 16, 12, C(kClay, 5));
    Outline(img, C(kInk, 1));
    return img;
}

std::vector<ARTIMG> Campfire()
{
    std::vector<ARTIMG> out;
    for (int k = 0; k < 4; k++)
    {
        ARTIMG img(26, 28);
        DrawLine(img, 3, 25, 22, 21, C(kWood, 6), 3);
        DrawLine(img, 3, 21, 22, 25, C(kWood, 5), 3);
        for (int i = 0; i < 3; i++)
        {
            // The third argument separates height, position and tip so they don't vary together,
            // and the frame number k makes the flames change from frame to frame. A value of 0.5
            // gives flame i a height of 14.5, centred on 8 + 5 * i with its tip straight above.
            const double h = 12 + 5 * Hash01(k, i, 3);
            const double x = 8 + i * 5 + (Hash01(k, i, 4) - 0.5) * 2;
            FillPolygon(img, {{x - 4, 22}, {x + 4, 22}, {x + (Hash01(k, i, 5) - 0.5) * 4, 22 - h}},
                        C(kFire, 7));
            // The bright core is 60 percent of the flame's height and half its width, so an orange
            // border stays visible around it.
            FillPolygon(img, {{x - 2, 22}, {x + 2, 22}, {x, 22 - h * 0.6}}, C(kFire, 11));
        }
        Outline(img, C(kFire, 2));
        out.push_back(img);
    }
    return out;
}
// A dark opening in the ruins' paving with stone steps going down, lying on its cell.
ARTIMG Stairs()
{
    ARTIMG img(34, 20);
    FillPolygon(img, {{1, 10}, {17, 2}, {33, 10}, {17, 18}}, C(kStone, 9));
    FillPolygon(img, {{6, 10}, {17, 5}, {28, 10}, {17, 15}}, C(kInk, 1));
    // The next step lies 3 right of and 1.5 above the one before, and one tone darker (6, 5, 4),
    // so the flight seems to sink into the dark.
    for (int k = 0; k < 3; k++)
        DrawLine(img, 9 + 3 * k, 10 - 1.5 * k, 17 + 3 * k, 14 - 1.5 * k, C(kStone, 6 - k), 1.5);
    Outline(img, C(kInk, 1));
    return img;
}

// A cave bat flapping along, 12 frames like the walking sets.
std::vector<ARTIMG> WalkingBat()
{
    std::vector<ARTIMG> out;
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 3; k++)
        {
            ARTIMG img(28, 26);
            // Only the outer wing corners move: their height is 6 - flap, so 6, 1 and 10 in the
            // three steps. The shadow keeps its place, which leaves the bat hovering above one
            // spot.
            const double flap = k == 0 ? 0 : (k == 1 ? 5 : -4);
            FillPolygon(img, {{14, 11}, {1, 6 - flap}, {5, 15}, {14, 15}}, C(kViolet, 5));
            FillPolygon(img, {{14, 11}, {27, 6 - flap}, {23, 15}, {14, 15}}, C(kViolet, 4));
            ShadeEllipse(img, 14, 13, 4, 5, kViolet, 3, 9);
            if (d == 0 || d == 3)
            {
                img.Put(12, 12, C(kFire, 12));
                img.Put(16, 12, C(kFire, 12));
            }
            FillEllipse(img, 14, 24, 5, 1.5, C(kInk, 1)); // its shadow on the floor
            Outline(img, C(kInk, 1));
            out.push_back(img);
        }
    return out;
}

// The fire toad squatting on the dry source, breathing in two frames.
std::vector<ARTIMG> SittingToad()
{
    std::vector<ARTIMG> out;
    for (int k = 0; k < 2; k++)
    {
        ARTIMG img(56, 40);
        // The second frame is one pixel larger in both radii, and the fire marks on the back below
        // brighten from 11 to 12 with it. The throat and eyes stay put, so just the body seems to
        // swell.
        ShadeEllipse(img, 28, 26, 22 + k, 12 + k, kClay, 3, 10);
        ShadeEllipse(img, 28, 33, 15, 5, kGold, 6, 10);
        for (const double ex : {18.0, 38.0})
        {
            FillEllipse(img, ex, 15, 5, 4, C(kClay, 9));
            FillEllipse(img, ex, 14, 2.5, 2.5, C(kFire, 13));
        }
        for (int m = 0; m < 5; m++)
            DrawLine(img, 14 + m * 6, 20 + (m & 1) * 3, 17 + m * 6, 22 + (m & 1) * 3, C(kFire, 11 + k));
        Outline(img, C(kInk, 1));
        out.push_back(img);
    }
    return out;
}

// A house door as the houses draw it in their south-west wall, for an object standing on the
// cell in front of it: the sprite is centred on that cell, so the door lies in its right half,
// 8 pixels right of and 4 above the cell's point (which is 6 rows above the sprite's bottom).
std::vector<ARTIMG> Door()
{
    std::vector<ARTIMG> out;
    // Sprite (x, y) of map point (cell x + dx, cell y + dy) on the wall line, z above the ground.
    const auto at = [](double u, double z) { return ARTPT{14 + 8 + 16 * (u - 0.5), 37 - 4 + 8 * (u - 0.5) - z}; };
    for (int open = 0; open < 2; open++)
    {
        ARTIMG img(28, 44);
        // The frame spans 0.2 to 0.8 and the opening 0.28 to 0.72, two units lower at the top, so
        // a border shows on both sides and above but not at the threshold.
        FillPolygon(img, {at(0.2, 0), at(0.8, 0), at(0.8, 29), at(0.2, 29)}, C(kWood, 4));
        if (!open)
            FillPolygon(img, {at(0.28, 0), at(0.72, 0), at(0.72, 27), at(0.28, 27)}, C(kWood, 6));
        else
        {
            // The dark hall, the leaf swung in against the left jamb.
            FillPolygon(img, {at(0.28, 0), at(0.72, 0), at(0.72, 27), at(0.28, 27)}, C(kInk, 1));
            // The leaf takes only 0.28 to 0.38 of the opening and its free edge is one unit lower
            // than the hinge side, which makes it look turned inward.
            FillPolygon(img, {at(0.28, 0), at(0.38, 0), at(0.38, 26), at(0.28, 27)}, C(kWood, 7));
        }
        out.push_back(img);
    }
    return out;
}
} // namespace

// The length of the result depends on the sprite: 12 frames for walkers including fox, slime and
// bat, 4 for sparkle and campfire, 2 for chest, door and toad, 1 for sign, jar and stairs. A
// caller can't assume twelve. Numbers without a case are drawn as people, and those LookOf doesn't
// know come out as the hero.
std::vector<ARTIMG> DrawWalking(int iSprite)
{
    switch (iSprite)
    {
        case kMgoFollower:
            return WalkingFox();
        case kMgoSlime:
            return WalkingSlime();
        case kMgoChest:
            return Chest();
        case kMgoSparkle:
            return Sparkle();
        case kMgoSign:
            return {Sign()};
        case kMgoJar:
            return {Jar()};
        case kMgoCampfire:
            return Campfire();
        case kMgoDoor:
            return Door();
        case kMgoStairs:
            return {Stairs()};
        case kMgoBat:
            return WalkingBat();
        case kMgoToad:
            return SittingToad();
        default:
            return WalkingPeople(LookOf(iSprite));
    }
}

// Builds the battle set of one party member by changing the pose per frame number and drawing at
// 1.5 times walking size. The frame numbers are the positions in the result, so the cases can't be
// renumbered without changing what the caller sees.
std::vector<ARTIMG> DrawBattler(int iChunk)
{
    static const int who[10] = {kMgoHero,  kMgoHero,  kMgoHeroine, kMgoScholar, kMgoRole3,
                                kMgoRole4, kMgoRole5, kMgoHero,    kMgoHeroine, kMgoScholar};
    // Numbers outside the table are pulled to its ends: below 0 gives the hero, above 9 the
    // scholar. Several entries name the same character, so different numbers can share a look.
    LOOK look = LookOf(who[std::clamp(iChunk, 0, 9)]);
    // Recolours the local copy only, so the hero's other sets keep the blue robe.
    if (iChunk == kFHeroTrance) look.robe = kFire, look.sash = kGold;
    std::vector<ARTIMG> out;
    for (int frame = 0; frame < kFBattleFrames; frame++)
    {
        ARTIMG img(80, 64);
        POSE p;
        // The fighting stance that the frames start from. Cases override just the fields they
        // need, and frame 0, like any number without a case, shows it unchanged.
        p.legF = 0.25, p.legB = -0.2, p.armF = 0.5, p.armB = -0.2, p.weapon = 0.5;
        // The figure faces left, so a smaller ox steps towards the opponent (26 for the strike)
        // and a larger one gives way (34 when hit). The feet are drawn at ox + 12.
        double ox = 30;
        switch (frame)
        {
            case 1:
                p.crouch = 3, p.lean = 0.35, p.armF = 0.1, p.weapon = 1.4, p.eyesClosed = true;
                break; // wounded
            case 3:
                p.armF = 1.6, p.armB = 1.2, p.weapon = -0.1, p.lean = -0.05;
                break; // defend
            case 4:
                p.lean = -0.35, ox = 34, p.armF = -0.5, p.armB = -0.8, p.eyesClosed = true;
                break; // hit
            case 5:
                p.armF = 2.6, p.armB = 2.4, p.weapon = 0.2;
                break; // casting
            case 6:
                p.armF = 1.5, p.armB = 1.3, p.glow = true, p.lean = 0.15, p.weapon = 1.2;
                break; // release
            case 7:
                p.armF = -1.0, p.weapon = -1.1, p.lean = -0.2, ox = 32;
                break; // wind-up
            case 8:
                // Between the wind-up and the strike: the body is already lunging with legs
                // spread, while the weapon still tips back at -0.4. The next frame brings it round
                // to 1.3.
                p.lean = 0.45, p.legF = 0.7, p.legB = -0.6, p.armF = 0.2, p.weapon = -0.4, ox = 26;
                break;
            case 9:
                p.lean = 0.3, p.legF = 0.6, p.legB = -0.5, p.armF = 1.5, p.weapon = 1.3, ox = 26;
                break; // strike
            case 10:
                p.crouch = 4, p.lean = 0.6, p.armF = 1.3, p.weapon = 2.6, ox = 26;
                break; // steal
            default:
                break;
        }
        // This frame ignores the pose prepared above. The figure is drawn upright on its own
        // canvas first, because DrawFigure can't lay a body flat, and its pixels are then turned.
        if (frame == 2)
        {
            // Knocked out: the figure lies on its side.
            ARTIMG stand(56, 64);
            POSE lie;
            lie.eyesClosed = true;
            // The weapon angle is close to straight down, so after the turn the weapon lies along
            // the body and doesn't stand up from it.
            lie.armF = 0.2, lie.weapon = 2.8;
            DrawFigure(stand, look, lie, 28, 62, 1.5);
            for (int y = 0; y < stand.h; y++)
                for (int x = 0; x < stand.w; x++)
                {
                    const int c = stand.Get(x, y);
                    // Negative values are clear pixels. Skipping them matters because two columns
                    // of the upright figure can fall on one row here, and a clear one would erase
                    // a pixel already copied.
                    if (c < 0) continue;
                    // Rotate a quarter turn about the feet: head to the left, on the ground.
                    const int nx = 28 - (62 - y), ny = 62 - (x - 28) / 2 - 6;
                    img.Put(nx + 32, ny, c);
                }
        }
        else
            DrawFigure(img, look, p, ox + 12, 62, 1.5);
        // Outlining after the turn keeps the line evenly thick; outlined before, it would have
        // been squeezed along with the body.
        Outline(img, C(kInk, 1));
        out.push_back(img);
    }
    return out;
}

// Draws a 64 by 72 portrait from the same LOOK as the small figures, but with its own shapes,
// since enlarging DrawHead would show too little detail. The layers go from back to front: falling
// hair, shoulders, neck, ears, face, hair or hat, features, beard.
ARTIMG DrawFace(int iFace)
{
    static const int who[kRgmCount] = {0,         kMgoHero,  kMgoHeroine,  kMgoScholar, kMgoRole3, kMgoRole4,
                                       kMgoRole5, kMgoElder, kMgoMerchant, kMgoGirl,    kMgoGuard, kMgoBoy};
    // Entry 0 of the table is only a filler, so 0 is refused together with numbers out of range.
    // They get a small 8 by 8 grey dot, so a caller must read the size from the image.
    if (iFace <= 0 || iFace >= kRgmCount)
    {
        ARTIMG img(8, 8);
        FillEllipse(img, 4, 4, 3, 3, C(kStone, 8));
        return img;
    }
    const LOOK k = LookOf(who[iFace]);
    const bool old = k.beard;
    const bool young = who[iFace] == kMgoGirl || who[iFace] == kMgoBoy;
    ARTIMG img(64, 72);
    // Children get a rounder face, 18 by 19 against 17 by 21. Hair and hats are placed from rx and
    // ry, so they follow this shape by themselves.
    const double cx = 32, cy = 35, rx = young ? 18 : 17, ry = young ? 19 : 21;
    const int hair = C(k.hairRamp, k.hairB), hairHi = C(k.hairRamp, k.hairB + 4);

    // Hair that falls behind the head and shoulders.
    if (k.hair == kHairLong)
        FillPolygon(img,
                    {{cx - rx - 3, cy - 8},
                     {cx + rx + 3, cy - 8},
                     {cx + rx + 6, cy + 30},
                     {cx + 8, cy + 34},
                     {cx - 8, cy + 34},
                     {cx - rx - 6, cy + 30}},
                    hair);
    // The tails hang 4 pixels beyond the face edge on both sides, with side as -1 or 1 doing the
    // mirroring. The face drawn later covers their inner part.
    if (k.hair == kHairPigtails)
        for (int side = -1; side <= 1; side += 2)
        {
            ShadeEllipse(img, cx + side * (rx + 4), cy + 6, 6, 10, k.hairRamp, k.hairB - 1, k.hairB + 3);
            FillRect(img, static_cast<int>(cx + side * (rx + 4)) - 3, static_cast<int>(cy - 4), 6, 3,
                     C(kPink, 11));
        }
    // Shoulders with a crossed collar.
    FillPolygon(img, {{2, 72}, {8, 60}, {22, 54}, {42, 54}, {56, 60}, {62, 72}}, C(k.robe, 7));
    FillPolygon(img, {{2, 72}, {8, 60}, {22, 54}, {30, 56}, {24, 72}}, C(k.robe, 9));
    FillPolygon(img, {{24, 53}, {40, 53}, {32, 68}}, C(k.under, 11));
    DrawLine(img, 23, 53, 33, 70, C(k.robe, 4), 2);
    DrawLine(img, 41, 53, 31, 70, C(k.robe, 5), 2);
    // The neck goes over the collar and before the face, so its upper end vanishes under the chin.
    // The brighter strip puts the light on the left, as on the shoulders.
    FillRect(img, 26, 46, 12, 9, C(kSkin, k.skinB - 3));
    FillRect(img, 26, 46, 5, 9, C(kSkin, k.skinB - 1));
    // Ears and face.
    ShadeEllipse(img, cx - rx + 1, cy + 2, 3.5, 5, kSkin, k.skinB - 3, k.skinB + 1);
    ShadeEllipse(img, cx + rx - 1, cy + 2, 3.5, 5, kSkin, k.skinB - 4, k.skinB);
    ShadeEllipse(img, cx, cy, rx, ry, kSkin, k.skinB - 3, k.skinB + 3);

    // Hair over the top of the head, or the headgear.
    const bool covered = k.hair == kHairHelmet || k.hair == kHairRoundHat || k.hair == kHairScholarHat;
    if (!covered)
    {
        // The points go up one side, over the crown and down the other, then come back along an
        // uneven fringe. The zigzag of the last five points forms the strands on the forehead.
        FillPolygon(img,
                    {{cx - rx - 1, cy + 2},
                     {cx - rx, cy - 12},
                     {cx - 9, cy - ry - 1},
                     {cx + 9, cy - ry - 1},
                     {cx + rx, cy - 12},
                     {cx + rx + 1, cy + 2},
                     {cx + rx - 3, cy - 6},
                     {cx + 6, cy - 11},
                     {cx - 2, cy - 8},
                     {cx - 8, cy - 12},
                     {cx - rx + 3, cy - 5}},
                    hair);
        DrawLine(img, cx - 10, cy - ry + 3, cx + 2, cy - ry + 1, hairHi, 1.5);
        DrawLine(img, cx - 13, cy - ry + 7, cx - 6, cy - ry + 4, hairHi);
        if (k.hair == kHairTuft)
            FillPolygon(img, {{cx - 4, cy - ry}, {cx + 3, cy - ry - 7}, {cx + 6, cy - ry}}, hair);
    }
    switch (k.hair)
    {
        case kHairTopknot:
            ShadeEllipse(img, cx, cy - ry - 4, 6, 5, k.hairRamp, k.hairB, k.hairB + 4);
            FillRect(img, static_cast<int>(cx) - 6, static_cast<int>(cy - ry), 12, 2, C(kRed, 9));
            break;
        case kHairBun:
            ShadeEllipse(img, cx + 6, cy - ry - 2, 8, 6, k.hairRamp, k.hairB - 1, k.hairB + 3);
            DrawLine(img, cx - 4, cy - ry - 6, cx + 16, cy - ry + 1, C(kGold, 11), 1.5);
            break;
        case kHairLong:
            FillRect(img, static_cast<int>(cx + 8), static_cast<int>(cy - ry - 1), 8, 4, C(kRed, 10));
            break;
        case kHairScholarHat:
            FillRect(img, static_cast<int>(cx - rx), static_cast<int>(cy - ry - 8), static_cast<int>(2 * rx),
                     16, C(kInk, 3));
            FillRect(img, static_cast<int>(cx - rx), static_cast<int>(cy - ry - 8), 8, 16, C(kInk, 5));
            FillRect(img, static_cast<int>(cx - rx - 2), static_cast<int>(cy - ry + 6),
                     static_cast<int>(2 * rx + 4), 3, C(kInk, 6));
            // No hair cap was drawn under this hat, so two sidelocks are added below its band.
            // They start at cy - ry + 9, just where the 3-pixel band from cy - ry + 6 ends.
            FillRect(img, static_cast<int>(cx - rx - 1), static_cast<int>(cy - ry + 9), 4, 9, hair);
            FillRect(img, static_cast<int>(cx + rx - 3), static_cast<int>(cy - ry + 9), 4, 9, hair);
            break;
        case kHairHelmet:
            FillPolygon(img,
                        {{cx - rx - 3, cy - 4},
                         {cx + rx + 3, cy - 4},
                         {cx + rx - 2, cy - ry - 2},
                         {cx, cy - ry - 10},
                         {cx - rx + 2, cy - ry - 2}},
                        C(kStone, 9));
            // Repaints the left half of the helmet in a lighter tone along the same edges. The
            // gold rim follows so that it covers the lower border of both halves.
            FillPolygon(
                img,
                {{cx - rx - 3, cy - 4}, {cx - 2, cy - 4}, {cx, cy - ry - 10}, {cx - rx + 2, cy - ry - 2}},
                C(kStone, 11));
            FillRect(img, static_cast<int>(cx - rx - 3), static_cast<int>(cy - 7),
                     static_cast<int>(2 * rx + 6), 3, C(kGold, 11));
            ShadeEllipse(img, cx, cy - ry - 12, 3, 4, kRed, 6, 12);
            break;
        case kHairRoundHat:
            FillEllipse(img, cx, cy - 9, rx + 12, 6, C(kWood, 6));
            // The lighter brim is a pixel higher and narrower than the dark one, which leaves a
            // dark edge showing as the underside.
            FillEllipse(img, cx, cy - 10, rx + 11, 5, C(kWood, 9));
            ShadeEllipse(img, cx, cy - 17, rx - 4, 9, kWood, 6, 12);
            DrawLine(img, cx - rx + 4, cy - 12, cx + rx - 4, cy - 12, C(kRed, 8), 2);
            break;
        default:
            break;
    }

    // Eyes looking slightly to the left, brows, nose, mouth.
    const int ey = static_cast<int>(cy + 3);
    for (int side = -1; side <= 1; side += 2)
    {
        // The left corner of the 7-pixel eye: 21 and 37 for the two sides, centred 8 from the
        // middle of the face.
        const int ex = static_cast<int>(cx + side * 8) - 3;
        // Bearded characters get a single line for the eye and a thick grey brow, and the continue
        // skips the white, iris, brow and cheeks meant for the others.
        if (old)
        {
            DrawLine(img, ex, ey + 1, ex + 6, ey + 1, C(kInk, 2), 1.5);
            DrawLine(img, ex - 1, ey - 4, ex + 6, ey - 3, C(kGrey, 14), 2);
            continue;
        }
        FillRect(img, ex, ey - 2, 7, 5, C(kGrey, 15));
        // The 4-pixel iris starts one pixel into the 7-pixel white and so leaves one white column
        // on the left and two on the right, which turns the gaze left. The pupil and the white
        // glint follow in that order, because they are painted over it.
        FillRect(img, ex + 1, ey - 2, 4, 5, C(k.hairRamp == kWood ? kWood : kInk, 4));
        FillRect(img, ex + 2, ey - 1, 2, 3, C(kInk, 1));
        img.Put(ex + 1, ey - 2, C(kGrey, 15));
        DrawLine(img, ex - 1, ey - 3, ex + 7, ey - 3, C(kInk, 1), 1.2);
        DrawLine(img, ex, ey - 7, ex + 6, ey - 8 + (side > 0 ? 1 : 0),
                 C(k.hairRamp, std::max(1, k.hairB - 1)), 1.8);
        if (young || k.skinB >= 11)
            img.Put(ex + 2, ey + 6, C(kPink, 11)), img.Put(ex + 3, ey + 6, C(kPink, 11));
    }
    DrawLine(img, cx - 1, cy + 7, cx - 2, cy + 11, C(kSkin, k.skinB - 4));
    img.Put(static_cast<int>(cx - 1), static_cast<int>(cy + 12), C(kSkin, k.skinB - 4));
    DrawLine(img, cx - 4, cy + 15, cx + 3, cy + 15, C(kRed, 6), 1.2);
    if (k.beard)
    {
        // Comes after the mouth and covers it, since the beard starts at about cy + 13 and the
        // mouth lies at cy + 15. The moustache and the parting line are then laid over the beard.
        FillPolygon(img,
                    {{cx - 12, cy + 11},
                     {cx - 4, cy + 13},
                     {cx + 4, cy + 13},
                     {cx + 12, cy + 11},
                     {cx + 6, cy + 34},
                     {cx - 6, cy + 34}},
                    C(kGrey, 13));
        DrawLine(img, cx - 9, cy + 12, cx - 2, cy + 12, C(kGrey, 15), 2);
        DrawLine(img, cx + 2, cy + 12, cx + 9, cy + 12, C(kGrey, 15), 2);
        DrawLine(img, cx, cy + 16, cx, cy + 32, C(kGrey, 10));
    }
    Outline(img, C(kInk, 1));
    return img;
}

// Returns the frames in the order idle, magic, attack, with the counts taken from kAbcFrames, so
// the frame number alone decides which state is drawn. The canvas size differs from enemy to
// enemy.
std::vector<ARTIMG> DrawEnemy(int iEnemy)
{
    // Zero, negative and too large numbers become the slime before the table is indexed, which
    // keeps the lookup in bounds.
    const int e = (iEnemy <= 0 || iEnemy >= kAbcCount) ? kAbcSlime : iEnemy;
    const ENEMYFRAMES fr = kAbcFrames[e];
    std::vector<ARTIMG> out;
    const int total = fr.nIdle + fr.nMagic + fr.nAttack;
    for (int i = 0; i < total; i++)
    {
        // With counts of 3, 2 and 2, frames 0 to 2 are idle, 3 and 4 magic, 5 and 6 attack. At
        // most one of the two flags is set, and neither is in idle frames.
        const bool magic = i >= fr.nIdle && i < fr.nIdle + fr.nMagic;
        const bool attack = i >= fr.nIdle + fr.nMagic;
        // A phase in radians that drives the small movements below through sine. Steps of 1.7 give
        // 0, 0.99 and -0.26 for the first three frames, so neighbours differ clearly.
        const double ph = i * 1.7;
        ARTIMG img;
        switch (e)
        {
            case kAbcSlime:
            {
                img = ARTIMG(48, 40);
                // Attacking subtracts 3, which makes the slime narrow and tall: with a sine of
                // zero the radii go from 20 by 13 to 17 by 14.8. Moving the centre along keeps its
                // base near y 39.
                const double sq = std::sin(ph) * 2 + (attack ? -3 : 0);
                ShadeEllipse(img, 24, 26 + sq * 0.5, 20 + sq, 13 - sq * 0.6, kGreen, 4, 14);
                if (magic) FillEllipse(img, 24, 8, 5, 5, C(kSky, 13));
                FillRect(img, 15, 22, 4, 5, C(kInk, 1));
                FillRect(img, 27, 22, 4, 5, C(kInk, 1));
                img.Put(15, 22, C(kGrey, 15));
                img.Put(27, 22, C(kGrey, 15));
                DrawLine(img, 19, 31, 26, 31, C(kLeaf, 2));
                break;
            }
            case kAbcWolf:
            {
                img = ARTIMG(64, 48);
                // Drawn facing left, so the attack subtracts 6 from the x positions of body, head
                // and tail together. The mirror at the end of the loop turns this into a leap to
                // the right.
                const double lunge = attack ? 6 : 0;
                for (int k = 0; k < 4; k++)
                {
                    const double lx = 20 + k * 9 - lunge + std::sin(ph + k) * 2;
                    DrawLine(img, lx, 30, lx + (k < 2 ? -2 : 2), 45, C(kStone, 5), 3);
                }
                ShadeEllipse(img, 34 - lunge, 28, 19, 10, kStone, 4, 11);
                DrawLine(img, 52 - lunge, 24, 62 - lunge, 14 + std::sin(ph) * 3, C(kStone, 8), 4);
                ShadeEllipse(img, 15 - lunge, 22, 9, 8, kStone, 5, 12);
                FillPolygon(img, {{2 - lunge, 26}, {12 - lunge, 22}, {12 - lunge, 30}}, C(kStone, 9));
                FillPolygon(img, {{13 - lunge, 15}, {16 - lunge, 6}, {20 - lunge, 15}}, C(kStone, 7));
                FillRect(img, static_cast<int>(10 - lunge), 19, 3, 2, magic ? C(kSky, 14) : C(kRed, 11));
                if (attack) DrawLine(img, 3 - lunge, 28, 11 - lunge, 29, C(kGrey, 15));
                break;
            }
            case kAbcBat:
            {
                img = ARTIMG(56, 40);
                // Only the wing tips use this, moving between about y 1 and 19 while the roots
                // stay at the body.
                const double flap = std::sin(ph * 1.3) * 9;
                FillPolygon(img, {{28, 18}, {4, 10 - flap}, {10, 24}, {18, 20}, {28, 26}}, C(kViolet, 5));
                FillPolygon(img, {{28, 18}, {52, 10 - flap}, {46, 24}, {38, 20}, {28, 26}}, C(kViolet, 4));
                ShadeEllipse(img, 28, 21, 7, 8, kViolet, 3, 10);
                FillPolygon(img, {{23, 15}, {24, 8}, {27, 14}}, C(kViolet, 6));
                FillPolygon(img, {{29, 14}, {32, 8}, {33, 15}}, C(kViolet, 6));
                FillRect(img, 24, 19, 2, 2, C(kFire, magic ? 12 : 9));
                FillRect(img, 30, 19, 2, 2, C(kFire, magic ? 12 : 9));
                if (attack) FillPolygon(img, {{25, 25}, {31, 25}, {28, 30}}, C(kGrey, 15));
                break;
            }
            case kAbcMushroom:
            {
                img = ARTIMG(44, 48);
                // Moves stalk, cap, spots and eyes together while the feet keep their place, and
                // an attack presses it 3 pixels down.
                const double bob = std::sin(ph) * 1.5 + (attack ? 3 : 0);
                FillRect(img, 15, static_cast<int>(24 + bob), 14, 20, C(kCream, 12));
                FillRect(img, 15, static_cast<int>(24 + bob), 4, 20, C(kCream, 14));
                DrawLine(img, 16, 44, 12, 47, C(kCream, 10), 3);
                DrawLine(img, 28, 44, 32, 47, C(kCream, 10), 3);
                FillEllipse(img, 22, 20 + bob, 20, 12, C(kRed, 6));
                ShadeEllipse(img, 22, 17 + bob, 19, 11, kRed, 5, 12);
                for (int k = 0; k < 5; k++)
                    FillEllipse(img, 10 + k * 6, 13 + (k & 1) * 5 + bob, 2, 1.6, C(kGrey, 15));
                FillRect(img, 18, static_cast<int>(30 + bob), 2, 3, C(kInk, 1));
                FillRect(img, 25, static_cast<int>(30 + bob), 2, 3, C(kInk, 1));
                if (magic) ShadeEllipse(img, 22, 6, 4 + i % 2, 4 + i % 2, kViolet, 8, 15);
                break;
            }
            case kAbcMonkey:
            {
                // A grey monkey demon clutching a purse, its tail curled behind it.
                img = ARTIMG(48, 52);
                // The feet end at y 51 whatever the value, while hips, body and head follow it.
                // The legs therefore stretch when an attack lifts the body by 4.
                const double bob = std::sin(ph) * 1.5 - (attack ? 4 : 0);
                const double reach = attack ? 9 : 0;
                DrawLine(img, 32, 40 + bob, 44, 30 + bob + std::sin(ph) * 3, C(kStone, 6), 3);
                DrawLine(img, 44, 30 + bob + std::sin(ph) * 3, 42, 22 + bob, C(kStone, 6), 3);
                DrawLine(img, 18, 44 + bob, 15, 51, C(kStone, 5), 4);
                DrawLine(img, 28, 44 + bob, 31, 51, C(kStone, 5), 4);
                ShadeEllipse(img, 24, 36 + bob, 10, 11, kStone, 5, 12);
                ShadeEllipse(img, 24, 20 + bob, 9, 8, kStone, 6, 13);
                FillEllipse(img, 24, 23 + bob, 5, 4, C(kSkin, 11));
                FillRect(img, 20, static_cast<int>(18 + bob), 2, 2, C(kFire, magic ? 14 : 10));
                FillRect(img, 26, static_cast<int>(18 + bob), 2, 2, C(kFire, magic ? 14 : 10));
                DrawLine(img, 16, 32 + bob, 8 - reach, 38 + bob, C(kStone, 8), 3);
                FillEllipse(img, 7 - reach, 40 + bob, 4, 4, C(kGold, attack ? 13 : 10));
                break;
            }
            case kAbcJelly:
            {
                // A wobbling blue jelly with a darker core that shows where it will split.
                img = ARTIMG(48, 40);
                const double sq = std::sin(ph * 1.4) * 2.5 + (attack ? -3 : 0);
                ShadeEllipse(img, 24, 26 + sq * 0.5, 19 + sq, 12 - sq * 0.6, kBlue, 5, 14);
                // The core shrinks from 7 to 5 pixels across its half width during magic, and a
                // bright line then cuts the body down the middle.
                ShadeEllipse(img, 24, 27, 7 - (magic ? 2 : 0), 5, kBlue, 3, 7);
                if (magic) DrawLine(img, 24, 15, 24, 37, C(kSky, 14), 2);
                FillRect(img, 16, 21, 3, 4, C(kInk, 1));
                FillRect(img, 29, 21, 3, 4, C(kInk, 1));
                break;
            }
            // Both forms share one drawing; rage only switches the skin ramp and brightens the
            // body and the cracks.
            case kAbcToad:
            case kAbcToadRage:
            {
                // A squat toad with a lava-cracked back; transformed it swells and glows red.
                const bool rage = e == kAbcToadRage;
                img = ARTIMG(88, 64);
                // The leap raises the body by 6, but the feet take only 0.3 of it, 1.8 pixels, so
                // the toad seems to push off from the ground.
                const double breath = std::sin(ph) * 2, leap = attack ? -6 : 0;
                const int skin = rage ? kRed : kClay;
                for (const double lx : {18.0, 70.0})
                    ShadeEllipse(img, lx, 54 + leap * 0.3, 12, 7, skin, 3, 8);
                ShadeEllipse(img, 44, 38 + leap, 34 + breath * 0.5, 20 + breath * 0.3, skin, 3, rage ? 12 : 10);
                ShadeEllipse(img, 44, 50 + leap, 24, 9, kGold, 6, 11); // the pale throat
                for (int m = 0; m < 9; m++)
                {
                    // The frame number isn't part of the hash, so the cracks keep their places on
                    // the back from frame to frame and only rise with the leap.
                    const double cx = 22 + Hash01(m, 0, 71) * 44, cy = 26 + Hash01(m, 1, 71) * 12 + leap;
                    DrawLine(img, cx - 4, cy, cx + 3, cy + 2, C(kFire, rage ? 14 : 11), 1.5);
                }
                for (const double ex : {30.0, 58.0})
                {
                    FillEllipse(img, ex, 22 + leap, 7, 6, C(skin, 9));
                    FillEllipse(img, ex, 21 + leap, 4, 3.5, C(kFire, magic ? 15 : 13));
                    FillRect(img, static_cast<int>(ex) - 1, static_cast<int>(19 + leap), 2, 4, C(kInk, 1));
                }
                DrawLine(img, 22, 42 + leap, 66, 42 + leap, C(kInk, 2), 1.5); // the wide mouth
                if (attack) FillEllipse(img, 10, 40 + leap, 8, 3, C(kPink, 10)); // the tongue lashes out
                if (magic) ShadeEllipse(img, 44, 6, 5 + i % 2, 5 + i % 2, kFire, 9, 15);
                break;
            }
            case kAbcEmber:
            {
                // A flickering ember spirit with two dark eyes.
                img = ARTIMG(36, 44);
                // Added to the two upper points alone, so the flame licks up and down while its
                // base and the eyes stay still.
                const double flick = std::sin(ph * 1.7) * 3 + (attack ? -4 : 0);
                FillPolygon(img, {{18, 2 + flick}, {32, 30}, {26, 42}, {10, 42}, {4, 30}}, C(kFire, 9));
                FillPolygon(img, {{18, 12 + flick}, {26, 32}, {22, 40}, {14, 40}, {10, 32}},
                            C(kFire, magic ? 15 : 13));
                FillRect(img, 13, 28, 3, 3, C(kInk, 1));
                FillRect(img, 20, 28, 3, 3, C(kInk, 1));
                break;
            }
            // Also catches any enemy number in range that has no case of its own. The legs are
            // drawn without bob, so the guardian stands firm while its upper body sways.
            default:
            {
                // The stone guardian: a hulking figure of mossy blocks with glowing eyes and a rune.
                img = ARTIMG(96, 100);
                const double bob = std::sin(ph) * 1.5;
                // Negative raises the arms: 14 pixels for an attack, 24 for magic. The left arm
                // and fist take the full value and the right ones half, which makes the movement
                // uneven.
                const double arm = attack ? -14 : (magic ? -24 : 0);
                // Paints a slab with light top and left edges and dark right and bottom ones. The
                // edges reach from b - 3 to b + 3, so the values 5 to 9 used below stay between 2
                // and 12; a new block must leave that margin. The order of the edges decides who
                // owns the corners, with the bottom edge last.
                auto block = [&](double x, double y, double w, double h, int b)
                {
                    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
                    FillRect(img, ix, iy, static_cast<int>(w), static_cast<int>(h), C(kStone, b));
                    FillRect(img, ix, iy, static_cast<int>(w), 2, C(kStone, b + 3));
                    FillRect(img, ix, iy, 2, static_cast<int>(h), C(kStone, b + 2));
                    FillRect(img, ix + static_cast<int>(w) - 2, iy, 2, static_cast<int>(h), C(kStone, b - 2));
                    FillRect(img, ix, iy + static_cast<int>(h) - 2, static_cast<int>(w), 2, C(kStone, b - 3));
                };
                block(28, 74, 15, 24, 6);
                block(53, 74, 15, 24, 5);
                block(22, 34 + bob, 52, 42, 8);
                block(34, 12 + bob, 28, 24, 9);
                block(6, 38 + bob + arm, 16, 34, 8);
                block(74, 38 + bob + arm * 0.5, 16, 34, 6);
                block(3, 68 + bob + arm, 22, 13, 9);
                block(72, 68 + bob + arm * 0.5, 20, 13, 7);
                // Cracks, moss and the glowing eyes and rune.
                DrawLine(img, 30, 40 + bob, 38, 56 + bob, C(kStone, 4));
                DrawLine(img, 38, 56 + bob, 34, 66 + bob, C(kStone, 4));
                DrawLine(img, 66, 44 + bob, 60, 52 + bob, C(kStone, 4));
                // Hashed from m alone, so the moss stays in place on the shoulders and only sways
                // with the bob.
                for (int m = 0; m < 14; m++)
                    FillEllipse(img, 24 + Hash01(m, 0, 61) * 48, 34 + bob + Hash01(m, 1, 61) * 6, 2.5, 1.8,
                                C(kLeaf, 6 + m % 3));
                for (int m = 0; m < 6; m++) FillEllipse(img, 36 + m * 5, 12 + bob, 2.5, 1.5, C(kLeaf, 7));
                const int glow = magic ? kSky : kFire;
                FillRect(img, 39, static_cast<int>(22 + bob), 6, 4, C(glow, 12));
                FillRect(img, 52, static_cast<int>(22 + bob), 6, 4, C(glow, 12));
                // Plots a ring of radius 7 point by point. A step of 0.05 moves about 0.35 pixels
                // along it, less than one pixel, so the ring shows no gaps.
                for (double t = 0; t < 6.28; t += 0.05)
                    img.Put(static_cast<int>(48 + std::cos(t) * 7),
                            static_cast<int>(54 + bob + std::sin(t) * 7), C(glow, 11));
                FillEllipse(img, 48, 54 + bob, 2.5, 2.5, C(glow, 13));
                if (magic) ShadeEllipse(img, 48, 6, 6, 6, kSky, 9, 15);
                break;
            }
        }
        Outline(img, C(kInk, 1));
        // Enemies stand at the upper left and face the party at the lower right.
        out.push_back(e == kAbcWolf ? FlipH(img) : img);
    }
    return out;
}

// The summoned crane spirit: a great white bird that sweeps in (shown bottom-centre).
std::vector<ARTIMG> DrawSummon()
{
    std::vector<ARTIMG> out;
    for (int i = 0; i < kSummonFrames; i++)
    {
        // The last frame repeats the pose of the one before it, so the bird is held for a moment
        // at the end. The bird otherwise rises 2 pixels per frame through cy.
        const int k = std::min(i, kSummonFrames - 2);
        ARTIMG img(160, 120);
        const double flap = std::sin(k * 1.2) * 30;
        const double cx = 80, cy = 70 - k * 2;
        // Each wing a fan of feathers, the long outer ones tipped black.
        for (int side = -1; side <= 1; side += 2)
            for (int f = 0; f < 8; f++)
            {
                // Runs from 0 at the innermost feather to 1 at the outermost. It spreads the tips
                // from 28 to 78 pixels from the centre, so they end at x 2 and 158 on the
                // 160-pixel canvas.
                const double u = f / 7.0;
                const double tipX = cx + side * (28 + 50 * u),
                             tipY = cy - 12 - flap * (0.4 + 0.6 * u) + (1 - u) * 26;
                const double rootX = cx + side * (6 + 20 * u), rootY = cy + 2 - flap * 0.2 * u;
                // The feather's direction turned by a right angle and cut to 0.2, used to widen
                // the root to both sides. Long feathers therefore become broad ones, with all
                // three points still tapering to the tip.
                const double nx = (tipY - rootY) * 0.2, ny = -(tipX - rootX) * 0.2;
                FillPolygon(img, {{rootX - nx, rootY - ny}, {tipX, tipY}, {rootX + nx, rootY + ny}},
                            C(kGrey, side < 0 ? 14 - f % 2 : 12 - f % 2));
                // Affects feathers 5, 6 and 7. The black part starts at 0.72 of the way from root
                // to tip and is drawn before the next feather, which may overlap it.
                if (f >= 5)
                {
                    const double mx = rootX + (tipX - rootX) * 0.72, my = rootY + (tipY - rootY) * 0.72;
                    DrawLine(img, mx, my, tipX, tipY, C(kInk, 2), 2.2);
                }
            }
        ShadeEllipse(img, cx, cy + 8, 14, 20, kGrey, 10, 15);
        DrawLine(img, cx, cy - 8, cx - 6, cy - 34, C(kGrey, 14), 5);
        ShadeEllipse(img, cx - 7, cy - 38, 6, 5, kGrey, 11, 15);
        FillEllipse(img, cx - 7, cy - 42, 3, 2, C(kRed, 9));
        FillPolygon(img, {{cx - 12, cy - 39}, {cx - 26, cy - 35}, {cx - 12, cy - 36}}, C(kGold, 10));
        DrawLine(img, cx - 3, cy + 26, cx - 8, cy + 46, C(kInk, 3), 2);
        DrawLine(img, cx + 3, cy + 26, cx + 8, cy + 46, C(kInk, 3), 2);
        // The frame's k is part of the hash, so the sparks jump about as the bird moves but stay
        // put in the held last frame.
        for (int s = 0; s < 12; s++)
            img.Put(static_cast<int>(Hash01(s, k, 8) * 160), static_cast<int>(Hash01(s, k, 9) * 110),
                    C(kFire, 11));
        Outline(img, C(kInk, 1));
        out.push_back(img);
    }
    return out;
}
} // namespace art

namespace art
{
// Reuses the small head from DrawHead without a body for a 24 by 24 icon. Roles outside 0 to 5 are
// pulled to the nearest end.
ARTIMG DrawMiniFace(int iRole)
{
    static const int who[6] = {kMgoHero, kMgoHeroine, kMgoScholar, kMgoRole3, kMgoRole4, kMgoRole5};
    const LOOK look = LookOf(who[std::clamp(iRole, 0, 5)]);
    ARTIMG img(24, 24);
    // Passes a fixed scale of 1.55 and not look.scale, so the heads come out equally large for
    // tall and short characters: the radius is 6.2 * 1.55, about 9.6. The foot position can be
    // zero because DrawHead is given its centre directly.
    FIG f{img, look, 0, 0, 1.55};
    DrawHead(f, {12, 13.5}, POSE{});
    Outline(img, C(kInk, 1));
    return img;
}
} // namespace art
