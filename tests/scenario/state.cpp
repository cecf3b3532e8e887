// Named values a scenario can dump, expect and set. To add one, add a line to the table: a
// dot-separated pattern ("#" for a numeric part), a short help text, a getter and maybe a setter.
#include "audio/audio_seam.h"
#include "audio/sound.h"
#include "battle/battle.h"
#include "core/input.h"
#include "data/bytes.h"
#include "data/global.h"
#include "movie/aviplay.h"
#include "tests/gameflow.h"
#include "core/game_seam.h"
#include "tests/scenario/scenario.h"
#include "ui/ui_seam.h"
#include "video/video.h"

#include <set>
#include <sstream>

namespace
{

// Kept apart from g_fHaveResult so that every number, 0 included, can be a real result. Clearing
// drops only the flag and leaves the old number here.
long long g_llResult = 0;
bool g_fHaveResult = false;

// The numbers taken out of a name, left to right: for "equip.2.5" i[0] is 2 and i[1] is 5. A table
// entry may read only as many elements as its pattern has "#" parts.
typedef std::vector<long long> INDEX;

// Entries that go through gpGlobals call this first, so a scenario that asks too early gets an
// error text instead of a null dereference. Like the other checks here it writes *e only when it
// returns false.
bool NeedGame(std::string* e)
{
    if (gpGlobals != nullptr) return true;
    *e = "no game state (before start-up or after shutdown)";
    return false;
}

// The screen has its own check because it is a separate pointer from the game state: the pixel,
// colors and rgb entries need gpScreen and never touch gpGlobals.
bool NeedScreen(std::string* e)
{
    if (gpScreen != nullptr) return true;
    *e = "no screen";
    return false;
}

// A role index of the player-role tables.
bool Role(const INDEX& i, std::string* e)
{
    // Done first so that one call to Role covers both conditions; callers dereference gpGlobals
    // right after it returns true.
    if (!NeedGame(e)) return false;
    // The comparison is made on the full long long, before the number is narrowed to a WORD or
    // used as a subscript.
    if (i[0] >= 0 && i[0] < MAX_PLAYER_ROLES) return true;
    *e = "roles are 0 to " + std::to_string(MAX_PLAYER_ROLES - 1);
    return false;
}

// A role and one of its equipment slots.
bool EquipSlot(const INDEX& i, std::string* e)
{
    if (!Role(i, e)) return false;
    // Role has already vouched for i[0] and the game state, so only the slot is left to check.
    if (i[1] >= 0 && i[1] < MAX_PLAYER_EQUIPMENTS) return true;
    *e = "equipment slots are 0 to " + std::to_string(MAX_PLAYER_EQUIPMENTS - 1);
    return false;
}

// A party position and one of its poison slots.
bool PoisonSlot(const INDEX& i, std::string* e)
{
    if (!NeedGame(e)) return false;
    // The position is held against the size of the table, not against the present number of
    // members, so the slots of positions nobody fills can be read and set as well.
    if (i[0] >= 0 && i[0] < MAX_PARTY_ENTRIES && i[1] >= 0 && i[1] < MAX_POISONS) return true;
    *e = "party positions are 0 to " + std::to_string(MAX_PARTY_ENTRIES - 1) + ", poison slots 0 to " +
         std::to_string(MAX_POISONS - 1);
    return false;
}

// An event object by its 1-based number.
LPEVENTOBJECT Object(const INDEX& i, std::string* e)
{
    if (!NeedGame(e)) return nullptr;
    // Object 1 is element 0, so with 5 objects the number 5 gives element 4 and 0 is refused. The
    // count and the table are read afresh on each call, because a test may swap in a table of
    // another size.
    if (i[0] >= 1 && i[0] <= gpGlobals->g.nEventObject) return &gpGlobals->g.lprgEventObject[i[0] - 1];
    *e = "event objects are 1 to " + std::to_string(gpGlobals->g.nEventObject);
    return nullptr;
}

// A game-state field as a value: get always, set when fSettable.
template <typename F>
SCENARIOVALUE Game(const char* pattern, const char* help, F field, bool fSettable = true)
{
    // field is a callable that returns a reference to the variable. The lambdas keep the callable
    // and run it on each access instead of keeping the reference, since the table may be built
    // while gpGlobals is still null and the game state can later be freed and allocated again.
    SCENARIOVALUE v{pattern,
                    help,
                    [field](const INDEX&, long long* out, std::string* e)
                    {
                        // Must come before field(), which in most entries dereferences gpGlobals.
                        // Entries backed by plain globals, such as nomusic, get the same condition
                        // and also fail without a game.
                        if (!NeedGame(e)) return false;
                        *out = static_cast<long long>(field());
                        return true;
                    },
                    {}};
    // Without this the set member stays an empty function, which SCENARIO_SetValue tests for to
    // refuse a read-only value. It is a run-time condition, so the setter below is compiled for
    // read-only fields too and has to be valid for their types.
    if (fSettable)
        v.set = [field](const INDEX&, long long value, std::string* e)
        {
            // The same order as in the getter: field() may only run once the game state is known
            // to exist.
            if (!NeedGame(e)) return false;
            using T = std::remove_reference_t<decltype(field())>;
            // T is the field's type without the reference. The cast lets enum fields such as the
            // battle UI state compile, and it narrows without a range check: 70000 set into a WORD
            // is stored as 4464.
            field() = static_cast<T>(value);
            return true;
        };
    return v;
}

// A per-role word of the player-role tables.
SCENARIOVALUE RoleWord(const char* pattern, const char* help, PLAYERS PLAYERROLES::*table)
{
    // table is a pointer to member: it picks one array of PLAYERROLES when the entry is made,
    // while the object it applies to is looked up through gpGlobals on each call.
    return {pattern, help,
            [table](const INDEX& i, long long* out, std::string* e)
            {
                if (!Role(i, e)) return false;
                *out = (gpGlobals->g.PlayerRoles.*table)[i[0]];
                return true;
            },
            [table](const INDEX& i, long long value, std::string* e)
            {
                // Only the one word is written, with no tie to related tables: hp.0 set to 500
                // while maxhp.0 is 100 stays 500 as far as this setter goes.
                if (!Role(i, e)) return false;
                (gpGlobals->g.PlayerRoles.*table)[i[0]] = static_cast<WORD>(value);
                return true;
            }};
}

// A field of an event object.
template <typename T> SCENARIOVALUE ObjectField(const char* pattern, const char* help, T EVENTOBJECT::*field)
{
    // T is deduced from the member pointer, so one template serves signed and unsigned fields, and
    // a signed field reads back with its sign.
    return {pattern, help,
            [field](const INDEX& i, long long* out, std::string* e)
            {
                // The pointer is fetched for this one access and not kept, as the event object
                // table may be replaced between two calls.
                LPEVENTOBJECT o = Object(i, e);
                if (o == nullptr) return false;
                *out = o->*field;
                return true;
            },
            [field](const INDEX& i, long long value, std::string* e)
            {
                // Object has filled in *e when it returns null, so the error needs no text of its
                // own here.
                LPEVENTOBJECT o = Object(i, e);
                if (o == nullptr) return false;
                // Stores the bare field and runs no script; a value too large for T is narrowed.
                o->*field = static_cast<T>(value);
                return true;
            }};
}

// Each entry is pattern, help, getter and setter, with {} as the setter of a read-only value. A
// getter or setter returns true on success, or false with a reason in *e. Patterns must differ
// from one another, because the lookup stops at the first match and a second entry with the same
// pattern would never be reached.
std::vector<SCENARIOVALUE> MakeValues()
{
    return {
        {"time",
         "virtual milliseconds since the start",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = GAMEFLOW_Now();
             return true;
         },
         {}},
        {"result",
         "what the last call line returned",
         [](const INDEX&, long long* out, std::string* e)
         {
             // *out is written below in either case; the false return tells the caller not to use
             // it. After SCENARIO_ClearResult this fails again until the next result is set.
             if (!g_fHaveResult) *e = "no call has returned";
             *out = g_llResult;
             return g_fHaveResult;
         },
         {}},
        Game("scene", "current scene number", []() -> WORD& { return gpGlobals->wNumScene; }),
        {"party.x", "map x of the party leader",
         [](const INDEX&, long long* out, std::string* e)
         {
             // The leader's place is the view's corner plus the party's offset on the screen: a
             // view at 320 and an offset of 160 give 480. The sum is cut to a signed 16-bit
             // number, so 65535 reads as -1.
             if (!NeedGame(e)) return false;
             *out = static_cast<SHORT>(QEL_X(gpGlobals->viewport) + QEL_X(gpGlobals->partyoffset));
             return true;
         },
         // Moves the view so the leader stands there (no obstacle is checked).
         [](const INDEX&, long long value, std::string* e)
         {
             if (!NeedGame(e)) return false;
             // The getter's sum turned round: to stand at 480 with an offset of 160 the view goes
             // to 320. The offset stays as it is, so the leader keeps the same place on the
             // screen, and y is passed through unchanged.
             gpGlobals->viewport =
                 QEL_XY(static_cast<int>(value) - QEL_X(gpGlobals->partyoffset), QEL_Y(gpGlobals->viewport));
             return true;
         }},
        {"party.y", "map y of the party leader",
         [](const INDEX&, long long* out, std::string* e)
         {
             if (!NeedGame(e)) return false;
             *out = static_cast<SHORT>(QEL_Y(gpGlobals->viewport) + QEL_Y(gpGlobals->partyoffset));
             return true;
         },
         // Moves the view so the leader stands there (no obstacle is checked).
         [](const INDEX&, long long value, std::string* e)
         {
             if (!NeedGame(e)) return false;
             // The same for y, with x passed through: to stand at 400 with an offset of 112 the
             // view's top goes to 288.
             gpGlobals->viewport =
                 QEL_XY(QEL_X(gpGlobals->viewport), static_cast<int>(value) - QEL_Y(gpGlobals->partyoffset));
             return true;
         }},
        {"viewport.x",
         "map x at the screen's top-left",
         [](const INDEX&, long long* out, std::string* e)
         {
             // The bare corner, without the party offset that party.x adds. It has no setter of
             // its own; setting party.x is what moves it.
             if (!NeedGame(e)) return false;
             *out = QEL_X(gpGlobals->viewport);
             return true;
         },
         {}},
        {"viewport.y",
         "map y at the screen's top-left",
         [](const INDEX&, long long* out, std::string* e)
         {
             if (!NeedGame(e)) return false;
             *out = QEL_Y(gpGlobals->viewport);
             return true;
         },
         {}},
        Game("party.dir", "0 south, 1 west, 2 north, 3 east",
             []() -> WORD& { return gpGlobals->wPartyDirection; }),
        {"members", "party members",
         [](const INDEX&, long long* out, std::string* e)
         {
             // The game stores the highest member index, not a count, hence the added 1: an index
             // of 2 means three members.
             if (!NeedGame(e)) return false;
             *out = gpGlobals->wMaxPartyMemberIndex + 1;
             return true;
         },
         // A member added stands where the leader stands; set its role with member.N.
         [](const INDEX&, long long value, std::string* e)
         {
             if (!NeedGame(e)) return false;
             // Checked before anything is written. A count of 0 would turn into index -1, which a
             // WORD holds as 65535, and a count above the maximum would let the loop below copy
             // past the places meant for members.
             if (value < 1 || value > MAX_PLAYERS_IN_PARTY)
             {
                 *e = "a party has 1 to " + std::to_string(MAX_PLAYERS_IN_PARTY) + " members";
                 return false;
             }
             GLOBALVARS& gv = *gpGlobals;
             // Going from 1 to 3 members copies entry 0 into entries 1 and 2. The whole entry is
             // copied, so a new member also has the leader's role until it is given another. When
             // the party shrinks the loop does not run; dropped entries keep their old contents
             // but are overwritten if the party grows again.
             for (int i = gv.wMaxPartyMemberIndex + 1; i < value; i++) gv.rgParty[i] = gv.rgParty[0];
             gv.wMaxPartyMemberIndex = static_cast<WORD>(value - 1);
             return true;
         }},
        {"member.#", "player role of party member #",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!NeedGame(e)) return false;
             // The bound is the last valid index, so it is compared with > and not >=.
             if (i[0] < 0 || i[0] > gpGlobals->wMaxPartyMemberIndex)
             {
                 *e = "no party member " + std::to_string(i[0]);
                 return false;
             }
             *out = gpGlobals->rgParty[i[0]].wPlayerRole;
             return true;
         },
         [](const INDEX& i, long long value, std::string* e)
         {
             if (!NeedGame(e)) return false;
             // Member and role are checked together and share one message. The role bound matters
             // because a party member's role is used as a subscript into the role tables.
             if (i[0] < 0 || i[0] > gpGlobals->wMaxPartyMemberIndex || value < 0 || value >= MAX_PLAYER_ROLES)
             {
                 *e = "no party member " + std::to_string(i[0]) + ", or no role " + std::to_string(value);
                 return false;
             }
             // Only the role changes; the member's place and the other fields of the entry stay.
             gpGlobals->rgParty[i[0]].wPlayerRole = static_cast<WORD>(value);
             return true;
         }},
        Game(
            "followers", "following characters", []() -> USHORT& { return gpGlobals->nFollower; }, false),
        Game("cash", "money", []() -> DWORD& { return gpGlobals->dwCash; }),
        {"item.#", "amount of item # in the inventory",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!NeedGame(e)) return false;
             *out = QEL_GetItemAmount(static_cast<WORD>(i[0]));
             return true;
         },
         [](const INDEX& i, long long value, std::string* e)
         {
             if (!NeedGame(e)) return false;
             // The inventory is changed by differences, so the wanted amount is turned into one:
             // holding 3, a value of 10 adds 7 and a value of 1 adds -2. When the amount is
             // already right no call is made.
             const INT have = QEL_GetItemAmount(static_cast<WORD>(i[0]));
             if (value != have)
                 QEL_AddItemToInventory(static_cast<WORD>(i[0]), static_cast<INT>(value - have));
             return true;
         }},
        RoleWord("level.#", "level of role #", &PLAYERROLES::rgwLevel),
        RoleWord("hp.#", "HP of role #", &PLAYERROLES::rgwHP),
        RoleWord("maxhp.#", "maximum HP of role #", &PLAYERROLES::rgwMaxHP),
        RoleWord("mp.#", "MP of role #", &PLAYERROLES::rgwMP),
        RoleWord("maxmp.#", "maximum MP of role #", &PLAYERROLES::rgwMaxMP),
        {"exp.#", "experience of role #",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!Role(i, e)) return false;
             *out = gpGlobals->Exp.rgPrimaryExp[i[0]].wExp;
             return true;
         },
         [](const INDEX& i, long long value, std::string* e)
         {
             if (!Role(i, e)) return false;
             // Writes the stored experience only; the role's level is a separate word, set with
             // level.#.
             gpGlobals->Exp.rgPrimaryExp[i[0]].wExp = static_cast<WORD>(value);
             return true;
         }},
        {"attack.#",
         "attack strength of role # with its equipment",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!Role(i, e)) return false;
             *out = QEL_GetPlayerAttackStrength(static_cast<WORD>(i[0]));
             return true;
         },
         {}},
        {"defense.#",
         "defence of role # with its equipment",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!Role(i, e)) return false;
             *out = QEL_GetPlayerDefense(static_cast<WORD>(i[0]));
             return true;
         },
         {}},
        {"equip.#.#", "item role # wears in slot # (0 head ... 5 worn)",
         [](const INDEX& i, long long* out, std::string* e)
         {
             // The name gives role and then slot, but the table is indexed by slot first:
             // "equip.2.5" is rgwEquipment[5][2].
             if (!EquipSlot(i, e)) return false;
             *out = gpGlobals->g.PlayerRoles.rgwEquipment[i[1]][i[0]];
             return true;
         },
         [](const INDEX& i, long long value, std::string* e)
         {
             if (!EquipSlot(i, e)) return false;
             // Replaces the item number in the slot and nothing else: no item script is run here,
             // and the inventory is neither charged nor given the old item.
             gpGlobals->g.PlayerRoles.rgwEquipment[i[1]][i[0]] = static_cast<WORD>(value);
             return true;
         }},
        {"poison.#.#", "poison in slot # of party member # (0 none); setting adds it as the game does",
         [](const INDEX& i, long long* out, std::string* e)
         {
             // As with equipment, the subscripts are swapped: the name has the party position
             // first, the table the poison slot.
             if (!PoisonSlot(i, e)) return false;
             *out = gpGlobals->rgPoisonStatus[i[1]][i[0]].wPoisonID;
             return true;
         },
         [](const INDEX& i, long long value, std::string* e)
         {
             if (!PoisonSlot(i, e)) return false;
             const WORD w = static_cast<WORD>(value);
             POISONSTATUS& p = gpGlobals->rgPoisonStatus[i[1]][i[0]];
             p.wPoisonID = w;
             // A poison entry carries its script along with its number, so both are set together.
             // The bound keeps w inside the object table; 0 or a number beyond the table gets
             // script 0. Other slots are not searched, so the same poison can be put in twice.
             p.wPoisonScript = w != 0 && w < MAX_OBJECTS ? gpGlobals->g.rgObject[w].poison.wPlayerScript : 0;
             return true;
         }},
        Game("menu.inventory", "cursor of the item list",
             []() -> int& { return gpGlobals->iCurInvMenuItem; }),
        Game("music", "song of the scene", []() -> WORD& { return gpGlobals->wNumMusic; }),
        {"music.playing",
         "song sounding or being switched to (0 silence, -2 no player)",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = RIX_GetRequestedMusicForTest();
             return true;
         },
         {}},
        Game("nomusic", "music switched off", []() -> BOOL& { return g_fNoMusic; }),
        Game("nosound", "sound switched off", []() -> BOOL& { return g_fNoSound; }),
        Game("battlespeed", "battle speed 1 to 5", []() -> BYTE& { return gpGlobals->bBattleSpeed; }),
        Game("saveslot", "slot last loaded or saved", []() -> BYTE& { return gpGlobals->bCurrentSaveSlot; }),
        Game("menu.main", "cursor of the in-game menu", []() -> int& { return gpGlobals->iCurMainMenuItem; }),
        Game("menu.system", "cursor of the system menu",
             []() -> int& { return gpGlobals->iCurSystemMenuItem; }),
        Game("movie", "movie the movie instruction plays",
             []() -> int& { return gpGlobals->iCurPlayingRNG; }),
        Game("palette", "palette number of the scene", []() -> WORD& { return gpGlobals->wNumPalette; }),
        Game("night", "night palette wanted", []() -> BOOL& { return gpGlobals->fNightPalette; }),
        Game("wave", "screen wave level", []() -> WORD& { return gpGlobals->wScreenWave; }),
        Game(
            "frame", "exploration frames counted", []() -> DWORD& { return gpGlobals->dwFrameNum; }, false),
        Game("layer", "party layer", []() -> WORD& { return gpGlobals->wLayer; }),
        Game("chase.range", "chase range", []() -> WORD& { return gpGlobals->wChaseRange; }),
        Game("chase.cycles", "frames until the chase range resets",
             []() -> WORD& { return gpGlobals->wChasespeedChangeCycles; }),
        Game(
            "gamestart", "a game was started or loaded and not yet entered",
            []() -> BOOL& { return gpGlobals->fGameStart; }, false),
        Game(
            "entering", "the scene's enter script is due",
            []() -> BOOL& { return gpGlobals->fEnteringScene; }, false),
        Game(
            "fadein", "a fade-in is pending", []() -> BOOL& { return gpGlobals->fNeedToFadeIn; }, false),
        Game(
            "inbattle", "a battle runs", []() -> BOOL& { return gpGlobals->fInBattle; }, false),
        Game("battlefield", "battle field picture", []() -> WORD& { return gpGlobals->wNumBattleField; }),
        Game("battlemusic", "song of battles", []() -> WORD& { return gpGlobals->wNumBattleMusic; }),
        Game("autobattle", "automatic battle", []() -> BOOL& { return gpGlobals->fAutoBattle; }),
        {"magic.#.#",
         "role # knows magic object # (0/1)",
         [](const INDEX& i, long long* out, std::string* e)
         {
             // Only the role needs a check. The magic number is compared and never used as a
             // subscript, so one that no slot holds simply gives 0.
             if (!Role(i, e)) return false;
             *out = 0;
             for (int n = 0; n < MAX_PLAYER_MAGICS; n++)
                 if (gpGlobals->g.PlayerRoles.rgwMagic[n][i[0]] == i[1]) *out = 1;
             return true;
         },
         {}},
        Game(
            "battle.ui", "battle UI state (0 waiting, 1 command menu, 2-5 choosing a target)",
            []() -> BATTLEUISTATE& { return g_Battle.UI.state; }, false),
        Game(
            "battle.menu",
            "battle command menu (0 icons, 1 magic, 2 use item, 3 throw item, 4 misc, 5 item sub-menu)",
            []() -> BATTLEMENUSTATE& { return g_Battle.UI.MenuState; }, false),
        Game(
            "battle.member", "party member choosing a command",
            []() -> WORD& { return g_Battle.UI.wCurPlayerIndex; }, false),
        {"battle.enemies",
         "enemies left in the battle",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = 0;
             // The conditions sit in the loop test, so without a game or outside a battle the loop
             // makes no pass and the answer is 0, not an error. Each slot with a non-zero object
             // number adds 1.
             for (int j = 0; gpGlobals != nullptr && gpGlobals->fInBattle && j < MAX_ENEMIES_IN_BATTLE; j++)
                 *out += g_Battle.rgEnemy[j].wObjectID != 0;
             return true;
         },
         {}},
        {"enemy.#.hp", "health of the enemy in battle slot #",
         [](const INDEX& i, long long* out, std::string* e)
         {
             // g_Battle is an object and not a pointer, so the slot number is the one thing to
             // check here; the slot is read whether or not a battle runs.
             if (i[0] < 0 || i[0] >= MAX_ENEMIES_IN_BATTLE)
             {
                 *e = "enemy slots are 0 to " + std::to_string(MAX_ENEMIES_IN_BATTLE - 1);
                 return false;
             }
             *out = static_cast<SHORT>(g_Battle.rgEnemy[i[0]].e.wHealth);
             return true;
         },
         [](const INDEX& i, long long value, std::string* e)
         {
             if (i[0] < 0 || i[0] >= MAX_ENEMIES_IN_BATTLE)
             {
                 *e = "enemy slots are 0 to " + std::to_string(MAX_ENEMIES_IN_BATTLE - 1);
                 return false;
             }
             // A negative value survives the round trip: -5 is stored as 65531 and the getter's
             // cast to SHORT gives -5 again. Setting 0 does not lower battle.enemies by itself,
             // since that counts object numbers, not health.
             g_Battle.rgEnemy[i[0]].e.wHealth = static_cast<WORD>(value);
             return true;
         }},
        {"item.#.inuse",
         "pieces of item # reserved in this battle turn",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!NeedGame(e)) return false;
             *out = 0;
             // An item with no inventory entry leaves the 0 set above, so asking for one the party
             // does not hold is no error.
             for (const INVENTORY& inv : gpGlobals->rgInventory)
                 if (inv.wItem == i[0]) *out = inv.nAmountInUse;
             return true;
         },
         {}},
        ObjectField("object.#.state", "state of event object # (0 hidden, 1 shown, 2 blocking)",
                    &EVENTOBJECT::sState),
        ObjectField("object.#.x", "map x of event object #", &EVENTOBJECT::x),
        ObjectField("object.#.y", "map y of event object #", &EVENTOBJECT::y),
        ObjectField("object.#.dir", "direction of event object #", &EVENTOBJECT::wDirection),
        ObjectField("object.#.frame", "current frame of event object #", &EVENTOBJECT::wCurrentFrameNum),
        ObjectField("object.#.vanish", "vanish timer of event object #", &EVENTOBJECT::sVanishTime),
        ObjectField("object.#.trigger", "trigger script entry of event object #",
                    &EVENTOBJECT::wTriggerScript),
        ObjectField("object.#.auto", "auto script entry of event object #", &EVENTOBJECT::wAutoScript),
        ObjectField("object.#.mode", "trigger mode of event object #", &EVENTOBJECT::wTriggerMode),
        {"slot.#",
         "save counter of slot file #, -1 when there is none",
         [](const INDEX& i, long long* out, std::string*)
         {
             *out = -1;
             // The path is relative to the working directory: slot.3 opens ./3.rpg. The file
             // itself is read, not the game state, so this works without a running game and shows
             // what has reached the disk.
             FILE* fp = fopen(("./" + std::to_string(i[0]) + ".rpg").c_str(), "rb");
             if (fp == nullptr) return true;
             BYTE b[2];
             // The counter is the first two bytes, low byte first: 05 01 gives 261. A file shorter
             // than that keeps the -1, just like a missing one.
             if (fread(b, 1, 2, fp) == 2) *out = QEL_GetLE16(b);
             fclose(fp);
             return true;
         },
         {}},
        {"pixel.#.#",
         "palette index of the screen pixel at x, y",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!NeedScreen(e)) return false;
             // The first number is x and the second y. Both are checked because the offset is
             // worked out by hand below; it uses pitch rather than w, as a surface row may be
             // longer than its visible pixels.
             if (i[0] < 0 || i[1] < 0 || i[0] >= gpScreen->w || i[1] >= gpScreen->h)
             {
                 *e = "outside the screen";
                 return false;
             }
             *out = static_cast<const BYTE*>(gpScreen->pixels)[i[1] * gpScreen->pitch + i[0]];
             return true;
         },
         {}},
        {"colors",
         "different palette indices on the screen",
         [](const INDEX&, long long* out, std::string* e)
         {
             if (!NeedScreen(e)) return false;
             // The set keeps one copy of each index, so a screen of a single colour gives 1 and
             // the result can't go above 256. This makes it a cheap test for a blank or fully
             // faded picture.
             std::set<BYTE> seen;
             for (int y = 0; y < gpScreen->h; y++)
                 for (int x = 0; x < gpScreen->w; x++)
                     seen.insert(static_cast<const BYTE*>(gpScreen->pixels)[y * gpScreen->pitch + x]);
             *out = static_cast<long long>(seen.size());
             return true;
         },
         {}},
        {"rgb.#",
         "colour # of the screen's palette as 0xRRGGBB",
         [](const INDEX& i, long long* out, std::string* e)
         {
             if (!NeedScreen(e)) return false;
             // The palette is indexed by a byte-sized colour number, so 255 is the last entry.
             if (i[0] < 0 || i[0] > 255)
             {
                 *e = "colours are 0 to 255";
                 return false;
             }
             // Red goes to the top byte, then green, then blue: 18, 52 and 86 give 0x123456, which
             // a scenario sees as 1193046.
             const SDL_Color& c = VIDEO_GetPalette()[i[0]];
             *out = (c.r << 16) | (c.g << 8) | c.b;
             return true;
         },
         {}},
        {"effectsprite", "sprite drawn over the picture effects (0 none)",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = g_wCurEffectSprite;
             return true;
         },
         [](const INDEX&, long long value, std::string*)
         {
             // A plain global outside the game state, so neither the getter nor the setter needs a
             // game to exist.
             g_wCurEffectSprite = static_cast<WORD>(value);
             return true;
         }},
        {"menus", "menus reading keys (a menu opened from another counts both)",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = QEL_MenusReadingForTest();
             return true;
         },
         {}},
        {"keywait", "a wait for the search or menu key runs (1), as after the ending and the credits",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = QEL_WaitingForKeyForTest();
             return true;
         },
         {}},
        {"input.dir",
         "direction the input holds (4 none)",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = g_InputState.dir;
             return true;
         },
         {}},
        {"scale",
         "presentation mode (0 specified, 1 integer, 2 4:3, 3 EPX, 4 xBR)",
         [](const INDEX&, long long* out, std::string*)
         {
             *out = VIDEO_GetScaleMode();
             return true;
         },
         {}},
    };
}

} // namespace

