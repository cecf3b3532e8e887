/*
 * Builds the picture of the explored world and answers the position questions that walking depends
 * on. Each frame blits two map layers, ripples them, then gathers party, event objects and the
 * tiles covering them into one fixed list, sorts it by base line and blits it from back to front.
 * Everything works from the viewport in gpGlobals: sprites are listed in screen pixels, while
 * obstacle tests and the trail use map pixels. The gesture code turns the trail into party
 * positions and frames, so it has to run before the frame that shows them.
 */
#include "scene/scene.h"
#include "scene/scene_seam.h"

#include "data/global.h"
#include "data/map.h"
#include "data/res.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The list is static: a frame allocates nothing.
SPRITE_TO_DRAW g_rgSpriteToDraw[MAX_SPRITE_TO_DRAW];
// Entries from this count on are leftovers of earlier frames and must not be read.
int g_nSpriteToDraw = 0;

int s_iThisStepFrame = 0; // walking phase 0-3
int s_iWaveIndex = 0;     // wave table entry of the screen's first row

// The amplitude profile of one half-wave: the running sum of 60, 52, ..., 4, -4, ..., -60.
constexpr int g_rgWaveProfile[16] = {60,  112, 156, 192, 220, 240, 252, 256,
                                     252, 240, 220, 192, 156, 112, 60,  0};

// Appends an entry; a full list drops it.
void QEL_AddSpriteToDraw(LPCBITMAPRLE lpSpriteFrame, int x, int y, int iLayer)
{
    if (g_nSpriteToDraw >= MAX_SPRITE_TO_DRAW) return;
    g_rgSpriteToDraw[g_nSpriteToDraw++] = {lpSpriteFrame, QEL_XY(x, y), iLayer};
}

// Adds the map tiles that stand in front of the entry just added: top or bottom pictures with
// a height whose base lies at or below the sprite's sort key.
void QEL_CalcCoverTiles(const SPRITE_TO_DRAW& e)
{
    const LPCQELMAP lpMap = QEL_GetCurrentMap();
    if (lpMap == nullptr) return;
    const int vx = QEL_X(gpGlobals->viewport), vy = QEL_Y(gpGlobals->viewport);
    const int sx = vx + QEL_X(e.pos), sy = vy + QEL_Y(e.pos);
    // A left edge that is not a multiple of 32 selects the half-offset tiles as the main
    // candidates.
    const int s = (sx & 0x1F) != 0 ? 1 : 0;
    const int W = static_cast<int>(QEL_RLEGetWidth(e.lpSpriteFrame));
    const int H = static_cast<int>(QEL_RLEGetHeight(e.lpSpriteFrame));

    // Cells off the map hold no tile; the ranges stop one cell outside, where every candidate
    // is already off the map, so a huge sprite or far viewport costs no long loops.
    const int y0 = std::max((sy - H - 15) / 16, -1), y1 = std::min(sy / 16, QEL_MAP_HEIGHT);
    // Column range under the sprite: with sx = 100 and W = 40 it runs from 80 / 32 = 2 to 120 / 32
    // = 3.
    const int x0 = std::max((sx - W / 2) / 32, -1), x1 = std::min((sx + W / 2) / 32, QEL_MAP_WIDTH);

    for (int ty = y0; ty <= y1; ty++)
        for (int x = x0; x <= x1; x++)
        {
            const int rgCand[5][3] = {{x, ty, s},
                                      {x - 1, ty, s},
                                      {x - 1 + s, ty + s, 1 - s},
                                      {x + 1, ty, s},
                                      {x + s, ty + s, 1 - s}};
            // Only the first column tries all five candidates. For a later column the first three
            // were already tried by the columns to its left, and trying them again would list the
            // same tile twice.
            for (int i = x == x0 ? 0 : 3; i < 5; i++)
            {
                const int cx = rgCand[i][0], cy = rgCand[i][1], ch = rgCand[i][2];
                // This must come before the BYTE casts, which would turn -1 into 255.
                if (cx < 0 || cx >= QEL_MAP_WIDTH || cy < 0 || cy >= QEL_MAP_HEIGHT) continue;
                for (int l = 0; l < 2; l++)
                {
                    const BYTE bx = static_cast<BYTE>(cx), by = static_cast<BYTE>(cy),
                               bh = static_cast<BYTE>(ch);
                    const LPCBITMAPRLE lpTile = QEL_MapGetTileBitmap(bx, by, bh, static_cast<BYTE>(l), lpMap);
                    const int hh = static_cast<signed char>(
                        QEL_MapGetTileHeight(bx, by, bh, static_cast<BYTE>(l), lpMap));
                    // Keeps a tile only if its base reaches the sprite's key: cy = 10, hh = 2, ch
                    // = 1 gives 16 * 12 + 8 = 200, so a key of 201 rejects it.
                    if (lpTile == nullptr || hh <= 0 || 16 * (cy + hh) + 8 * ch < sy) continue;
                    // The height goes into both the key and iLayer, so it changes the sort order
                    // but cancels when drawing: the bottom edge lands at 16 * cy + 8 * ch + 7 -
                    // vy.
                    QEL_AddSpriteToDraw(lpTile, 32 * cx + 16 * ch - 16 - vx,
                                        16 * cy + 8 * ch + 7 + l + 8 * hh - vy, 8 * hh + l);
                }
            }
        }
}

