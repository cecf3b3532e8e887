// The demo art: every palette, picture, sprite set, tile set and map, put into the archives.
#include "demo/art/art.h"

#include "demo/art/artnumbers.h"
#include "demo/art/artparts.h"
#include "demo/dataset.h"
#include "tools/kit/yj2enc.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

using namespace art;

namespace
{
// Draws the demo's pictures and stores them as archive chunks in a data set. DEMO_AddArt has
// AddJobs list one closure per chunk, and RunJobs executes them on up to four threads while one
// more thread draws the maps. Chunks are written only after the drawing threads are joined, so the
// data set is touched by the calling thread alone. A result over its size cap ends the whole
// program through Fail. DEMO_DrawMovie stands apart: it returns a movie's frames uncompressed and
// stores nothing.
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

// Drawing and compressing are independent per chunk, so they run on a few threads; every
// result lands in its own slot, which keeps the archives identical from run to run.
struct ARTJOB
{
    const char* archive;
    int n;
    std::function<KITBYTES()> make;
};

void RunJobs(DEMODATASET& ds, const std::vector<ARTJOB>& jobs)
{
    std::vector<KITBYTES> results(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&]
    {
        // The atomic increment hands each index to exactly one worker, so the results need no
        // lock. A worker stops at its first index past the end, which leaves the counter at the
        // job count plus the number of workers.
        for (size_t i; (i = next++) < jobs.size();) results[i] = jobs[i].make();
    };
    // hardware_concurrency may report 0 when the count is unknown; the clamp turns that into 1,
    // and then no thread is started and the calling thread does the whole list itself.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; t++) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < jobs.size(); i++)
        DEMO_SetChunk(ds, jobs[i].archive, jobs[i].n, std::move(results[i]));
}

// Passes the bytes through when they fit, so it can wrap a raw set or its compressed form. The cap
// is inclusive: 32000 bytes pass a cap of 32000, 32001 end the program.
KITBYTES Checked(KITBYTES b, size_t cap, const char* what, int n)
{
    if (b.size() > cap) Fail(what, n, b.size());
    return b;
}

// The closures run after these loops have ended, so they capture the number by value; a reference
// to n would dangle by then.
void AddJobs(std::vector<ARTJOB>& jobs)
{
    for (int n = 0; n < kPalCount; n++) jobs.push_back({"pat.mkf", n, [n] { return BuildPalette(n); }});
    for (int n = 0; n < kFbpCount; n++)
        jobs.push_back({"fbp.mkf", n, [n] { return Packed(ToFBP(DrawBackground(n))); }});

    // Every fixed number of "mgo.mkf" holds a picture; the unused ones a small filler.
    const KITBYTES filler = Packed(ToSpriteSet(Filler()));
    // Numbers 23 to 635 without the five drawn below leave 608 filler jobs, all handing out copies
    // of one set compressed beforehand. A new fixed picture in this range must join the condition,
    // or its number gets two jobs.
    for (int n = kMgoLastEventSprite + 1; n < kMgoCount; n++)
        if (n != kMgoTitle && n != kMgoCranes && n != kMgoEndingOverlay && n != kMgoEndingFigure &&
            n != kMgoEndingEffect)
            jobs.push_back({"mgo.mkf", n, [filler] { return filler; }});
    // Chunk 0 is never loaded as a sprite; it holds the hero so that a stray 0 shows someone.
    for (int n = 0; n <= kMgoLastEventSprite; n++)
        jobs.push_back(
            {"mgo.mkf", n, [n] { return Packed(ToSpriteSet(DrawWalking(n == 0 ? kMgoHero : n))); }});
    // The title set is checked raw and again after packing; the other fixed sets below are checked
    // only before packing.
    jobs.push_back({"mgo.mkf", kMgoTitle,
                    []
                    {
                        const KITBYTES set = Checked(ToSpriteSet(DrawTitleSprites(kMgoTitle)), 32000,
                                                     "title sprite", kMgoTitle);
                        return Checked(Packed(set), 32000, "compressed title sprite", kMgoTitle);
                    }});
    jobs.push_back({"mgo.mkf", kMgoCranes, [] {
                        return Packed(
                            Checked(ToSpriteSet(DrawTitleSprites(kMgoCranes)), 32000, "cranes", kMgoCranes));
                    }});
    jobs.push_back(
        {"mgo.mkf", kMgoEndingOverlay,
         [] { return Packed(Checked(DrawEndingOverlay(), 64000, "ending overlay", kMgoEndingOverlay)); }});
    jobs.push_back({"mgo.mkf", kMgoEndingFigure,
                    []
                    {
                        return Packed(Checked(ToSpriteSet(DrawTitleSprites(kMgoEndingFigure)), 6000,
                                              "ending figure", kMgoEndingFigure));
                    }});
    jobs.push_back({"mgo.mkf", kMgoEndingEffect,
                    []
                    {
                        return Packed(Checked(ToSpriteSet(DrawTitleSprites(kMgoEndingEffect)), 64000,
                                              "ending effect", kMgoEndingEffect));
                    }});

    // Faces and item pictures are single RLE pictures stored without YJ_2, so here the cap applies
    // to the stored size itself.
    for (int n = 0; n < kRgmCount; n++)
        jobs.push_back({"rgm.mkf", n, [n] { return Checked(ToRLE(DrawFace(n)), 16384, "face", n); }});
    for (int n = 0; n < kBallCount; n++)
        jobs.push_back({"ball.mkf", n, [n] { return Checked(ToRLE(DrawItem(n)), 2048, "item picture", n); }});

    for (int n = 0; n < 10; n++)
        jobs.push_back({"f.mkf", n, [n] { return Packed(ToSpriteSet(DrawBattler(n))); }});
    jobs.push_back({"f.mkf", 10 + kSummonCrane, [] { return Packed(ToSpriteSet(DrawSummon())); }});
    for (int n = 0; n < kFireCount; n++)
        jobs.push_back({"fire.mkf", n, [n] { return Packed(ToSpriteSet(DrawMagic(n))); }});
    for (int n = 0; n < kAbcCount; n++)
        jobs.push_back({"abc.mkf", n, [n] { return Packed(ToSpriteSet(DrawEnemy(n))); }});
    jobs.push_back({"data.mkf", kDataUI, [] { return ToSpriteSet(DrawUI()); }});
    jobs.push_back({"data.mkf", kDataBattleEffects, [] { return ToSpriteSet(DrawBattleEffects()); }});
    jobs.push_back(
        {"data.mkf", kDataDialogIcons,
         [] { return Checked(ToSpriteSet(DrawDialogIcons()), 282, "dialog icon set", kDataDialogIcons); }});
}

} // namespace

void DEMO_AddArt(DEMODATASET& ds)
{
    std::vector<ARTJOB> jobs;
    AddJobs(jobs);
    ARTMAPS maps;
    // The thread fills maps through a reference, so nothing may read maps before the join.
    std::thread mapper([&maps] { maps = DrawMaps(); });
    RunJobs(ds, jobs);
    mapper.join();
    // The tile sets are indexed by map number, so there must be at least as many of them as maps.
    // Both go in as DrawMaps delivers them, with no packing here.
    for (size_t n = 0; n < maps.maps.size(); n++)
    {
        DEMO_SetChunk(ds, "map.mkf", n, maps.maps[n]);
        DEMO_SetChunk(ds, "gop.mkf", n, maps.tiles[n]);
    }
}

// Numbers without a movie leave through the default case with an empty vector, before anything is
// drawn.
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
