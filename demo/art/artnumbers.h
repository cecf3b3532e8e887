// Numbers of every picture, sprite, map and palette of the demo art, for the tables and scripts.
// Chunk numbers are archive chunk numbers; frame counts are what the tables must agree with.
#pragma once

namespace art
{
// ---- "pat.mkf": every palette has a day and a night set (1536 bytes).
constexpr int kPalMain = 0;       // scene palette of both maps, menus, opening menu, credits
constexpr int kPalTitle = 1;      // title screen (warmer dusk light)
constexpr int kPalSpare = 2;      // copy of the main palette
constexpr int kPalTrademark = 3;  // trademark movie
constexpr int kPalEndingAnim = 4; // ending animation (sunset)
constexpr int kPalEnding = 5;     // ending pictures (faded, sepia memories)
constexpr int kPalForest = 6;     // scene palette for the forest map (greener, dimmer)
constexpr int kPalEvening = 7;    // scene palette: evening light
constexpr int kPalEndingDawn = 8; // ending movie 10 and pictures 76/77 (dawn blue)
constexpr int kPalCount = 9;

// Useful fixed colours (index = 16 x ramp + brightness).
constexpr int kColorText = 0x4F;        // default dialog / menu text
constexpr int kColorPoisonGreen = 0x65; // poison wColor values: ramp of the tint, +10 = name colour
constexpr int kColorPoisonPurple = 0x55;
constexpr int kColorPoisonRed = 0xA5;

// ---- "fbp.mkf" (78 chunks): 0-4 fixed, 5.. battle fields, 59-77 ending.
constexpr int kFbpStatus = 0;
constexpr int kFbpEquip = 1;
constexpr int kFbpOpeningMenu = 2;
constexpr int kFbpTitleUpper = 3;
constexpr int kFbpTitleLower = 4;
constexpr int kFbpFieldMeadow = 5; // battle field 5: meadow in the village outskirts
constexpr int kFbpFieldForest = 6; // battle field 6: forest clearing
constexpr int kFbpFieldCave = 7;   // battle field 7: stone ruins (boss)
constexpr int kFbpFirstEnding = 59;
constexpr int kFbpCount = 78;
// Battle field 0 (the value before any 0x004A) shows chunk 0, the status background: set a field
// with 0x004A before the first battle.

// ---- "mgo.mkf" (636 chunks). Walking sets hold 12 frames: direction x 3 + step (S, W, N, E).
constexpr int kMgoDummy = 0;
constexpr int kMgoHero = 1;     // role 0
constexpr int kMgoHeroine = 2;  // role 1
constexpr int kMgoScholar = 3;  // role 2
constexpr int kMgoFollower = 4; // follower: a small white fox spirit (0x0098)
constexpr int kMgoRole3 = 5;    // roles 3-5 (not in the first party)
constexpr int kMgoRole4 = 6;
constexpr int kMgoRole5 = 7;
constexpr int kMgoElder = 8; // NPCs: 12 frames, nSpriteFrames 3
constexpr int kMgoMerchant = 9;
constexpr int kMgoGirl = 10;
constexpr int kMgoGuard = 11;
constexpr int kMgoBoy = 12;
constexpr int kMgoSlime = 13;    // field monster walking set, 12 frames, nSpriteFrames 3
constexpr int kMgoChest = 14;    // prop, nSpriteFrames 0: frame 0 closed, 1 open
constexpr int kMgoSparkle = 15;  // prop, nSpriteFrames 0: 4-frame glitter (search spots)
constexpr int kMgoSign = 16;     // prop, 1 frame: wooden signpost
constexpr int kMgoJar = 17;      // prop, 1 frame: clay jar
constexpr int kMgoCampfire = 18; // prop, nSpriteFrames 0: 4-frame flame
constexpr int kMgoDoor = 19;     // prop, nSpriteFrames 0: frame 0 closed, 1 open; stands on a house's door cell
constexpr int kMgoStairs = 20;   // prop, 1 frame: steps down into the ruins' paving
constexpr int kMgoBat = 21;      // field monster of the cave, 12 frames, nSpriteFrames 3
constexpr int kMgoToad = 22;     // prop, nSpriteFrames 0: the fire toad on the source, 2 frames
constexpr int kMgoLastEventSprite = 22;
constexpr int kMgoTitle = 71;
constexpr int kMgoCranes = 73;
constexpr int kMgoEndingOverlay = 571;
constexpr int kMgoEndingFigure = 572;
constexpr int kMgoEndingEffect = 635;
constexpr int kMgoCount = 636;
constexpr int kWalkFrames = 3; // rgwWalkFrames of every role (0 also means 3)
constexpr int kChestFrames = 2;
constexpr int kSparkleFrames = 4;
constexpr int kCampfireFrames = 4;

// ---- "rgm.mkf": faces and status portraits (one picture each, 64 x 72).
constexpr int kRgmDummy = 0;
constexpr int kRgmHero = 1;
constexpr int kRgmHeroine = 2;
constexpr int kRgmScholar = 3;
constexpr int kRgmRole3 = 4;
constexpr int kRgmRole4 = 5;
constexpr int kRgmRole5 = 6;
constexpr int kRgmElder = 7;
constexpr int kRgmMerchant = 8;
constexpr int kRgmGirl = 9;
constexpr int kRgmGuard = 10;
constexpr int kRgmBoy = 11;
constexpr int kRgmCount = 12;

// ---- "ball.mkf": item pictures (about 34 x 30), chunk = item wBitmap.
constexpr int kBallPouch = 0;
constexpr int kBallHerb = 1;
constexpr int kBallRedPotion = 2;
constexpr int kBallBluePotion = 3;
constexpr int kBallAntidote = 4;
constexpr int kBallSword = 5;
constexpr int kBallStaff = 6;
constexpr int kBallDagger = 7;
constexpr int kBallRobe = 8;
constexpr int kBallHeadband = 9;
constexpr int kBallBoots = 10;
constexpr int kBallAmulet = 11;
constexpr int kBallTalisman = 12;
constexpr int kBallDart = 13;
constexpr int kBallKey = 14;
constexpr int kBallBun = 15;
constexpr int kBallCharm = 16;  // a healing charm for the whole party
constexpr int kBallScroll = 17; // a rolled healing scroll
constexpr int kBallCloak = 18;  // shoulder cape
constexpr int kBallCount = 19;

// ---- "f.mkf": party battle sprites (11 frames each), summons at 10 + wSummonEffect.
constexpr int kFDummy = 0;
constexpr int kFHero = 1;
constexpr int kFHeroine = 2;
constexpr int kFScholar = 3;
constexpr int kFRole3 = 4;
constexpr int kFRole4 = 5;
constexpr int kFRole5 = 6;
constexpr int kFHeroTrance = 7; // trance form (0x0031 op0)
constexpr int kFSpare8 = 8;
constexpr int kFSpare9 = 9;
constexpr int kFBattleFrames = 11;
constexpr int kSummonCrane = 0;  // wSummonEffect 0 -> chunk 10
constexpr int kSummonFrames = 7; // frame count of the set (frames 0-5 shown, 6 repeats 5)
constexpr int kFCount = 11;

// ---- "fire.mkf": magic effects; frame counts below are the set's frame count n.
constexpr int kFireSpark = 0;
constexpr int kFireFlame = 1;
constexpr int kFireIce = 2;
constexpr int kFireThunder = 3;
constexpr int kFireWind = 4;
constexpr int kFireHeal = 5;
constexpr int kFirePoison = 6;
constexpr int kFireRock = 7;
constexpr int kFireHolyLight = 8; // effect of the summon's effect magic (type 3, full screen)
constexpr int kFireCount = 9;
constexpr int kFireFrames[kFireCount] = {6, 8, 8, 6, 8, 8, 8, 6, 10};

// ---- "abc.mkf": enemy battle sprites, chunk = wEnemyID; ENEMY frame counts must match.
constexpr int kAbcDummy = 0; // same picture as the slime
constexpr int kAbcSlime = 1;
constexpr int kAbcWolf = 2;
constexpr int kAbcBat = 3;
constexpr int kAbcMushroom = 4;
constexpr int kAbcGolem = 5; // boss: stone guardian
constexpr int kAbcMonkey = 6; // a thief that grabs money and runs off
constexpr int kAbcJelly = 7;  // splits into copies while alone
constexpr int kAbcToad = 8;      // boss of the cave: the fire toad drinking the spring
constexpr int kAbcToadRage = 9;  // the toad transformed, glowing red
constexpr int kAbcEmber = 10;    // an ember spirit the toad spits out (summoned)
constexpr int kAbcCount = 11;
struct ENEMYFRAMES
{
    int nIdle, nMagic, nAttack;
};
constexpr ENEMYFRAMES kAbcFrames[kAbcCount] = {{4, 2, 3}, {4, 2, 3}, {3, 2, 3}, {4, 2, 2},
                                               {3, 3, 2}, {4, 3, 3}, {4, 1, 3}, {4, 2, 2},
                                               {4, 2, 3}, {4, 2, 3}, {4, 2, 2}};

// ---- "data.mkf" chunks drawn here: 9 UI set, 10 battle effects, 12 dialog icons.
constexpr int kDataUI = 9;
constexpr int kDataBattleEffects = 10;
constexpr int kDataDialogIcons = 12;
constexpr int kWeaponEffects =
    5; // weapon effect k = frames 3k..3k+2, k 0-4 (slash, thrust, blunt, claw, sparks)
constexpr int kCastEffects = 4; // casting effect k = frames 10k+15..10k+24, k 0-3 (red, blue, green, gold)

// ---- "map.mkf" / "gop.mkf": chunk 0 is a dummy copy of map 1.
constexpr int kMapVillage = 1;
constexpr int kMapForest = 2;
constexpr int kMapCave = 3;        // the spring cave below the ruins, its source dry
constexpr int kMapCaveFlooded = 4; // the same cave once the water is back (0x0099)
constexpr int kMapHouse = 5;       // inside the elder's house
constexpr int kMapCount = 6;

// A map cell (x 0-63, y 0-127, h 0-1): reference point at map pixel (32x + 16h, 16y + 8h).
struct ARTCELL
{
    int x, y, h;
    constexpr int PixelX() const { return 32 * x + 16 * h; }
    constexpr int PixelY() const { return 16 * y + 8 * h; }
};

// Places on the village map (all on walkable cells unless noted).
namespace village
{
constexpr ARTCELL kStart{10, 30, 0};     // party start, on the main path
constexpr ARTCELL kElderDoor{7, 21, 1};  // in front of the elder's house door (the house stands on it)
constexpr ARTCELL kElderHall{8, 21, 0};  // one step in through that door (blocked; scripted walks only)
constexpr ARTCELL kShopDoor{15, 22, 0};  // in front of the shop's door
constexpr ARTCELL kShopHall{15, 21, 1};
constexpr ARTCELL kElder{8, 24, 1};      // by the crossroads below his house
constexpr ARTCELL kMerchant{14, 22, 0};  // beside the shop's door
constexpr ARTCELL kGirl{12, 33, 1};      // by the pond, wanders
constexpr ARTCELL kBoy{8, 35, 0};        // plays on the meadow, running to and fro
constexpr ARTCELL kBoyRun{5, 34, 1};
constexpr ARTCELL kChest{4, 26, 1};      // beside the elder's house (chest object is a blocker)
constexpr ARTCELL kSign{8, 40, 0};      // signpost at the south road
constexpr ARTCELL kJar{13, 20, 1};       // jar beside the shop, search spot
constexpr ARTCELL kSparkle{17, 30, 0};   // glitter at the pond shore
constexpr ARTCELL kGuard{9, 45, 1};      // guard by the south exit
constexpr ARTCELL kExitSouth{10, 48, 0}; // touch here to go to the forest
constexpr ARTCELL kArriveFromForest{10, 45, 0};
constexpr ARTCELL kSpring{13, 34, 1};   // the spring still welling up at the pond's west shore
constexpr ARTCELL kWallWest{12, 29, 0}; // garden wall north of the pond, a row of h = 0 cells
constexpr ARTCELL kWallEast{15, 29, 0};
constexpr ARTCELL kGateWest{9, 44, 0};  // posts of the gate over the south road
constexpr ARTCELL kGateEast{11, 44, 0};
// Places the story adds.
constexpr ARTCELL kScholar{12, 31, 0}; // the travelling scholar reads by the pond until he joins
} // namespace village

// Places on the forest map.
namespace forest
{
constexpr ARTCELL kArrive{10, 10, 0};   // entering from the village
constexpr ARTCELL kExitNorth{10, 7, 0}; // touch here to return to the village
constexpr ARTCELL kSlime1{8, 22, 1};    // wandering field monsters
constexpr ARTCELL kSlime2{10, 29, 1};
constexpr ARTCELL kChest{15, 36, 1};    // chest in the clearing
constexpr ARTCELL kCampfire{9, 38, 0};  // campfire in the clearing (blocker)
constexpr ARTCELL kBossSpot{10, 44, 0}; // stone guardian's ruins, a touch trigger in front of them
constexpr ARTCELL kSparkle{5, 28, 1};
// Field monsters of the battle demos, on open ground the trees already leave free.
constexpr ARTCELL kMonkey{12, 19, 0};
constexpr ARTCELL kJelly{6, 26, 0};
constexpr ARTCELL kPack{14, 33, 0};
constexpr ARTCELL kSwarm{13, 40, 1};
// Places the story adds.
constexpr ARTCELL kSachet{14, 37, 0}; // a search spot on the pool's shore: the girl's lost sachet
constexpr ARTCELL kStairs{10, 46, 0};  // where the guardian sat: the steps down to the spring cave
} // namespace forest

// Places on the cave map (both variants).
namespace cave
{
constexpr ARTCELL kArrive{10, 12, 0};    // at the foot of the stairs from the ruins
constexpr ARTCELL kExitNorth{10, 9, 0};  // touch here to climb back to the forest
constexpr ARTCELL kKeeper{13, 19, 0};    // the old keeper of the shrine, in the upper hall
constexpr ARTCELL kChest1{6, 19, 1};     // chest in the upper hall's west corner
constexpr ARTCELL kSparkle{15, 22, 1};   // a search spot by the hall's east wall
constexpr ARTCELL kWisp{8, 22, 0};       // a will-o'-the-wisp drifting about the upper hall
constexpr ARTCELL kBridgeNorth{9, 26, 0}; // the stone bridge over the chasm runs east from here
constexpr ARTCELL kBridgeSouth{14, 31, 1}; // ... to here (one cell wide, walked with "east")
constexpr ARTCELL kMist{14, 34, 0};      // a touch spot in the lower hall: the sleeping mist
constexpr ARTCELL kBat1{8, 38, 1};       // chasing monsters of the lower hall
constexpr ARTCELL kBat2{15, 37, 0};
constexpr ARTCELL kChest2{14, 41, 1};    // chest beside the dry stream
constexpr ARTCELL kBossSpot{10, 45, 0};  // touch in front of the source: the fire toad
constexpr ARTCELL kSource{10, 49, 0};    // the toad squats here on the dry source (water when flooded)
} // namespace cave

// Places inside the elder's house.
namespace house
{
constexpr ARTCELL kArrive{10, 22, 0}; // inside the door
constexpr ARTCELL kExit{10, 24, 0};   // touch here to step out
constexpr ARTCELL kGirl{12, 18, 0};   // the elder's granddaughter by the hearth
constexpr ARTCELL kChest{7, 17, 1};   // a chest against the west wall
} // namespace house

// ---- "rng.mkf" movies drawn here (DEMO_DrawMovie): frame counts.
constexpr int kRngStory = 1;     // 160 frames: the sun rises over the mountains
constexpr int kRngTrademark = 6; // 60 frames
constexpr int kRngEndingA = 10;  // 40 frames
constexpr int kRngEndingB = 11;  // 40 frames
constexpr int kRngStoryFrames = 160;
constexpr int kRngTrademarkFrames = 60;
constexpr int kRngEndingFrames = 40;
} // namespace art