// Adds a sprite and the tiles that cover it.
void QEL_AddSpriteWithCover(LPCBITMAPRLE lpFrame, int x, int y, int iLayer)
{
    const int n = g_nSpriteToDraw;
    QEL_AddSpriteToDraw(lpFrame, x, y, iLayer);
    // If the list was full nothing was added, and n would index past the array. The reference
    // stays valid while tiles are appended because the array never moves.
    if (g_nSpriteToDraw > n) QEL_CalcCoverTiles(g_rgSpriteToDraw[n]);
}

void QEL_AddPartyToDraw()
{
    const GLOBALVARS& gv = *gpGlobals;
    // Followers sit right after the members in rgParty; the cap keeps a large count inside the
    // array.
    const int iLast = std::min(gv.wMaxPartyMemberIndex + gv.nFollower, MAX_PARTY_ENTRIES - 1);
    for (int i = 0; i <= iLast; i++)
    {
        const LPCBITMAPRLE lpFrame =
            QEL_SpriteGetFrame(QEL_GetPlayerSprite(static_cast<BYTE>(i)), gv.rgParty[i].wFrame);
        if (lpFrame == nullptr) continue;
        // The party's x is the sprite's centre. wLayer is in both the key and iLayer, so raising
        // it moves the party forward in the order but not on screen.
        QEL_AddSpriteWithCover(lpFrame, gv.rgParty[i].x - static_cast<int>(QEL_RLEGetWidth(lpFrame) >> 1),
                               gv.wLayer + gv.rgParty[i].y + 10, gv.wLayer + 6);
    }
}

void QEL_AddEventObjectsToDraw()
{
    const int vx = QEL_X(gpGlobals->viewport), vy = QEL_Y(gpGlobals->viewport);
    int first, last;
    QEL_SceneEventObjectRange(gpGlobals->wNumScene, &first, &last);
    for (int i = first; i < last; i++)
    {
        const EVENTOBJECT& obj = gpGlobals->g.lprgEventObject[i];
        if (obj.sState <= 0 || obj.sVanishTime > 0) continue;
        // Object numbers start at 1, array indexes at 0.
        const LPCSPRITE lpSprite = QEL_GetEventObjectSprite(static_cast<WORD>(i + 1));
        if (lpSprite == nullptr) continue;
        // A 3-frame walker plays its four steps as frames 0, 1, 0, 2.
        long f = obj.wCurrentFrameNum;
        if (obj.nSpriteFrames == 3) f = f == 2 ? 0 : f == 3 ? 2 : f;
        // Frames are stored direction by direction: direction 2 with 3 frames and picture 2 gives
        // 2 + 2 * 3 = 8.
        f += static_cast<long>(obj.wDirection) * obj.nSpriteFrames;
        if (f > 0xFFFF) continue;
        const LPCBITMAPRLE lpFrame = QEL_SpriteGetFrame(lpSprite, static_cast<INT>(f));
        if (lpFrame == nullptr) continue;
        const int w = static_cast<int>(QEL_RLEGetWidth(lpFrame)),
                  h = static_cast<int>(QEL_RLEGetHeight(lpFrame));
        const int x = static_cast<SHORT>(obj.x) - vx - (w >> 1);
        if (x > 319 || x < -w) continue;
        const int y = static_cast<SHORT>(obj.y) - vy + obj.sLayer * 8 + 9;
        // The layer is taken out again, so it cannot push an object out of view.
        const int t = y - obj.sLayer * 8 + 2 - h;
        if (t > 199 || t < -h) continue;
        QEL_AddSpriteWithCover(lpFrame, x, y, obj.sLayer * 8 + 2);
    }
}