const std::vector<SCENARIOVALUE>& SCENARIO_Values()
{
    // Built on the first call and kept until the program ends. The vector is never changed
    // afterwards, which is why callers may hold on to the pointers SCENARIO_FindValue returns into
    // it.
    static const std::vector<SCENARIOVALUE> values = MakeValues();
    return values;
}

void SCENARIO_SetResult(long long llResult)
{
    // The flag goes up together with the number, as the "result" getter goes by the flag alone.
    g_llResult = llResult;
    g_fHaveResult = true;
}

void SCENARIO_ClearResult()
{
    g_fHaveResult = false;
}

// Turns a concrete name into a table pattern and its numbers: "enemy.2.hp" becomes "enemy.#.hp"
// with {2} in lpIndex. The result points into the shared table, so the caller must not free it; it
// is null when nothing matches, and lpIndex may then still hold numbers.
const SCENARIOVALUE* SCENARIO_FindValue(const std::string& strName, std::vector<long long>* lpIndex)
{
    std::string pattern;
    lpIndex->clear();
    std::istringstream in(strName);
    std::string part;
    while (std::getline(in, part, '.'))
    {
        if (!pattern.empty()) pattern += '.';
        // Digits only, so a part such as "-1" stays as text, and the name then matches no pattern
        // instead of reaching a getter with a negative index.
        const bool fNumber = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        // At most nine digits, so the largest index is 999999999: std::stoll can't overflow and
        // the number fits a 32-bit int. A longer run of digits is kept as text and finds no entry.
        if (fNumber && part.size() < 10)
        {
            pattern += '#';
            lpIndex->push_back(std::stoll(part));
        }
        else
        {
            pattern += part;
        }
    }
    // The whole pattern has to be equal, so "item.5" and "item.5.inuse" find different entries
    // although one begins with the other. The order of the table does not matter while patterns
    // are unique.
    for (const SCENARIOVALUE& v : SCENARIO_Values())
        if (pattern == v.lpszPattern) return &v;
    return nullptr;
}

bool SCENARIO_GetValue(const std::string& strName, long long* lpValue, std::string* lpError)
{
    std::vector<long long> idx;
    const SCENARIOVALUE* v = SCENARIO_FindValue(strName, &idx);
    if (v == nullptr)
    {
        *lpError = "unknown value";
        return false;
    }
    // The name is known at this point, but the getter can still refuse, for lack of a game or for
    // an index out of range; its false and its message go straight to the caller.
    return v->get(idx, lpValue, lpError);
}

bool SCENARIO_SetValue(const std::string& strName, long long llValue, std::string* lpError)
{
    std::vector<long long> idx;
    const SCENARIOVALUE* v = SCENARIO_FindValue(strName, &idx);
    // An unknown name and a read-only value share one message. The null test has to come first,
    // since v->set is only evaluated when v points to an entry.
    if (v == nullptr || !v->set)
    {
        *lpError = "cannot be set";
        return false;
    }
    // Any limit on llValue is up to the entry's setter; many of them simply narrow it to the
    // field's type.
    return v->set(idx, llValue, lpError);
}
