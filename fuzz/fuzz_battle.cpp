// A battle of the demo data set changed by the input, run on the game-flow driver's virtual clock
// for a bounded time with commands for the party from the input. The input's bytes are XORed
// onto the demo's own values, so an empty input fights the demo's slimes as they are and every
// byte changes one field: the team, the objects and enemy records of its members, the party's
// roles (as a saved game may hold them), their magics and the inventory. The engine's fatal
// messages are expected outcomes; memory errors and hangs are faults.
#include "battle/battle.h"
#include "battle/battle_seam.h"
#include "data/global.h"
#include "fuzz/fuzzgame.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kCommands = 24;         // the commands the party cycles through
constexpr int kMagicsChanged = 4;     // of each member's magic list
constexpr int kInventoryChanged = 8;  // inventory slots
constexpr Uint32 kBattleTime = 10000; // virtual ms: 250 battle frames, or a shorter battle and its payout

// The input as a stream of bytes XORed onto fields; past its end the fields stay as they are.
struct XORSTREAM
{
    const uint8_t *p, *end;

    BYTE Byte(BYTE b) { return p < end ? static_cast<BYTE>(b ^ *p++) : b; }
    void Words(WORD* lpw, size_t n)
    {
        for (size_t i = 0; i < n; i++)
        {
            const BYTE lo = Byte(static_cast<BYTE>(lpw[i])), hi = Byte(static_cast<BYTE>(lpw[i] >> 8));
            lpw[i] = static_cast<WORD>(lo | hi << 8);
        }
    }
    template <typename T> void Record(T& r)
    {
        static_assert(sizeof(T) % 2 == 0);
        Words(reinterpret_cast<WORD*>(&r), sizeof(T) / 2);
    }
};

// A copy of a table in a heap block like the engine's own, so the input may change it.
template <typename T> T* FUZZ_CopyTable(const T* lp, int n)
{
    auto* copy = static_cast<T*>(malloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(T)));
    if (n > 0) memcpy(copy, lp, static_cast<size_t>(n) * sizeof(T));
    return copy;
}

struct COMMAND
{
    BYTE bAction, bChoice, bTarget;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZGAME_Start(HOLTRA_BINARY_DIR "/demo-data");
    GLOBALVARS& gv = *gpGlobals;
    GAMEDATA& g = gv.g;
    static const LPENEMY lpDemoEnemy = g.lprgEnemy;
    static const LPENEMYTEAM lpDemoTeam = g.lprgEnemyTeam;
    static const LPMAGIC lpDemoMagic = g.lprgMagic;
    XORSTREAM in{data, data + size};

    const WORD wTeam = in.Byte(1);
    const BYTE bFlags = in.Byte(0);
    gv.wNumBattleField = in.Byte(5);
    std::vector<COMMAND> commands(kCommands);
    for (COMMAND& c : commands) c = {in.Byte(0), in.Byte(0), in.Byte(0)};

    g.lprgEnemy = FUZZ_CopyTable(lpDemoEnemy, g.nEnemy);
    g.lprgEnemyTeam = FUZZ_CopyTable(lpDemoTeam, g.nEnemyTeam);
    g.lprgMagic = FUZZ_CopyTable(lpDemoMagic, g.nMagic);
    if (wTeam < g.nEnemyTeam)
    {
        ENEMYTEAM& team = g.lprgEnemyTeam[wTeam];
        in.Record(team);
        for (WORD w : team.rgwEnemy)
            if (w < MAX_OBJECTS) in.Record(g.rgObject[w]);
        for (WORD w : team.rgwEnemy)
            if (w < MAX_OBJECTS && g.rgObject[w].enemy.wEnemyID < g.nEnemy)
                in.Record(g.lprgEnemy[g.rgObject[w].enemy.wEnemyID]);
    }