// Stable by the signed sort key: equal keys keep the order they were added in.
void QEL_SortSprites()
{
    for (int i = 1; i < g_nSpriteToDraw; i++)
    {
        const SPRITE_TO_DRAW e = g_rgSpriteToDraw[i];
        int j = i;
        // The strict comparison is what keeps equal keys in order; with >= a sprite would be drawn
        // over a cover tile of the same key.
        for (; j > 0 && QEL_Y(g_rgSpriteToDraw[j - 1].pos) > QEL_Y(e.pos); j--)
            g_rgSpriteToDraw[j] = g_rgSpriteToDraw[j - 1];
        g_rgSpriteToDraw[j] = e;
    }
}
} // namespace

QEL_POS QEL_GetPartyPos()
{
    return QEL_XY(QEL_X(gpGlobals->viewport) + QEL_X(gpGlobals->partyoffset),
                  QEL_Y(gpGlobals->viewport) + QEL_Y(gpGlobals->partyoffset));
}

void QEL_MakeScene()
{
    static SDL_Rect rect = {0, 0, 320, 200};
    rect.x = QEL_X(gpGlobals->viewport);
    rect.y = QEL_Y(gpGlobals->viewport);
    const LPCQELMAP lpMap = QEL_GetCurrentMap();
    QEL_MapBlitToSurface(lpMap, gpScreen, &rect, 0);
    QEL_MapBlitToSurface(lpMap, gpScreen, &rect, 1);
    // The wave runs before any sprite is drawn, so only the map ripples.
    QEL_ApplyWave(gpScreen);

    g_nSpriteToDraw = 0;
    QEL_AddPartyToDraw();
    QEL_AddEventObjectsToDraw();
    QEL_SortSprites();
    for (int i = 0; i < g_nSpriteToDraw; i++)
    {
        const SPRITE_TO_DRAW& e = g_rgSpriteToDraw[i];
        const int h = static_cast<int>(QEL_RLEGetHeight(e.lpSpriteFrame));
        // Undoes the key: taking off iLayer gives the bottom edge, taking off the height gives the
        // top.
        QEL_RLEBlitToSurface(e.lpSpriteFrame, gpScreen, QEL_XY(QEL_X(e.pos), QEL_Y(e.pos) - h - e.iLayer));
    }

    if (gpGlobals->fNeedToFadeIn)
    {
        VIDEO_UpdateScreen(nullptr);
        QEL_FadeIn(gpGlobals->wNumPalette, gpGlobals->fNightPalette, 1);
        gpGlobals->fNeedToFadeIn = FALSE;
    }
}

void QEL_ApplyWave(SDL_Surface* lpSurface)
{
    // The sum wraps at 16 bits, so a wave of 3 with progression -4 becomes 65535 and ends below
    // like one that grew too large.
    const WORD wAmplitude = static_cast<WORD>(gpGlobals->wScreenWave + gpGlobals->sWaveProgression);
    if (wAmplitude == 0 || wAmplitude >= 256)
    {
        gpGlobals->wScreenWave = 0;
        gpGlobals->sWaveProgression = 0;
        return;
    }
    // Stored before the surface is checked, so the strength advances even when nothing can be
    // shifted.
    gpGlobals->wScreenWave = wAmplitude;
    if (lpSurface == nullptr || lpSurface->format->BytesPerPixel != 1 || lpSurface->w <= 0) return;

    int rgShift[32];
    for (int i = 0; i < 16; i++)
    {
        rgShift[i] = g_rgWaveProfile[i] * wAmplitude / 256;
        // Rotating left by 320 - n equals rotating right by n on a 320-pixel row. Amplitude 32
        // gives 60 * 32 / 256 = 7 for the first entry and 313 for its mirror.
        rgShift[16 + i] = 320 - rgShift[i];
    }

    const int w = lpSurface->w;
    BYTE row[4096];
    const bool fLock = SDL_MUSTLOCK(lpSurface) && SDL_LockSurface(lpSurface) == 0;
    int index = s_iWaveIndex;
    for (int y = 0; y < lpSurface->h; y++)
    {
        // The remainder turns a full turn of 320 into 0 and keeps b below w, so both copies stay
        // inside the row.
        const int b = rgShift[index] % w;
        if (b > 0 && w <= static_cast<int>(sizeof(row)))
        {
            const LPBYTE p = static_cast<LPBYTE>(lpSurface->pixels) + y * lpSurface->pitch;
            memcpy(row, p, static_cast<size_t>(b));
            // Source and destination overlap, hence memmove; the b pixels saved in row then wrap
            // round to the right end.
            memmove(p, p + b, static_cast<size_t>(w - b));
            memcpy(p + w - b, row, static_cast<size_t>(b));
        }
        index = (index + 1) % 32;
    }
    if (fLock) SDL_UnlockSurface(lpSurface);
    // Starting one entry later next time makes the ripple climb one row per call.
    s_iWaveIndex = (s_iWaveIndex + 1) % 32;
}

