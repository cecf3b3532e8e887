// The demo art: every palette, picture, sprite set, tile set and map, put into the archives.
#include "demo/art/art.h"

#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"
#include "demo/dataset.h"
#include "tools/kit/yj2enc.h"

#include <cstdio>

using namespace art;

namespace
{
void Fail(const char* what, int n, size_t size)
{
    fprintf(stderr, "holtra-demo-build: %s %d is too large (%zu bytes)\n", what, n, size);
    exit(1);
}

KITBYTES Packed(const KITBYTES& raw)
{
    return KIT_EncodeYJ2(raw);
}

// A small but real picture for the numbers nothing refers to: a faint star.
std::vector<ARTIMG> Filler()
{
    ARTIMG img(7, 7);
    DrawLine(img, 0, 3, 7, 3, C(kGold, 9));
    DrawLine(img, 3, 0, 3, 7, C(kGold, 9));
    img.Put(3, 3, C(kGrey, 15));
    return {img};
}

void AddPalettes(DEMODATASET& ds)
{
    for (int n = 0; n < kPalCount; n++) DEMO_SetChunk(ds, "pat.mkf", n, BuildPalette(n));
}

void AddPictures(DEMODATASET& ds)
{
    for (int n = 0; n < kFbpCount; n++) DEMO_SetChunk(ds, "fbp.mkf", n, Packed(ToFBP(DrawBackground(n))));
}

void AddSprites(DEMODATASET& ds)
{
    const KITBYTES filler = Packed(ToSpriteSet(Filler()));
    for (int n = 0; n < kMgoCount; n++) DEMO_SetChunk(ds, "mgo.mkf", n, filler);
    // Chunk 0 is never loaded as a sprite; it holds the hero so that a stray 0 shows someone.
    for (int n = 0; n <= kMgoLastEventSprite; n++)
        DEMO_SetChunk(ds, "mgo.mkf", n, Packed(ToSpriteSet(DrawWalking(n == 0 ? kMgoHero : n))));
    const KITBYTES title = ToSpriteSet(DrawTitleSprites(kMgoTitle));
    const KITBYTES titlePacked = Packed(title);
    if (title.size() > 32000 || titlePacked.size() > 32000) Fail("title sprite", kMgoTitle, title.size());
    DEMO_SetChunk(ds, "mgo.mkf", kMgoTitle, titlePacked);
    const KITBYTES cranes = ToSpriteSet(DrawTitleSprites(kMgoCranes));
    if (cranes.size() > 32000) Fail("crane sprite", kMgoCranes, cranes.size());
    DEMO_SetChunk(ds, "mgo.mkf", kMgoCranes, Packed(cranes));
    const KITBYTES overlay = DrawEndingOverlay();
    if (overlay.size() > 64000) Fail("ending overlay", kMgoEndingOverlay, overlay.size());
    DEMO_SetChunk(ds, "mgo.mkf", kMgoEndingOverlay, Packed(overlay));
    const KITBYTES figure = ToSpriteSet(DrawTitleSprites(kMgoEndingFigure));
    if (figure.size() > 6000) Fail("ending figure", kMgoEndingFigure, figure.size());
    DEMO_SetChunk(ds, "mgo.mkf", kMgoEndingFigure, Packed(figure));
    const KITBYTES effect = ToSpriteSet(DrawTitleSprites(kMgoEndingEffect));
    if (effect.size() > 64000) Fail("ending effect", kMgoEndingEffect, effect.size());
    DEMO_SetChunk(ds, "mgo.mkf", kMgoEndingEffect, Packed(effect));
}

void AddPortraitsAndItems(DEMODATASET& ds)
{
    for (int n = 0; n < kRgmCount; n++)
    {
        const KITBYTES face = ToRLE(DrawFace(n));
        if (face.size() > 16384) Fail("face", n, face.size());
        DEMO_SetChunk(ds, "rgm.mkf", n, face);
    }
    for (int n = 0; n < kBallCount; n++)
    {
        const KITBYTES item = ToRLE(DrawItem(n));
        if (item.size() > 2048) Fail("item picture", n, item.size());
        DEMO_SetChunk(ds, "ball.mkf", n, item);
    }
}

void AddBattle(DEMODATASET& ds)
{
    for (int n = 0; n < 10; n++) DEMO_SetChunk(ds, "f.mkf", n, Packed(ToSpriteSet(DrawBattler(n))));
    DEMO_SetChunk(ds, "f.mkf", 10 + kSummonCrane, Packed(ToSpriteSet(DrawSummon())));
    for (int n = 0; n < kFireCount; n++) DEMO_SetChunk(ds, "fire.mkf", n, Packed(ToSpriteSet(DrawMagic(n))));
    for (int n = 0; n < kAbcCount; n++) DEMO_SetChunk(ds, "abc.mkf", n, Packed(ToSpriteSet(DrawEnemy(n))));
    DEMO_SetChunk(ds, "data.mkf", kDataUI, ToSpriteSet(DrawUI()));
    DEMO_SetChunk(ds, "data.mkf", kDataBattleEffects, ToSpriteSet(DrawBattleEffects()));
    const KITBYTES icons = ToSpriteSet(DrawDialogIcons());
    if (icons.size() > 282) Fail("dialog icon set", kDataDialogIcons, icons.size());
    DEMO_SetChunk(ds, "data.mkf", kDataDialogIcons, icons);
}

void AddMaps(DEMODATASET& ds)
{
    const ARTMAPS maps = DrawMaps();
    for (size_t n = 0; n < maps.maps.size(); n++)
    {
        DEMO_SetChunk(ds, "map.mkf", n, maps.maps[n]);
        DEMO_SetChunk(ds, "gop.mkf", n, maps.tiles[n]);
    }
}
} // namespace

void DEMO_AddArt(DEMODATASET& ds)
{
    AddPalettes(ds);
    AddPictures(ds);
    AddSprites(ds);
    AddPortraitsAndItems(ds);
    AddBattle(ds);
    AddMaps(ds);
}

std::vector<KITBYTES> DEMO_DrawMovie(int iMovie)
{
    int frames = 0;
    switch (iMovie)
    {
        case kRngStory:
            frames = kRngStoryFrames;
            break;
        case kRngTrademark:
            frames = kRngTrademarkFrames;
            break;
        case kRngEndingA:
        case kRngEndingB:
            frames = kRngEndingFrames;
            break;
        default:
            return {};
    }
    std::vector<KITBYTES> out;
    out.reserve(frames);
    for (int i = 0; i < frames; i++) out.push_back(ToFBP(DrawMovieFrame(iMovie, i)));
    return out;
}