    // Three members whose roles, magics and equipment keep to what the saved-game loader lets in.
    gv.wMaxPartyMemberIndex = static_cast<WORD>((bFlags >> 1) % 3 == 0 ? 2 : (bFlags >> 1) % 3 - 1);
    PLAYERROLES& pr = g.PlayerRoles;
    constexpr size_t kArrays = sizeof(PLAYERROLES) / sizeof(PLAYERS);
    for (WORD i = 0; i < MAX_PLAYERS_IN_PARTY; i++)
    {
        const WORD r = static_cast<WORD>(in.Byte(static_cast<BYTE>(i)) % MAX_PLAYER_ROLES);
        gv.rgParty[i].wPlayerRole = r;
        for (size_t a = 0; a < kArrays; a++) in.Words(&reinterpret_cast<LPWORD>(&pr)[a * MAX_PLAYER_ROLES + r], 1);
        for (auto& slot : pr.rgwEquipment) slot[r] %= MAX_OBJECTS;
        for (auto& slot : pr.rgwMagic) slot[r] %= MAX_OBJECTS;
        for (int k = 0; k < kMagicsChanged; k++)
        {
            const WORD m = pr.rgwMagic[k][r];
            if (m == 0) continue;
            in.Record(g.rgObject[m]);
            if (g.rgObject[m].magic.wMagicNumber < g.nMagic) in.Record(g.lprgMagic[g.rgObject[m].magic.wMagicNumber]);
        }
    }
    for (int k = 0; k < kInventoryChanged; k++)
    {
        INVENTORY& slot = gv.rgInventory[k];
        in.Record(slot);
        slot.wItem %= MAX_OBJECTS;
        slot.nAmount %= MAX_ITEM_AMOUNT + 1;
        slot.nAmountInUse %= MAX_ITEM_AMOUNT + 1;
    }

    // A member picks from its own magics and from the inventory, as the command menu offers them.
    int iCommand = 0;
    BATTLE_SetCommandSourceForTest(
        [&](WORD wPlayerIndex, BATTLECOMMAND* lpCommand)
        {
            const COMMAND& c = commands[iCommand++ % kCommands];
            const WORD r = gv.rgParty[wPlayerIndex % MAX_PLAYERS_IN_PARTY].wPlayerRole;
            auto type = static_cast<BATTLEACTIONTYPE>((c.bAction ^ kBattleActionAttack) % 9);
            WORD wObject = 0;
            if (type == kBattleActionMagic)
                wObject = pr.rgwMagic[c.bChoice % MAX_PLAYER_MAGICS][r];
            else if (type == kBattleActionThrowItem || type == kBattleActionUseItem)
                wObject = gv.rgInventory[c.bChoice % MAX_INVENTORY].wItem;
            // The menu offers no empty magic or inventory slot.
            const bool fNeedsObject =
                type == kBattleActionMagic || type == kBattleActionThrowItem || type == kBattleActionUseItem;
            if (fNeedsObject && wObject == 0) type = kBattleActionAttack;
            const bool fParty = type == kBattleActionUseItem || type == kBattleActionAttackMate ||
                                (type == kBattleActionMagic &&
                                 !(g.rgObject[wObject].magic.wFlags & kMagicFlagUsableToEnemy));
            const int nTargets = fParty ? MAX_PLAYERS_IN_PARTY : MAX_ENEMIES_IN_BATTLE;
            *lpCommand = {type, wObject,
                          static_cast<WORD>(c.bTarget == 0xFF ? 0xFFFF : c.bTarget % nTargets)};
            return TRUE;
        });

    FUZZGAME_Run([&] { QEL_StartBattle(wTeam, bFlags & 1); }, kBattleTime);

    BATTLE_SetCommandSourceForTest(nullptr);
    free(g.lprgEnemy);
    free(g.lprgEnemyTeam);
    free(g.lprgMagic);
    g.lprgEnemy = lpDemoEnemy;
    g.lprgEnemyTeam = lpDemoTeam;
    g.lprgMagic = lpDemoMagic;
    FUZZGAME_Run([] { QEL_InitGameData(0); }, 60000);
    return 0;
}