void QEL_GetTileUnder(INT x, INT y, INT* lpx, INT* lpy, INT* lph)
{
    const int xr = x % 32, yr = y % 16;
    // a and b measure along the two diagonals of a 32x16 cell. Its four corners belong to the
    // whole tiles around it and the middle to the half tile. Pixel (70, 40) has xr = 6 and yr = 8,
    // so a = 22 and b = 42, which gives tile (2, 2, 1).
    const int a = xr + 2 * yr, b = 2 * yr - xr + 32;
    int tx = x / 32, ty = y / 16, th = 0;
    if (a <= 15)
        ;
    else if (a >= 48)
        tx++, ty++;
    else if (b <= 15)
        tx++;
    else if (b <= 47)
        th = 1;
    else
        ty++;
    *lpx = tx;
    *lpy = ty;
    *lph = th;
}

BOOL QEL_CheckObstacle(QEL_POS pos, BOOL fCheckEventObjects, WORD wSelfObject)
{
    const int x = QEL_X(pos), y = QEL_Y(pos);
    // Also keeps negative values from QEL_GetTileUnder, whose remainders would go negative, and
    // keeps the tile numbers small enough for a BYTE.
    if (x < 0 || x >= 2048 || y < 0 || y >= 2048) return TRUE;

    int tx, ty, th;
    QEL_GetTileUnder(x, y, &tx, &ty, &th);
    // Coordinates one past the map are no cell: the map query reports them blocked.
    if (QEL_MapTileIsBlocked(static_cast<BYTE>(tx), static_cast<BYTE>(ty), static_cast<BYTE>(th),
                             QEL_GetCurrentMap()))
        return TRUE;
    if (!fCheckEventObjects) return FALSE;

    int first, last;
    QEL_SceneEventObjectRange(gpGlobals->wNumScene, &first, &last);
    for (int i = first; i < last; i++)
    {
        // wSelfObject counts from 1, so 0 skips nobody.
        if (i + 1 == wSelfObject) continue;
        const EVENTOBJECT& obj = gpGlobals->g.lprgEventObject[i];
        // The distance has a tile's diamond shape: 8 across and 3 down gives 14 and blocks, 8 and
        // 4 gives 16 and does not.
        if (obj.sState >= kObjStateBlocker && std::abs(obj.x - x) + 2 * std::abs(obj.y - y) < 16) return TRUE;
    }
    return FALSE;
}

namespace
{
// Frames per direction of a role's walking sprite (3 when the table says 0 or the role is
// not one of the six).
int QEL_WalkFrames(WORD wRole)
{
    const WORD n = wRole < MAX_PLAYER_ROLES ? gpGlobals->g.PlayerRoles.rgwWalkFrames[wRole] : 0;
    return n != 0 ? n : 3;
}
} // namespace

