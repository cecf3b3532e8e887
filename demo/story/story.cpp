// The demo's game content: tables, scripts, words, messages and movies from the sources in
// demo/story, written into "sss.mkf", "data.mkf", "rng.mkf", "word.dat" and "m.msg".
#include "demo/dataset.h"
#include "demo/story/story.h"
#include "tools/kit/script.h"

#include "demo/art/art.h"
#include "demo/art/artnumbers.h"
#include "demo/audio/audionumbers.h"
#include "tools/kit/rng.h"
#include "tools/kit/json.h"
#include "tools/kit/tables.h"
#include "tools/kit/text.h"

#include <filesystem>
#include <map>

namespace
{
namespace au = demoaudio;

// Numbers of the art and audio the story refers to by name.
const std::map<std::string, int> g_ArtSymbols = {
    {"pal.main", art::kPalMain},
    {"pal.forest", art::kPalForest},
    {"pal.evening", art::kPalEvening},
    {"color.text", art::kColorText},
    {"color.poisonGreen", art::kColorPoisonGreen},
    {"color.poisonPurple", art::kColorPoisonPurple},
    {"color.poisonRed", art::kColorPoisonRed},
    {"fbp.fieldMeadow", art::kFbpFieldMeadow},
    {"fbp.fieldForest", art::kFbpFieldForest},
    {"fbp.fieldCave", art::kFbpFieldCave},
    {"mgo.hero", art::kMgoHero},
    {"mgo.heroine", art::kMgoHeroine},
    {"mgo.scholar", art::kMgoScholar},
    {"mgo.follower", art::kMgoFollower},
    {"mgo.role3", art::kMgoRole3},
    {"mgo.role4", art::kMgoRole4},
    {"mgo.role5", art::kMgoRole5},
    {"mgo.elder", art::kMgoElder},
    {"mgo.merchant", art::kMgoMerchant},
    {"mgo.girl", art::kMgoGirl},
    {"mgo.guard", art::kMgoGuard},
    {"mgo.boy", art::kMgoBoy},
    {"mgo.slime", art::kMgoSlime},
    {"mgo.chest", art::kMgoChest},
    {"mgo.sparkle", art::kMgoSparkle},
    {"mgo.sign", art::kMgoSign},
    {"mgo.jar", art::kMgoJar},
    {"mgo.campfire", art::kMgoCampfire},
    {"mgo.door", art::kMgoDoor},
    {"mgo.stairs", art::kMgoStairs},
    {"mgo.bat", art::kMgoBat},
    {"mgo.toad", art::kMgoToad},
    {"rgm.hero", art::kRgmHero},
    {"rgm.heroine", art::kRgmHeroine},
    {"rgm.scholar", art::kRgmScholar},
    {"rgm.role3", art::kRgmRole3},
    {"rgm.role4", art::kRgmRole4},
    {"rgm.role5", art::kRgmRole5},
    {"rgm.elder", art::kRgmElder},
    {"rgm.merchant", art::kRgmMerchant},
    {"rgm.girl", art::kRgmGirl},
    {"rgm.guard", art::kRgmGuard},
    {"rgm.boy", art::kRgmBoy},
    {"ball.pouch", art::kBallPouch},
    {"ball.herb", art::kBallHerb},
    {"ball.redPotion", art::kBallRedPotion},
    {"ball.bluePotion", art::kBallBluePotion},
    {"ball.antidote", art::kBallAntidote},
    {"ball.sword", art::kBallSword},
    {"ball.staff", art::kBallStaff},
    {"ball.dagger", art::kBallDagger},
    {"ball.robe", art::kBallRobe},
    {"ball.headband", art::kBallHeadband},
    {"ball.boots", art::kBallBoots},
    {"ball.amulet", art::kBallAmulet},
    {"ball.talisman", art::kBallTalisman},
    {"ball.dart", art::kBallDart},
    {"ball.key", art::kBallKey},
    {"ball.bun", art::kBallBun},
    {"ball.charm", art::kBallCharm},
    {"ball.scroll", art::kBallScroll},
    {"ball.cloak", art::kBallCloak},
    {"f.hero", art::kFHero},
    {"f.heroine", art::kFHeroine},
    {"f.scholar", art::kFScholar},
    {"f.role3", art::kFRole3},
    {"f.role4", art::kFRole4},
    {"f.role5", art::kFRole5},
    {"f.heroTrance", art::kFHeroTrance},
    {"summon.crane", art::kSummonCrane},
    {"fire.spark", art::kFireSpark},
    {"fire.flame", art::kFireFlame},
    {"fire.ice", art::kFireIce},
    {"fire.thunder", art::kFireThunder},
    {"fire.wind", art::kFireWind},
    {"fire.heal", art::kFireHeal},
    {"fire.poison", art::kFirePoison},
    {"fire.rock", art::kFireRock},
    {"fire.holy", art::kFireHolyLight},
    {"abc.slime", art::kAbcSlime},
    {"abc.wolf", art::kAbcWolf},
    {"abc.bat", art::kAbcBat},
    {"abc.mushroom", art::kAbcMushroom},
    {"abc.golem", art::kAbcGolem},
    {"abc.monkey", art::kAbcMonkey},
    {"abc.jelly", art::kAbcJelly},
    {"abc.toad", art::kAbcToad},
    {"abc.toadRage", art::kAbcToadRage},
    {"abc.ember", art::kAbcEmber},
    {"map.village", art::kMapVillage},
    {"map.forest", art::kMapForest},
    {"map.cave", art::kMapCave},
    {"map.caveFlooded", art::kMapCaveFlooded},
    {"map.house", art::kMapHouse},
    {"song.village", au::kSongVillage},
    {"song.wilds", au::kSongWilds},
    {"song.battle", au::kSongBattle},
    {"song.bossBattle", au::kSongBossBattle},
    {"song.sorrow", au::kSongSorrow},
    {"song.shrine", au::kSongShrine},
    {"song.jingle", au::kSongJingle},
    {"song.ruins", au::kSongRuins},
    {"song.danger", au::kSongDanger},
    {"song.night", au::kSongNight},
    {"song.market", au::kSongMarket},
    {"song.finalBattle", au::kSongFinalBattle},
    {"song.mischief", au::kSongMischief},
    {"song.resolve", au::kSongResolve},
    {"song.lullaby", au::kSongLullaby},
    {"song.chase", au::kSongChase},
    {"song.rite", au::kSongRite},
    {"sound.swing", au::kSoundSwing},
    {"sound.hit", au::kSoundHit},
    {"sound.critical", au::kSoundCritical},
    {"sound.playerDeath", au::kSoundPlayerDeath},
    {"sound.playerDying", au::kSoundPlayerDying},
    {"sound.cover", au::kSoundCover},
    {"sound.cast", au::kSoundCast},
    {"sound.enemyAttack", au::kSoundEnemyAttack},
    {"sound.enemyAction", au::kSoundEnemyAction},
    {"sound.enemyMagic", au::kSoundEnemyMagic},
    {"sound.enemyDeath", au::kSoundEnemyDeath},
    {"sound.enemyCall", au::kSoundEnemyCall},
    {"sound.fire", au::kSoundFire},
    {"sound.ice", au::kSoundIce},
    {"sound.thunder", au::kSoundThunder},
    {"sound.wind", au::kSoundWind},
    {"sound.earth", au::kSoundEarth},
    {"sound.heal", au::kSoundHeal},
    {"sound.poison", au::kSoundPoison},
    {"sound.summon", au::kSoundSummon},
    {"sound.trance", au::kSoundTrance},
    {"sound.door", au::kSoundDoor},
    {"sound.chest", au::kSoundChest},
    {"sound.coin", au::kSoundCoin},
    {"sound.itemGet", au::kSoundItemGet},
    {"sound.splash", au::kSoundSplash},
    {"sound.chime", au::kSoundChime},
    {"sound.buff", au::kSoundBuff},
    {"sound.coopCharge", au::kSoundCoopCharge},
    {"sound.clash", au::kSoundClash},
    {"sound.bite", au::kSoundBite},
    {"sound.sting", au::kSoundSting},
    {"sound.roar", au::kSoundRoar},
    {"sound.squelch", au::kSoundSquelch},
    {"sound.collapse", au::kSoundCollapse},
    {"sound.throw", au::kSoundThrow},
    {"sound.guard", au::kSoundGuard},
    {"sound.snatch", au::kSoundSnatch},
    {"sound.drain", au::kSoundDrain},
    {"sound.daze", au::kSoundDaze},
    {"sound.holy", au::kSoundHoly},
    {"sound.shadow", au::kSoundShadow},
    {"sound.quake", au::kSoundQuake},
    {"sound.blast", au::kSoundBlast},
    {"sound.revive", au::kSoundRevive},
    {"sound.steps", au::kSoundSteps},
    {"sound.bird", au::kSoundBird},
    {"sound.stream", au::kSoundStream},
    {"sound.gong", au::kSoundGong},
    {"sound.crackle", au::kSoundCrackle},
    {"sound.shatter", au::kSoundShatter},
    {"sound.wings", au::kSoundWings},
    {"sound.knock", au::kSoundKnock},
    {"sound.alarm", au::kSoundAlarm},
    {"sound.wail", au::kSoundWail},
    {"sound.warp", au::kSoundWarp},
    {"sound.foxYip", au::kSoundFoxYip},
};

const std::map<std::string, art::ARTCELL> g_Places = {
    {"village.start", art::village::kStart},
    {"village.elder", art::village::kElder},
    {"village.merchant", art::village::kMerchant},
    {"village.girl", art::village::kGirl},
    {"village.boy", art::village::kBoy},
    {"village.chest", art::village::kChest},
    {"village.sign", art::village::kSign},
    {"village.jar", art::village::kJar},
    {"village.sparkle", art::village::kSparkle},
    {"village.guard", art::village::kGuard},
    {"village.exitSouth", art::village::kExitSouth},
    {"village.arriveFromForest", art::village::kArriveFromForest},
    {"village.elderDoor", art::village::kElderDoor},
    {"village.elderHall", art::village::kElderHall},
    {"village.shopDoor", art::village::kShopDoor},
    {"village.shopHall", art::village::kShopHall},
    {"village.boyRun", art::village::kBoyRun},
    {"village.spring", art::village::kSpring},
    {"village.scholar", art::village::kScholar},
    {"forest.arrive", art::forest::kArrive},
    {"forest.exitNorth", art::forest::kExitNorth},
    {"forest.slime1", art::forest::kSlime1},
    {"forest.slime2", art::forest::kSlime2},
    {"forest.chest", art::forest::kChest},
    {"forest.campfire", art::forest::kCampfire},
    {"forest.bossSpot", art::forest::kBossSpot},
    {"forest.sparkle", art::forest::kSparkle},
    {"forest.monkey", art::forest::kMonkey},
    {"forest.jelly", art::forest::kJelly},
    {"forest.pack", art::forest::kPack},
    {"forest.swarm", art::forest::kSwarm},
    {"forest.sachet", art::forest::kSachet},
    {"forest.stairs", art::forest::kStairs},
    {"cave.arrive", art::cave::kArrive},
    {"cave.exitNorth", art::cave::kExitNorth},
    {"cave.keeper", art::cave::kKeeper},
    {"cave.chest1", art::cave::kChest1},
    {"cave.sparkle", art::cave::kSparkle},
    {"cave.wisp", art::cave::kWisp},
    {"cave.bridgeNorth", art::cave::kBridgeNorth},
    {"cave.bridgeSouth", art::cave::kBridgeSouth},
    {"cave.mist", art::cave::kMist},
    {"cave.bat1", art::cave::kBat1},
    {"cave.bat2", art::cave::kBat2},
    {"cave.chest2", art::cave::kChest2},
    {"cave.bossSpot", art::cave::kBossSpot},
    {"cave.source", art::cave::kSource},
    {"house.arrive", art::house::kArrive},
    {"house.exit", art::house::kExit},
    {"house.girl", art::house::kGirl},
    {"house.chest", art::house::kChest},
};

// Words 0-60 belong to the engine's fixed texts; names start above them.
constexpr int kFirstNameWord = 61;

// The state shared by the steps of one STORY_Build run. Pass 1 fills symbols and roleIndex, the
// script assembly fills script, and pass 2 turns source values into numbers through both while it
// fills the tables and the words.
struct STORYBUILD
{
    std::string strDir;
    std::string strFile; // the source being read, for messages
    // One flat name space for art, audio, roles, objects, scenes, event objects, stores and teams,
    // so a clash between two different sources is caught as well. Script labels stay apart, in
    // script.labels.
    std::map<std::string, int> symbols;
    std::map<std::string, int> roleIndex; // role id -> 0-5
    // Pass 2 enters the object names from word 61 up; STORY_BuildText later puts the fixed words
    // below them.
    std::vector<std::string> words;       // UTF-8, index = word number
    KITSCRIPT script;
    KITTABLES t;
};

// Ends the whole program with status 1. Since it never returns, callers use an iterator or a value
// right after a failed-check line without an else. The message names strFile, so a step that works
// on another source has to set strFile first.
[[noreturn]] void STORY_Fail(const STORYBUILD& b, const std::string& problem)
{
    fprintf(stderr, "holtra-demo-build: %s: %s\n", b.strFile.c_str(), problem.c_str());
    exit(1);
}

// strFile is set before the read, so a failed read and later problems in the text both name this
// source. The next call replaces it, so code that goes back to an earlier source must set strFile
// again, as the pass 2 functions do.
std::string STORY_ReadSource(STORYBUILD& b, const std::string& name)
{
    b.strFile = (std::filesystem::path(b.strDir) / "story" / name).string();
    KITBYTES bytes;
    std::string error;
    if (!KIT_ReadFile(b.strFile, &bytes, &error)) STORY_Fail(b, error);
    return std::string(bytes.begin(), bytes.end());
}

// Parse errors are caught here because STORY_Build reads its four JSON sources before its own try
// block begins, and because strFile still names the source just read.
KITJSON STORY_ReadJson(STORYBUILD& b, const std::string& name)
{
    const std::string text = STORY_ReadSource(b, name);
    try
    {
        return KITJSON::parse(text);
    }
    catch (const std::exception& e)
    {
        STORY_Fail(b, e.what());
    }
}

// emplace leaves an existing entry alone and reports that in second, so a duplicate stops the
// build instead of silently changing what earlier uses of the name mean.
void STORY_Define(STORYBUILD& b, const std::string& name, int value)
{
    if (!b.symbols.emplace(name, value).second) STORY_Fail(b, "symbol " + name + " is defined twice");
}

// A leading '@' selects the script labels, whose keys include the '@'. They exist only once
// KIT_AssembleScripts has run, so values that may hold a label can be resolved in pass 2 but not
// in pass 1. The test for an empty name comes first so that name[0] is read only when there is a
// character.
int STORY_Lookup(const STORYBUILD& b, const std::string& name)
{
    if (!name.empty() && name[0] == '@')
    {
        const auto it = b.script.labels.find(name);
        if (it == b.script.labels.end()) STORY_Fail(b, "unknown script label " + name);
        return it->second;
    }
    const auto it = b.symbols.find(name);
    if (it == b.symbols.end()) STORY_Fail(b, "unknown symbol " + name);
    return it->second;
}

// A source value with every symbol replaced by its number.
KITJSON STORY_Resolve(const STORYBUILD& b, const KITJSON& v)
{
    // A JSON string is looked up as a name and never parsed as a number: 12 in quotes is the
    // symbol "12", which fails unless something defines it.
    if (v.is_string()) return STORY_Lookup(b, v.get<std::string>());
    if (v.is_array())
    {
        // Arrays keep their shape, nested ones too, so [["role.a", 3], [4, 5]] comes back as the
        // same pairs with the symbol replaced.
        KITJSON out = KITJSON::array();
        for (const KITJSON& e : v) out.push_back(STORY_Resolve(b, e));
        return out;
    }
    // Fractions, booleans, null and objects end here, since the tables are filled from whole
    // numbers.
    if (!v.is_number_integer()) STORY_Fail(b, "expected a number or a symbol, found " + v.dump());
    return v;
}

// The range covers both readings of a 16-bit word. Callers cast the result to WORD, so -1 is
// stored as 0xFFFF and -10 as 0xFFF6, while 65536 is refused here instead of wrapping round to 0.
int STORY_Number(const STORYBUILD& b, const KITJSON& v)
{
    const KITJSON r = STORY_Resolve(b, v);
    // An array of valid entries passes STORY_Resolve, so a list given where one number belongs is
    // caught only by this check. The message shows the source's own spelling, not the resolved
    // value.
    if (!r.is_number_integer()) STORY_Fail(b, "expected one number, found " + v.dump());
    const long long n = r.get<long long>();
    if (n < -32768 || n > 0xFFFF) STORY_Fail(b, v.dump() + " does not fit 16 bits");
    return static_cast<int>(n);
}

// A record from the source's named fields over an all-zero record; keys starting with '_' and
// the keys in `skip` belong to the source itself.
template <typename T>
T STORY_Record(const STORYBUILD& b, GAMETABLE iTable, const KITJSON& src,
               const std::vector<std::string>& skip, const T& base = T{})
{
    // The JSON form of base serves two ends: fields the source leaves out keep the value from
    // base, and its keys are the list against which the source's field names are checked.
    KITJSON j = KIT_RecordToJson(iTable, reinterpret_cast<LPCBYTE>(&base));
    for (const auto& [key, value] : src.items())
    {
        if (key[0] == '_' || std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        // Assigning j[key] for an unknown key would simply add it, so a misspelt field name has to
        // be stopped before the assignment.
        if (!j.contains(key))
            STORY_Fail(b, "'" + key + "' is not a field of " + g_rgGameTables[iTable].lpszName);
        j[key] = STORY_Resolve(b, value);
    }
    T record{};
    std::string error;
    // The converter has the last word on whether a resolved value fits its field; STORY_Resolve
    // itself checks no range.
    if (!KIT_RecordFromJson(iTable, j, reinterpret_cast<LPBYTE>(&record), &error)) STORY_Fail(b, error);
    return record;
}

// Object numbers double as word numbers, so this one check also finds two objects with the same
// number across roles, items, magics, poisons and enemies: a role with object 70 and an item with
// num 70 collide here.
void STORY_SetName(STORYBUILD& b, int number, const std::string& name)
{
    // STORY_Object relies on this range check: it indexes rgObject with the same number right
    // after the call. Numbers below 61 are refused because STORY_BuildText writes the fixed words
    // there.
    if (number < kFirstNameWord || number >= MAX_OBJECTS)
        STORY_Fail(b, name + ": object number out of range");
    // The list grows to the highest number used, and numbers skipped on the way stay empty words.
    if (b.words.size() <= static_cast<size_t>(number)) b.words.resize(number + 1);
    if (!b.words[number].empty()) STORY_Fail(b, "word " + std::to_string(number) + " is named twice");
    b.words[number] = name;
}

// ---- Pass 1: symbols of every source --------------------------------------------------------

void STORY_CollectSymbols(STORYBUILD& b, const KITJSON& roles, const KITJSON& objects, const KITJSON& world,
                          const KITJSON& tables)
{
    // Pass 1 only gives out numbers and reads no other fields, so sources may refer to each other
    // in any direction. The numbers that are counted rather than written in the source have to
    // match the order in which pass 2 appends the records.
    for (const auto& [name, value] : g_ArtSymbols) STORY_Define(b, name, value);
    size_t r = 0;
    for (const KITJSON& role : roles.at("roles"))
    {
        // Checked before r is used, because pass 2 takes r as the role's position in the
        // PLAYERROLES arrays.
        if (r >= MAX_PLAYER_ROLES) STORY_Fail(b, "more than six roles");
        const std::string id = role.at("id");
        b.roleIndex[id] = static_cast<int>(r);
        // A role gets two symbols with different bases: "role." gives its object number, which is
        // also its name word, and "party." its position counted from 1. The first role listed is
        // therefore party number 1, while roleIndex holds 0 for it.
        STORY_Define(b, "role." + id, role.at("object").get<int>());
        STORY_Define(b, "party." + id, static_cast<int>(r + 1));
        r++;
    }
    // For these four groups the id stands for the object number written in the source, so the
    // order of the lists does not affect it.
    for (const char* group : {"items", "magics", "poisons", "enemies"})
        for (const KITJSON& o : objects.at(group)) STORY_Define(b, o.at("id"), o.at("num").get<int>());
    // A second number for each magic: its index in rgMagic, counted from 0 in source order.
    // substr(6) drops the length of "magic.", so the id "magic.fire" yields "magicnum.fire".
    // STORY_BuildObjects must append one MAGIC record per entry in this same order, or scripts and
    // enemies would name the wrong spell.
    int magic = 0;
    for (const KITJSON& o : objects.at("magics"))
        STORY_Define(b, "magicnum." + o.at("id").get<std::string>().substr(6), magic++);
    // Scenes and event objects count from 1, although their records sit at index 0 and up in the
    // tables. Event objects are numbered straight through all scenes: if the first scene has three
    // objects, the first object of the second scene is number 4. Adding an object in the middle
    // shifts the later numbers, which is why sources use the ids.
    int ev = 1, scene = 1;
    for (const KITJSON& s : world.at("scenes"))
    {
        STORY_Define(b, s.at("id"), scene++);
        for (const KITJSON& o : s.at("objects")) STORY_Define(b, o.at("id"), ev++);
    }
    // Stores and teams count from 0, equal to their index in rgStore and rgEnemyTeam, which
    // STORY_BuildTables fills in the same order.
    int n = 0;
    for (const KITJSON& s : tables.at("stores")) STORY_Define(b, s.at("id"), n++);
    n = 0;
    for (const KITJSON& s : tables.at("teams")) STORY_Define(b, s.at("id"), n++);
}

// ---- Pass 2: the tables -----------------------------------------------------------------------

void STORY_BuildRoles(STORYBUILD& b, const KITJSON& src)
{
    b.strFile = (std::filesystem::path(b.strDir) / "story" / "roles.json").string();
    KITJSON j = KIT_RecordToJson(kTablePlayerRoles, reinterpret_cast<LPCBYTE>(&b.t.PlayerRoles));
    size_t r = 0;
    for (const KITJSON& role : src.at("roles"))
    {
        // The role's own keys replace those from "common" whole: a list given by the role is not
        // merged with the common list entry by entry.
        KITJSON fields = src.value("common", KITJSON::object());
        for (const auto& [key, value] : role.items()) fields[key] = value;
        for (const auto& [key, value] : fields.items())
        {
            if (key == "id" || key == "name" || key == "object" || key[0] == '_') continue;
            // The scripts of the role's player object: what its cover does when it falls or
            // is nearly beaten in battle.
            OBJECT_PLAYER& player = b.t.rgObject[role.at("object").get<int>()].player;
            // These two belong to the role's object and not to PLAYERROLES, so they must be taken
            // out before the field check below, which would reject them.
            if (key == "wScriptOnFriendDeath" || key == "wScriptOnDying")
            {
                (key == "wScriptOnDying" ? player.wScriptOnDying : player.wScriptOnFriendDeath) =
                    STORY_Number(b, value);
                continue;
            }
            if (!j.contains(key)) STORY_Fail(b, "'" + key + "' is not a field of PLAYERROLES");
            KITJSON& field = j[key];
            // The shape of the first element tells the two kinds of field apart: one number per
            // role, or one row per index with a number for each role in it.
            if (field.at(0).is_array())
            {
                // [index][role] arrays: the source lists the indices of this role.
                const KITJSON v = STORY_Resolve(b, value);
                // The limit is the number of rows. A shorter list is allowed and leaves the later
                // rows of this role unchanged. For role 2 the list [7, 9] sets field[0][2] = 7 and
                // field[1][2] = 9.
                if (!v.is_array() || v.size() > field.size()) STORY_Fail(b, key + ": too many entries");
                for (size_t k = 0; k < v.size(); k++) field[k][r] = v[k];
            }
            else
                field[r] = STORY_Number(b, value);
        }
        // The name word is also the role's player object.
        j["rgwName"][r] = role.at("object").get<int>();
        // Also claims the number for this role, so that STORY_BuildObjects cannot give it to an
        // item, magic, poison or enemy afterwards.
        STORY_SetName(b, role.at("object"), role.at("name"));
        r++;
    }
    std::string error;
    if (!KIT_RecordFromJson(kTablePlayerRoles, j, reinterpret_cast<LPBYTE>(&b.t.PlayerRoles), &error))
        STORY_Fail(b, error);
    // Checked on the finished record, so the value may come from "common" as well as from the role
    // itself.
    if (b.t.PlayerRoles.rgwDexterity[0] == 0) STORY_Fail(b, "role 0 needs a non-zero dexterity");
}

// Word positions of the object views, from the engine's own view records.
const std::map<std::string, size_t> g_ItemWords = {
    {"wBitmap", offsetof(OBJECT_ITEM, wBitmap) / 2},
    {"wPrice", offsetof(OBJECT_ITEM, wPrice) / 2},
    {"wScriptOnUse", offsetof(OBJECT_ITEM, wScriptOnUse) / 2},
    {"wScriptOnEquip", offsetof(OBJECT_ITEM, wScriptOnEquip) / 2},
    {"wScriptOnThrow", offsetof(OBJECT_ITEM, wScriptOnThrow) / 2},
    {"wScriptDesc", offsetof(OBJECT_ITEM, wScriptDesc) / 2},
    {"wFlags", offsetof(OBJECT_ITEM, wFlags) / 2},
};
// wMagicNumber has no entry: STORY_BuildObjects assigns it from the record's position, and a
// source that gives it fails with an unknown field. The same goes for wReserved3.
const std::map<std::string, size_t> g_MagicWords = {
    {"wScriptOnSuccess", offsetof(OBJECT_MAGIC, wScriptOnSuccess) / 2},
    {"wScriptOnUse", offsetof(OBJECT_MAGIC, wScriptOnUse) / 2},
    {"wScriptDesc", offsetof(OBJECT_MAGIC, wScriptDesc) / 2},
    {"wFlags", offsetof(OBJECT_MAGIC, wFlags) / 2},
};
const std::map<std::string, size_t> g_PoisonWords = {
    {"wPoisonLevel", offsetof(OBJECT_POISON, wPoisonLevel) / 2},
    {"wColor", offsetof(OBJECT_POISON, wColor) / 2},
    {"wPlayerScript", offsetof(OBJECT_POISON, wPlayerScript) / 2},
    {"wEnemyScript", offsetof(OBJECT_POISON, wEnemyScript) / 2},
};
// wEnemyID selects both the battle sprite and the ENEMY record, so sources give it as a sprite
// symbol such as "abc.wolf".
const std::map<std::string, size_t> g_EnemyWords = {
    {"wEnemyID", offsetof(OBJECT_ENEMY, wEnemyID) / 2},
    {"wResistanceToSorcery", offsetof(OBJECT_ENEMY, wResistanceToSorcery) / 2},
    {"wScriptOnTurnStart", offsetof(OBJECT_ENEMY, wScriptOnTurnStart) / 2},
    {"wScriptOnBattleEnd", offsetof(OBJECT_ENEMY, wScriptOnBattleEnd) / 2},
    {"wScriptOnReady", offsetof(OBJECT_ENEMY, wScriptOnReady) / 2},
};
// The bits that say which role may equip an item are not named here; they come from the item's
// "by" list.
const std::map<std::string, int> g_ItemFlags = {
    {"usable", kItemFlagUsable},       {"equipable", kItemFlagEquipable},   {"throwable", kItemFlagThrowable},
    {"consuming", kItemFlagConsuming}, {"applyToAll", kItemFlagApplyToAll}, {"sellable", kItemFlagSellable},
};
const std::map<std::string, int> g_MagicFlags = {
    {"outside", kMagicFlagUsableOutsideBattle},
    {"inBattle", kMagicFlagUsableInBattle},
    {"toEnemy", kMagicFlagUsableToEnemy},
    {"applyToAll", kMagicFlagApplyToAll},
};

// Takes a list of flag names, or a plain number or symbol for the whole word. Names are looked up
// in the given map and not among the symbols, so both forms cannot be mixed in one list. An empty
// list gives 0.
WORD STORY_Flags(const STORYBUILD& b, const KITJSON& v, const std::map<std::string, int>& names)
{
    if (!v.is_array()) return static_cast<WORD>(STORY_Number(b, v));
    int flags = 0;
    for (const KITJSON& f : v)
    {
        const auto it = names.find(f.get<std::string>());
        if (it == names.end()) STORY_Fail(b, "unknown flag " + f.dump());
        flags |= it->second;
    }
    return static_cast<WORD>(flags);
}

// Fills the object as raw 16-bit words: the word maps hold byte offsets halved, so a field at byte
// offset 6 is rgwData[3]. This lets one function serve all four kinds of object, with the map
// deciding which names are valid. Keys in skip are left to the caller, which finishes the record
// through the returned reference.
OBJECT& STORY_Object(STORYBUILD& b, const KITJSON& o, const std::map<std::string, size_t>& words,
                     const std::map<std::string, int>* flags, const std::vector<std::string>& skip)
{
    const int num = o.at("num");
    // Has to come before rgObject is indexed, since it stops on a number outside the table.
    STORY_SetName(b, num, o.at("name"));
    OBJECT& obj = b.t.rgObject[num];
    for (const auto& [key, value] : o.items())
    {
        if (key == "id" || key == "num" || key == "name" || key[0] == '_' ||
            std::find(skip.begin(), skip.end(), key) != skip.end())
            continue;
        const auto it = words.find(key);
        if (it == words.end()) STORY_Fail(b, o.at("id").get<std::string>() + ": unknown field '" + key + "'");
        // Only a caller that passes a flag map gets named flags; for poisons and enemies the
        // pointer is null. A negative number is stored as its 16-bit pattern.
        obj.rgwData[it->second] =
            key == "wFlags" && flags != nullptr ? STORY_Flags(b, value, *flags) : STORY_Number(b, value);
    }
    return obj;
}

void STORY_BuildObjects(STORYBUILD& b, const KITJSON& src)
{
    b.strFile = (std::filesystem::path(b.strDir) / "story" / "objects.json").string();
    for (const KITJSON& o : src.at("items"))
    {
        OBJECT& obj = STORY_Object(b, o, g_ItemWords, &g_ItemFlags, {"by"});
        for (const KITJSON& who : o.value("by", KITJSON::array()))
        {
            const auto it = b.roleIndex.find(who.get<std::string>());
            if (it == b.roleIndex.end()) STORY_Fail(b, "unknown role " + who.dump());
            // Each role has its own bit, counted up from the first one: a role with index 2 sets
            // the first bit shifted left by two. The bits are added after STORY_Object, because
            // that assigns wFlags as a whole and would wipe them out.
            obj.item.wFlags |= kItemFlagEquipableByPlayerRole_First << it->second;
        }
    }
    for (const KITJSON& o : src.at("magics"))
    {
        OBJECT& obj = STORY_Object(b, o, g_MagicWords, &g_MagicFlags, {"magic"});
        // The size before push_back is the index the new record is about to get. It equals the
        // "magicnum." symbol from pass 1 as long as both walk the list in the same order and add
        // one record per entry.
        obj.magic.wMagicNumber = static_cast<WORD>(b.t.rgMagic.size());
        obj.magic.wReserved3 = obj.magic.wScriptDesc; // the word the menus read
        b.t.rgMagic.push_back(STORY_Record<MAGIC>(b, kTableMagic, o.at("magic"), {}));
    }
    for (const KITJSON& o : src.at("poisons")) STORY_Object(b, o, g_PoisonWords, nullptr, {});

    // Serves as the base for each enemy's record, so an enemy source lists just the fields in
    // which it differs.
    const ENEMY common = STORY_Record<ENEMY>(b, kTableEnemy, src.value("enemyCommon", KITJSON::object()), {});
    // Runs parallel to rgEnemy and tells records set by an enemy from gaps that a resize opened.
    // Enemies come in any order of wEnemyID: with ids 3 and then 1 the list grows to four records
    // at once, and 0 and 2 remain undefined until the loop at the end.
    std::vector<bool> defined;
    for (const KITJSON& o : src.at("enemies"))
    {
        const OBJECT& obj = STORY_Object(b, o, g_EnemyWords, nullptr, {"enemy"});
        const WORD id = obj.enemy.wEnemyID;
        // Must stand before the use of kAbcFrames below, which is indexed with the same id.
        if (id >= art::kAbcCount)
            STORY_Fail(b, o.at("id").get<std::string>() + ": no battle sprite " + std::to_string(id));
        ENEMY e = STORY_Record<ENEMY>(b, kTableEnemy, o.at("enemy"), {}, common);
        // The frame runs must match the sprite set.
        e.wIdleFrames = static_cast<WORD>(art::kAbcFrames[id].nIdle);
        // The three frame counts overwrite whatever the source or enemyCommon gave, so changing a
        // sprite's frame runs needs no change in objects.json.
        e.wMagicFrames = static_cast<WORD>(art::kAbcFrames[id].nMagic);
        e.wAttackFrames = static_cast<WORD>(art::kAbcFrames[id].nAttack);
        // Tests the merged record, so a speed set in enemyCommon is enough.
        if (e.wIdleAnimSpeed == 0)
            STORY_Fail(b, o.at("id").get<std::string>() + ": wIdleAnimSpeed must be at least 1");
        if (b.t.rgEnemy.size() <= id)
        {
            b.t.rgEnemy.resize(id + 1);
            defined.resize(id + 1);
        }
        // Two objects may not share a sprite id, because the id is also the record number and the
        // second would overwrite the stats of the first.
        if (defined[id]) STORY_Fail(b, "two enemies use ENEMY record " + std::to_string(id));
        b.t.rgEnemy[id] = e;
        defined[id] = true;
    }
    // Records no enemy object names (the dummy sprite 0) copy the first enemy, so no record is
    // left with zero frames or speeds.
    for (size_t i = 0; i < b.t.rgEnemy.size(); i++)
        if (!defined[i])
            b.t.rgEnemy[i] =
                b.t.rgEnemy[b.t.rgObject[src.at("enemies").at(0).at("num").get<int>()].enemy.wEnemyID];
}

// Writes all event objects into one flat list and lets each scene point to its first one. The
// order of scenes and objects must be the one in which STORY_CollectSymbols counted them, or the
// symbols would name other records.
void STORY_BuildWorld(STORYBUILD& b, const KITJSON& src)
{
    b.strFile = (std::filesystem::path(b.strDir) / "story" / "world.json").string();
    size_t s = 0;
    for (const KITJSON& scene : src.at("scenes"))
    {
        // One record is kept free behind the last scene, because the end of a scene's objects is
        // read from the record that follows it.
        if (s + 1 >= MAX_SCENES) STORY_Fail(b, "too many scenes");
        SCENE& rec = b.t.rgScene[s++];
        rec = STORY_Record<SCENE>(b, kTableScene, scene, {"id", "objects"});
        // The count so far is the number of objects before this scene. With three objects in the
        // first scene and two in the second, the scenes get 0 and 3, and the records after them
        // get 5. It is set after STORY_Record, which returns a whole new record.
        rec.wEventObjectIndex = static_cast<WORD>(b.t.rgEventObject.size());
        for (const KITJSON& o : scene.at("objects"))
        {
            EVENTOBJECT e = STORY_Record<EVENTOBJECT>(b, kTableEventObject, o, {"id", "at"});
            // "at" names a map cell and wins over x and y given as fields, since it is applied
            // after the record is built. The position is stored in pixels, while scripts get the
            // cell's own x, y and h for the same name. Without "at" the fields of the source
            // stand.
            if (o.contains("at"))
            {
                const auto it = g_Places.find(o.at("at").get<std::string>());
                if (it == g_Places.end()) STORY_Fail(b, "unknown place " + o.at("at").dump());
                e.x = static_cast<WORD>(it->second.PixelX());
                e.y = static_cast<WORD>(it->second.PixelY());
            }
            b.t.rgEventObject.push_back(e);
        }
    }
    // Each scene ends where the next record starts: the record after the last scene and every
    // unused one carry the total.
    for (size_t i = s; i < MAX_SCENES; i++)
        b.t.rgScene[i].wEventObjectIndex = static_cast<WORD>(b.t.rgEventObject.size());
    if (b.t.rgEventObject.size() > MAX_EVENT_OBJECTS) STORY_Fail(b, "too many event objects");
}

// Builds the tables that are not tied to objects or scenes. Most lists must have an exact length,
// and the checks stand before the indexing so that a short or long list stops the build with a
// message.
void STORY_BuildTables(STORYBUILD& b, const KITJSON& src)
{
    b.strFile = (std::filesystem::path(b.strDir) / "story" / "tables.json").string();
    for (const KITJSON& s : src.at("stores"))
    {
        // Starts as zeros, so the slots behind the last listed item hold 0.
        STORE store{};
        const KITJSON& items = s.at("items");
        if (items.size() > MAX_STORE_ITEM) STORY_Fail(b, "a store holds at most 9 items");
        for (size_t i = 0; i < items.size(); i++)
            store.rgwItems[i] = static_cast<WORD>(STORY_Number(b, items[i]));
        b.t.rgStore.push_back(store);
    }
    for (const KITJSON& s : src.at("teams"))
    {
        ENEMYTEAM team;
        // Slots the source does not list keep 0xFFFF, which sets them apart from a 0 written in
        // the list.
        std::fill(std::begin(team.rgwEnemy), std::end(team.rgwEnemy), 0xFFFF);
        const KITJSON& enemies = s.at("enemies");
        // The empty test comes first, so that enemies[0] is read only when it exists. Zero is
        // refused in the first slot but allowed in later ones.
        if (enemies.empty() || enemies.size() > MAX_ENEMIES_IN_TEAM || STORY_Number(b, enemies[0]) == 0)
            STORY_Fail(b, s.at("id").get<std::string>() + ": a team lists 1-5 enemies and starts with one");
        for (size_t i = 0; i < enemies.size(); i++)
            team.rgwEnemy[i] = static_cast<WORD>(STORY_Number(b, enemies[i]));
        b.t.rgEnemyTeam.push_back(team);
    }
    // Every field number up to the highest one used gets a record (field 0 included).
    std::map<int, BATTLEFIELD> fields;
    // Collected in a map first because the keys are symbols in no set order. The map sorts them by
    // number, so its last key gives the table size: fields 2 and 5 make six records, with 0, 1, 3
    // and 4 left as zeros. With no fields at all there is still one zero record.
    for (const auto& [key, value] : src.at("battleFields").items())
        fields[STORY_Lookup(b, key)] = STORY_Record<BATTLEFIELD>(b, kTableBattleField, value, {});
    b.t.rgBattleField.assign(fields.empty() ? 1 : fields.rbegin()->first + 1, BATTLEFIELD{});
    for (const auto& [n, f] : fields) b.t.rgBattleField[n] = f;

    for (const KITJSON& step : src.at("levelUpMagic"))
    {
        // One step holds a [level, magic] pair for each role, in role order. A role with nothing
        // to learn at a step still needs its pair, since the length is checked.
        LEVELUPMAGIC_ALL rec{};
        if (step.size() != MAX_LEVELUP_MAGIC_ROLES)
            STORY_Fail(b, "a level-up step has one pair for each of roles 0-4");
        for (size_t r = 0; r < MAX_LEVELUP_MAGIC_ROLES; r++)
        {
            rec.m[r].wLevel = static_cast<WORD>(STORY_Number(b, step[r].at(0)));
            rec.m[r].wMagic = static_cast<WORD>(STORY_Number(b, step[r].at(1)));
        }
        b.t.rgLevelUpMagic.push_back(rec);
    }
    const KITJSON& effects = src.at("battleEffects");
    if (effects.size() != NUM_BATTLE_EFFECT_INDEX) STORY_Fail(b, "battleEffects needs ten rows");
    for (size_t s = 0; s < NUM_BATTLE_EFFECT_INDEX; s++)
    {
        b.t.rgwBattleEffectIndex[s][0] = static_cast<WORD>(STORY_Number(b, effects[s].at(0)));
        b.t.rgwBattleEffectIndex[s][1] = static_cast<WORD>(STORY_Number(b, effects[s].at(1)));
        // The two columns are checked against different limits: the first picks one of the sprite
        // set's casting effects, the second one of its weapon effects.
        if (b.t.rgwBattleEffectIndex[s][0] >= art::kCastEffects ||
            b.t.rgwBattleEffectIndex[s][1] >= art::kWeaponEffects)
            STORY_Fail(b, "battleEffects row " + std::to_string(s) + " names an effect the sprite set lacks");
    }
    const KITJSON& pos = src.at("enemyPositions");
    if (pos.size() != MAX_ENEMIES_IN_TEAM) STORY_Fail(b, "enemyPositions needs one list per team size 1-5");
    for (size_t m = 0; m < MAX_ENEMIES_IN_TEAM; m++)
    {
        // The source groups positions by team size, while the table has the enemy's slot first and
        // the size second. For a team of three, m is 2 and its three [x, y] pairs go to pos[0][2],
        // pos[1][2] and pos[2][2].
        if (pos[m].size() != m + 1) STORY_Fail(b, "enemyPositions: team size " + std::to_string(m + 1));
        for (size_t i = 0; i <= m; i++)
        {
            b.t.EnemyPos.pos[i][m].x = static_cast<WORD>(STORY_Number(b, pos[m][i].at(0)));
            b.t.EnemyPos.pos[i][m].y = static_cast<WORD>(STORY_Number(b, pos[m][i].at(1)));
        }
    }
    const KITJSON& exp = src.at("levelUpExp");
    for (long i = 0; i < MAX_LEVELS; i++)
    {
        // A square curve instead of a list: base 15, linear 10 and square 5 give 15 at level 0 and
        // 15 + 30 + 45 = 90 at level 3. The range test on the long value must precede the cast, or
        // a steep curve would wrap round to small numbers at high levels.
        const long v = exp.at("base").get<long>() + exp.at("linear").get<long>() * i +
                       exp.at("square").get<long>() * i * i;
        if (v < 1 || v > 0xFFFF)
            STORY_Fail(b, "levelUpExp gives " + std::to_string(v) + " at level " + std::to_string(i));
        b.t.rgLevelUpExp[i] = static_cast<LEVELUPEXP>(v);
    }
}

// ---- Text and movies ---------------------------------------------------------------------------

void STORY_BuildText(STORYBUILD& b, DEMODATASET& ds)
{
    const std::string text = STORY_ReadSource(b, "words.txt");
    std::vector<std::string> fixed, gb;
    std::string error;
    if (!KIT_ParseNumberedText(text, b.strFile, &fixed, &error)) STORY_Fail(b, error);
    // Keeps words.txt out of the range of the object names. The copy below overwrites without
    // looking, so a longer file would replace names given in pass 2.
    if (fixed.size() > static_cast<size_t>(kFirstNameWord))
        STORY_Fail(b, "words from 61 on are object names");
    if (b.words.size() < fixed.size()) b.words.resize(fixed.size());
    for (size_t n = 0; n < fixed.size(); n++) b.words[n] = fixed[n];
    KITBYTES wordFile, msgFile, offsets;
    if (!KIT_EncodeEntries(b.words, "words", &gb, &error) || !KIT_BuildWordFile(gb, &wordFile, &error))
        STORY_Fail(b, error);
    // Messages one by one, so a problem is reported at its "say" line.
    b.strFile = (std::filesystem::path(b.strDir) / "story" / "scripts.txt").string();
    // strFile was changed to words.txt above and has to point to the scripts again before the
    // messages are checked. The line numbers in rgMessageLine refer to that source.
    std::vector<std::string> messages;
    for (size_t n = 0; n < b.script.rgMessage.size(); n++)
    {
        const std::string where = "line " + std::to_string(b.script.rgMessageLine[n]) + ": ";
        std::string encoded;
        if (!KIT_Utf8ToGB2312(b.script.rgMessage[n], &encoded, &error)) STORY_Fail(b, where + error);
        // The limit applies to the encoded text, so the size is taken after the conversion: a
        // Chinese character has three bytes in UTF-8 but two in GB2312.
        if (encoded.size() > KIT_MESSAGE_MAX)
            STORY_Fail(b, where + "the message has " + std::to_string(encoded.size()) + " bytes, more than " +
                              std::to_string(KIT_MESSAGE_MAX));
        messages.push_back(encoded);
    }
    if (!KIT_BuildMessages(messages, &msgFile, &offsets, &error)) STORY_Fail(b, error);
    ds.files["word.dat"] = std::move(wordFile);
    ds.files["m.msg"] = std::move(msgFile);
    // The message offsets go into chunk 3 of the archive whose chunks 0, 1, 2 and 4 STORY_Build
    // takes from the tables. They belong to this very "m.msg", so both must come from the same
    // build.
    DEMO_SetChunk(ds, "sss.mkf", 3, std::move(offsets));
}

// Movies are drawn by the art code and have no source file, so strFile names the archive they go
// into. The reservation makes the archive at least 12 chunks long, and the numbers no movie uses
// stay empty unless something else fills them.
void STORY_BuildMovies(STORYBUILD& b, DEMODATASET& ds)
{
    b.strFile = "rng.mkf";
    DEMO_ReserveChunks(ds, "rng.mkf", 12);
    // The ending starts the story movie at frames 110 and 151: whole pictures there.
    const struct
    {
        int iMovie;
        // The frames that must be stored whole, so that playback can start there without the
        // frames before them. The indices refer to the frames from DEMO_DrawMovie, so adding or
        // removing frames ahead of them in the story movie means changing these numbers too.
        std::vector<size_t> keyFrames;
    } movies[] = {{art::kRngStory, {110, 151}},
                  {art::kRngTrademark, {}},
                  {art::kRngEndingA, {}},
                  {art::kRngEndingB, {}}};
    for (const auto& m : movies)
    {
        const std::vector<KITBYTES> frames = DEMO_DrawMovie(m.iMovie);
        if (frames.empty()) STORY_Fail(b, "movie " + std::to_string(m.iMovie) + " has no frames");
        KITBYTES movie;
        std::string error;
        if (!KIT_BuildRNGMovie(frames, m.keyFrames, &movie, &error))
            STORY_Fail(b, "movie " + std::to_string(m.iMovie) + ": " + error);
        DEMO_SetChunk(ds, "rng.mkf", m.iMovie, std::move(movie));
    }
}
} // namespace

// Runs the whole story build: read the sources, number the symbols, assemble the scripts, fill the
// tables, then hand out the results. Any of the pointers may be null and its result is then
// skipped. Problems do not come back to the caller; they print a message and end the program.
void STORY_Build(const std::string& strSourceDir, KITTABLES* lpTables, KITSCRIPT* lpScript,
                 std::vector<std::string>* lpWords, DEMODATASET* lpDataSet)
{
    STORYBUILD b;
    b.strDir = strSourceDir;
    const KITJSON roles = STORY_ReadJson(b, "roles.json");
    const KITJSON objects = STORY_ReadJson(b, "objects.json");
    const KITJSON world = STORY_ReadJson(b, "world.json");
    const KITJSON tables = STORY_ReadJson(b, "tables.json");
    try
    {
        // No single source is at fault while symbols are collected from all four at once, so
        // messages name the folder. Without this line they would blame tables.json, the last one
        // read.
        b.strFile = (std::filesystem::path(b.strDir) / "story").string();
        STORY_CollectSymbols(b, roles, objects, world, tables);

        // The scripts stand between the two passes for a reason: they use the symbols of pass 1,
        // and the tables of pass 2 refer to script labels, which get their entry numbers only
        // here.
        const std::string text = STORY_ReadSource(b, "scripts.txt");
        std::string error;
        // Unlike STORY_Lookup, this returns false for an unknown name instead of ending the
        // program, so the assembler can report the problem itself. It searches the symbols alone,
        // not the labels.
        const auto symbols = [&](const std::string& name, int* value)
        {
            const auto it = b.symbols.find(name);
            if (it == b.symbols.end()) return false;
            *value = it->second;
            return true;
        };
        // Scripts get the cell as x, y and h, not the pixel position that STORY_BuildWorld stores
        // for the same name.
        const auto places = [&](const std::string& name, int cell[3])
        {
            const auto it = g_Places.find(name);
            if (it == g_Places.end()) return false;
            cell[0] = it->second.x;
            cell[1] = it->second.y;
            cell[2] = it->second.h;
            return true;
        };
        if (!KIT_AssembleScripts(text, b.strFile, symbols, places, false, &b.script, &error))
        {
            fprintf(stderr, "holtra-demo-build: %s\n", error.c_str());
            exit(1);
        }
        // The entries become one of the tables, so the scripts are written with the other chunks
        // below. Changes made to b.script after this line would not reach the data set.
        b.t.rgScriptEntry = b.script.rgEntry;

        // Roles, objects and the rest each set strFile themselves, so an exception caught below is
        // reported under the source being worked on. Roles and objects both claim numbers through
        // STORY_SetName, which is what finds clashes between them.
        STORY_BuildRoles(b, roles);
        STORY_BuildObjects(b, objects);
        STORY_BuildWorld(b, world);
        STORY_BuildTables(b, tables);
    }
    catch (const std::exception& e) // a missing key or a value of the wrong type in a source
    {
        STORY_Fail(b, e.what());
    }
    // Text and movies are built for a data set alone. Without one, words.txt is not read, so
    // lpWords receives the object names while the words below 61 are empty.
    if (lpDataSet != nullptr)
    {
        STORY_BuildText(b, *lpDataSet);
        std::vector<KITBYTES> sss = KIT_WriteTableChunks(b.t, "sss.mkf");
        std::vector<KITBYTES> data = KIT_WriteTableChunks(b.t, "data.mkf");
        // Chunk 3 is left out because STORY_BuildText has already put the message offsets there;
        // copying it from the table chunks would replace them.
        for (DWORD n : {0u, 1u, 2u, 4u}) DEMO_SetChunk(*lpDataSet, "sss.mkf", n, std::move(sss[n]));
        // Chunks 7 to 10 and 12 are not story tables and are left as they are, so what another
        // contributor has put there stays.
        for (DWORD n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 11u, 13u, 14u})
            DEMO_SetChunk(*lpDataSet, "data.mkf", n, std::move(data[n]));
        // Reserving never shortens an archive or clears a chunk, so it is harmless after the
        // chunks are set and just guarantees the minimum length.
        DEMO_ReserveChunks(*lpDataSet, "sss.mkf", 5);
        DEMO_ReserveChunks(*lpDataSet, "data.mkf", 15);
        STORY_BuildMovies(b, *lpDataSet);
    }
    // The moves above took the chunk bytes and not the tables, so b.t is still complete here.
    if (lpTables != nullptr) *lpTables = b.t;
    if (lpScript != nullptr) *lpScript = b.script;
    if (lpWords != nullptr) *lpWords = b.words;
}

void DEMO_AddStory(DEMODATASET& ds)
{
    // Passes null for the three other results, since the data set is all the demo build needs. The
    // story adds to the archives already in ds and leaves the chunks it does not set alone.
    STORY_Build(ds.strSourceDir, nullptr, nullptr, nullptr, &ds);
}