void QEL_UpdatePartyGestures(BOOL fWalking)
{
    GLOBALVARS& gv = *gpGlobals;
    // Counts from a saved game never reach past the party entries.
    const int iMembers = std::min<int>(gv.wMaxPartyMemberIndex, MAX_PARTY_ENTRIES - 1);
    // -1 means no follower, or no entry left for one.
    const int iFollower = gv.nFollower != 0 && iMembers + 1 < MAX_PARTY_ENTRIES ? iMembers + 1 : -1;
    const int vx = QEL_X(gv.viewport), vy = QEL_Y(gv.viewport);

    if (!fWalking)
    {
        gv.rgParty[0].wFrame =
            static_cast<WORD>(gv.wPartyDirection * QEL_WalkFrames(gv.rgParty[0].wPlayerRole));
        for (int i = 1; i <= iMembers; i++)
            gv.rgParty[i].wFrame =
                static_cast<WORD>(gv.rgTrail[2].wDirection * QEL_WalkFrames(gv.rgParty[i].wPlayerRole));
        if (iFollower >= 0) gv.rgParty[iFollower].wFrame = static_cast<WORD>(gv.rgTrail[3].wDirection * 3);
        // Parks the phase at 2 or 0, so the next walking call moves to 3 or 1 and starts with a
        // stride instead of a standing picture.
        s_iThisStepFrame = s_iThisStepFrame < 2 ? 2 : 0;
        return;
    }

    s_iThisStepFrame = (s_iThisStepFrame + 1) % 4;
    const int iStep = s_iThisStepFrame;
    // Phases 0 to 3 give L = 0, 1, 0, 2, while the follower gets 0, 2, 0, 1 and steps with the
    // other foot.
    const int L = (iStep & 1) ? (iStep + 1) / 2 : 0;
    const int iFollowerStep = (iStep & 1) ? 3 - L : 0;
    auto frame = [&](WORD wDirection, WORD wRole)
    { return static_cast<WORD>(QEL_WalkFrames(wRole) == 4 ? wDirection * 4 + iStep : wDirection * 3 + L); };

    gv.rgParty[0].x = QEL_X(gv.partyoffset);
    gv.rgParty[0].y = QEL_Y(gv.partyoffset);
    gv.rgParty[0].wFrame = frame(gv.wPartyDirection, gv.rgParty[0].wPlayerRole);

    // Members stand around trail entry 1 but face as entry 2 does, so the trail must be shifted
    // before this call.
    const TRAIL& t1 = gv.rgTrail[1];
    const WORD d = t1.wDirection;
    for (int i = 1; i <= iMembers; i++)
    {
        int x = static_cast<SHORT>(t1.x) - vx, y = static_cast<SHORT>(t1.y) - vy;
        // The third member stands beside the trail point; the others go 16 across and 8 down or
        // up, straight behind it.
        if (i == 2)
        {
            x += (d == kDirWest || d == kDirEast) ? -16 : 16;
            y += 8;
        }
        else
        {
            x += (d == kDirSouth || d == kDirWest) ? 16 : -16;
            y += (d == kDirWest || d == kDirNorth) ? 8 : -8;
        }
        // A blocked place falls back to the trail point itself. The test needs map pixels, so the
        // viewport is added back.
        if (QEL_CheckObstacle(QEL_XY(x + vx, y + vy), TRUE, 0))
        {
            x = static_cast<SHORT>(t1.x) - vx;
            y = static_cast<SHORT>(t1.y) - vy;
        }
        gv.rgParty[i].x = static_cast<SHORT>(x);
        gv.rgParty[i].y = static_cast<SHORT>(y);
        gv.rgParty[i].wFrame = frame(gv.rgTrail[2].wDirection, gv.rgParty[i].wPlayerRole);
    }

    if (iFollower >= 0)
    {
        // The follower stands exactly on trail entry 3, without an obstacle test, and its sprite
        // is taken to have three frames per direction.
        const TRAIL& t3 = gv.rgTrail[3];
        gv.rgParty[iFollower].x = static_cast<SHORT>(static_cast<SHORT>(t3.x) - vx);
        gv.rgParty[iFollower].y = static_cast<SHORT>(static_cast<SHORT>(t3.y) - vy);
        gv.rgParty[iFollower].wFrame = static_cast<WORD>(t3.wDirection * 3 + iFollowerStep);
    }
}

const SPRITE_TO_DRAW* QEL_GetSpritesDrawnForTest(int* lpnSprites)
{
    *lpnSprites = g_nSpriteToDraw;
    // This is the live list, overwritten by the next QEL_MakeScene.
    return g_rgSpriteToDraw;
}

void QEL_SetStepFrameForTest(int iStepFrame)
{
    s_iThisStepFrame = iStepFrame & 3;
}

int QEL_GetStepFrameForTest()
{
    return s_iThisStepFrame;
}

void QEL_SetWaveIndexForTest(int iIndex)
{
    // The mask keeps the index within the 32 shifts.
    s_iWaveIndex = iIndex & 31;
}
