// battle: one battle of a data set fought headless by the engine itself, on a clock of its own,
// with the party's commands chosen the way an automatic battle chooses them; prints what every
// action did, for balancing a data set.
#include "tools/command.h"
#include "tools/kit/text.h"
#include "tools/virtualclock.h"

#include "audio/sound.h"
#include "battle/battle_seam.h"
#include "battle/fight.h"
#include "core/input.h"
#include "core/main.h"
#include "core/util.h"
#include "core/util_seam.h"
#include "data/global.h"
#include "text/font.h"
#include "text/text.h"
#include "ui/ui.h"
#include "video/video.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// What the log compares before and after an action.
struct FIGHTERS
{
    // The party arrays are indexed by place in the party and not by role number. CMD_Snapshot does
    // the translation, and places beyond the last member stay zero.
    WORD rgwHP[MAX_PLAYERS_IN_PARTY], rgwMP[MAX_PLAYERS_IN_PARTY];
    WORD rgwStatus[MAX_PLAYERS_IN_PARTY][kStatusAll];
    WORD rgwPoison[MAX_PLAYERS_IN_PARTY][MAX_POISONS];
    WORD rgwEnemy[MAX_ENEMIES_IN_BATTLE]; // object, 0 for none
    // Signed so that a blow larger than the remaining health reads as a small negative number: 10
    // - 15 stored in a WORD is 65531, but -5 as a SHORT. CMD_Changes prints such values as 0.
    SHORT rgsHealth[MAX_ENEMIES_IN_BATTLE];
    WORD rgwEnemyStatus[MAX_ENEMIES_IN_BATTLE][kStatusAll];
    WORD rgwEnemyPoison[MAX_ENEMIES_IN_BATTLE][MAX_POISONS];
    DWORD dwCash;
};

// Indexed by status number, so the order must follow the engine's status enumeration. Each entry
// has to read well after "is" and "is no longer".
const char* const kStatusNames[kStatusAll] = {"confused", "slowed",    "asleep", "silenced",      "a puppet",
                                              "brave",    "protected", "hasted", "striking twice"};

// Falls back to the number, such as "#123", when the name is null or converts to nothing, so a log
// line is never left without a subject.
std::string CMD_Word(WORD w)
{
    LPCSTR s = QEL_GetWord(w);
    const std::string text = KIT_ToUtf8Lossy(s != nullptr ? s : "", fIsBig5);
    return text.empty() ? "#" + std::to_string(w) : text;
}

std::string CMD_Member(int i)
{
    return CMD_Word(gpGlobals->g.PlayerRoles.rgwName[QEL_BattleRole(i)]);
}

// The position tells apart two enemies of the same kind. The object is passed in and not read from
// the battle, because a defeated enemy's slot is already 0 and its name must come from an earlier
// snapshot.
std::string CMD_Enemy(int j, WORD wObject)
{
    return "[" + std::to_string(j) + "] " + CMD_Word(wObject);
}

// Copies the values out of the engine's live state, so that two calls around an action can be
// compared. The structure starts zeroed, which makes unused enemy places read as "no object".
FIGHTERS CMD_Snapshot()
{
    FIGHTERS f{};
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        f.rgwHP[i] = pr.rgwHP[r];
        f.rgwMP[i] = pr.rgwMP[r];
        for (int s = 0; s < kStatusAll; s++) f.rgwStatus[i][s] = gpGlobals->rgPlayerStatus[r][s];
        // The two engine tables are laid out differently: statuses are indexed by role and then
        // status, poisons by slot and then party place. Mixing up r and i here would report
        // another member's poisons.
        for (int n = 0; n < MAX_POISONS; n++) f.rgwPoison[i][n] = gpGlobals->rgPoisonStatus[n][i].wPoisonID;
    }
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        const BATTLEENEMY& en = g_Battle.rgEnemy[j];
        f.rgwEnemy[j] = en.wObjectID;
        f.rgsHealth[j] = static_cast<SHORT>(en.e.wHealth);
        for (int s = 0; s < kStatusAll; s++) f.rgwEnemyStatus[j][s] = en.rgwStatus[s];
        for (int n = 0; n < MAX_POISONS; n++) f.rgwEnemyPoison[j][n] = en.rgPoisons[n].wPoisonID;
    }
    f.dwCash = gpGlobals->dwCash;
    return f;
}

// "gains/loses STATUS" and "poisoned by P / cured of P" between two sets.
void CMD_StatusChanges(std::vector<std::string>& out, const std::string& who, const WORD* before,
                       const WORD* after, const WORD* poisonBefore, const WORD* poisonAfter)
{
    for (int s = 0; s < kStatusAll; s++)
    {
        // Only the change between zero and nonzero counts. A status going from 3 to 2 prints
        // nothing, while 0 to 3 or 1 to 0 does.
        if ((before[s] != 0) == (after[s] != 0)) continue;
        out.push_back(who + (after[s] != 0 ? " is " : " is no longer ") + kStatusNames[s]);
    }
    // Sets make the comparison independent of slot order, so a poison that moves to another slot
    // is not reported as cured and caught again. Zero stands for an empty slot and is skipped in
    // both loops.
    const std::set<WORD> was(poisonBefore, poisonBefore + MAX_POISONS),
        is(poisonAfter, poisonAfter + MAX_POISONS);
    for (WORD p : is)
        if (p != 0 && !was.count(p)) out.push_back(who + " is poisoned by " + CMD_Word(p));
    for (WORD p : was)
        if (p != 0 && !is.count(p)) out.push_back(who + " is cured of " + CMD_Word(p));
}

// Turns two snapshots into lines of text: party first, then enemies, then money. An empty result
// means nothing the log tracks has changed, and OnAction prints "no effect" for it.
std::vector<std::string> CMD_Changes(const FIGHTERS& a, const FIGHTERS& b)
{
    std::vector<std::string> out;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const std::string who = CMD_Member(i);
        if (a.rgwHP[i] != b.rgwHP[i])
            out.push_back(who + " HP " + std::to_string(a.rgwHP[i]) + " -> " + std::to_string(b.rgwHP[i]) +
                          (b.rgwHP[i] == 0 ? ", falls" : ""));
        if (a.rgwMP[i] != b.rgwMP[i])
            out.push_back(who + " MP " + std::to_string(a.rgwMP[i]) + " -> " + std::to_string(b.rgwMP[i]));
        CMD_StatusChanges(out, who, a.rgwStatus[i], b.rgwStatus[i], a.rgwPoison[i], b.rgwPoison[i]);
    }
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        if (a.rgwEnemy[j] == 0 && b.rgwEnemy[j] == 0) continue;
        // A different object in the place means a new fighter, by summoning or by transformation.
        // Its health and statuses can't be compared with those of the former occupant, so one line
        // is printed and the rest is skipped.
        if (a.rgwEnemy[j] != b.rgwEnemy[j] && b.rgwEnemy[j] != 0)
        {
            out.push_back(CMD_Enemy(j, b.rgwEnemy[j]) + " appears with " + std::to_string(b.rgsHealth[j]) +
                          " health");
            continue;
        }
        // Here the place holds the same object as before or has been emptied, so the earlier
        // snapshot is the one sure to have the name.
        const std::string who = CMD_Enemy(j, a.rgwEnemy[j]);
        // An emptied place is reported even if the health figure didn't change, so an enemy that
        // leaves the field still gets its "defeated" line.
        if (a.rgsHealth[j] != b.rgsHealth[j] || b.rgwEnemy[j] == 0)
            out.push_back(who + " health " + std::to_string(a.rgsHealth[j]) + " -> " +
                          std::to_string(std::max<int>(b.rgsHealth[j], 0)) +
                          (b.rgwEnemy[j] == 0 ? ", defeated" : ""));
        CMD_StatusChanges(out, who, a.rgwEnemyStatus[j], b.rgwEnemyStatus[j], a.rgwEnemyPoison[j],
                          b.rgwEnemyPoison[j]);
    }
    if (a.dwCash != b.dwCash)
        out.push_back("money " + std::to_string(a.dwCash) + " -> " + std::to_string(b.dwCash));
    return out;
}

// The name comes from the snapshot taken before the action, since the target may be gone by the
// time the line is printed. A negative target means all: the 0xFFFF set by CMD_AutoCommand is -1
// when read as a SHORT.
std::string CMD_EnemyTarget(SHORT sTarget, const FIGHTERS& before)
{
    if (sTarget < 0) return "all enemies";
    return CMD_Enemy(sTarget, before.rgwEnemy[std::min<int>(sTarget, MAX_ENEMIES_IN_BATTLE - 1)]);
}

std::string CMD_PartyTarget(SHORT sTarget)
{
    return sTarget >= 0 && sTarget <= QEL_BattleLastPlayer() ? CMD_Member(sTarget) : "the party";
}

// The member's action as it was carried out (after the battle's own checks).
std::string CMD_PlayerDeed(int i, const FIGHTERS& before)
{
    const BATTLEACTION& act = g_Battle.rgPlayer[i].action;
    // Looked up for every action type, though wActionID may not be a magic at all. The clamp keeps
    // the index inside the table, and the result is used only in the magic case, where it decides
    // which side the target number refers to.
    const BOOL fOnEnemies =
        gpGlobals->g.rgObject[std::min<int>(act.wActionID, MAX_OBJECTS - 1)].magic.wFlags &
        kMagicFlagUsableToEnemy;
    switch (act.ActionType)
    {
        case kBattleActionPass:
            return "waits";
        case kBattleActionDefend:
            return "defends";
        case kBattleActionAttack:
            return "attacks " + CMD_EnemyTarget(act.sTarget, before);
        case kBattleActionMagic:
            return "casts " + CMD_Word(act.wActionID) + " on " +
                   (fOnEnemies ? CMD_EnemyTarget(act.sTarget, before) : CMD_PartyTarget(act.sTarget));
        case kBattleActionCoopMagic:
            return "leads the joint magic " + CMD_Word(QEL_GetPlayerCooperativeMagic(QEL_BattleRole(i)));
        case kBattleActionFlee:
            return "tries to flee";
        case kBattleActionThrowItem:
            return "throws " + CMD_Word(act.wActionID) + " at " + CMD_EnemyTarget(act.sTarget, before);
        case kBattleActionUseItem:
            return "uses " + CMD_Word(act.wActionID) + " on " + CMD_PartyTarget(act.sTarget);
        case kBattleActionAttackMate:
            return "strikes a partner in confusion";
    }
    return "acts";
}

// The engine call takes no index and so can't tell enemies apart. This must be called from the
// "done" notice of enemy j, before another enemy makes its choice.
std::string CMD_EnemyDeed(int j)
{
    switch (BATTLE_GetEnemyChoiceForTest())
    {
        case kEnemyChoiceBlow:
            return "attacks";
        case kEnemyChoiceMagic:
            return "casts " + CMD_Word(g_Battle.rgEnemy[j].e.wMagic);
        default:
            return "loses its turn";
    }
}

void CMD_PrintEnemies()
{
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        const BATTLEENEMY& en = g_Battle.rgEnemy[j];
        if (en.wObjectID == 0) continue;
        printf("enemy %s: level %d, health %d\n", CMD_Enemy(j, en.wObjectID).c_str(), en.e.wLevel,
               en.e.wHealth);
    }
}

// Rounds: each fighter standing at the start of a round acts once before the next one begins.
class BATTLELOG
{
public:
    explicit BATTLELOG(int nRounds) : m_nRounds(nRounds) {}

    // Called twice for each action: with fDone false just before it, and true just after. The
    // first call opens a round if needed and takes the snapshot; the second prints the deed and
    // what it changed, then closes the round when nobody is left to act.
    void OnAction(BOOL fEnemy, WORD wIndex, BOOL fDone)
    {
        if (!fDone)
        {
            // Round 0 means no action has been seen yet. The enemies are listed from here because
            // QEL_StartBattle sets them up itself, after CMD_Battle has handed over control.
            if (m_iRound == 0) CMD_PrintEnemies();
            // Must precede the empty test. A fighter who fell between actions, for example to
            // poison, would otherwise stay pending and the next round would never start.
            Prune();
            if (m_Pending.empty()) StartRound();
            m_Before = CMD_Snapshot();
            // Turn-start and ready scripts change things between actions.
            if (m_fActed)
            {
                // Compares the end of the previous action with the start of this one. m_fActed
                // guards the first action, when m_After is still all zeros and every value would
                // look changed.
                const std::vector<std::string> changes = CMD_Changes(m_After, m_Before);
                if (!changes.empty()) printf("  between actions\n");
                for (const std::string& line : changes) printf("    %s\n", line.c_str());
            }
            return;
        }
        // An enemy is named from m_Before because the action may have emptied its own place.
        const std::string who = fEnemy ? CMD_Enemy(wIndex, m_Before.rgwEnemy[wIndex]) : CMD_Member(wIndex);
        printf("  %s %s\n", who.c_str(),
               fEnemy ? CMD_EnemyDeed(wIndex).c_str() : CMD_PlayerDeed(wIndex, m_Before).c_str());
        const std::vector<std::string> changes = CMD_Changes(m_Before, CMD_Snapshot());
        for (const std::string& line : changes) printf("    %s\n", line.c_str());
        if (changes.empty()) printf("    no effect\n");
        m_After = CMD_Snapshot();
        m_fActed = true;
        // Erasing a key that isn't there does nothing. A fighter who acts twice in a round, or one
        // who joined after it began, is logged without upsetting the count.
        m_Pending.erase({fEnemy, wIndex});
        Prune();
        // Stopped like a script ends a battle, once the last round given is over.
        if (m_Pending.empty() && m_iRound >= m_nRounds && g_Battle.BattleResult == kBattleResultOnGoing)
        {
            // Reached only while the battle is still going on, so a victory on the last permitted
            // action keeps its own result. m_fStopped lets CMD_Battle tell this stop from a battle
            // that a script terminated.
            g_Battle.BattleResult = kBattleResultTerminated;
            m_fStopped = true;
        }
    }

    int Rounds() const { return m_iRound; }
    bool Stopped() const { return m_fStopped; }

private:
    // An enemy stands as long as its place holds an object, whatever its health. A member stands
    // with HP left, or with none while the puppet status lasts, since a puppet goes on acting.
    static bool Standing(BOOL fEnemy, int i)
    {
        if (fEnemy) return g_Battle.rgEnemy[i].wObjectID != 0;
        const WORD r = QEL_BattleRole(i);
        return gpGlobals->g.PlayerRoles.rgwHP[r] > 0 || gpGlobals->rgPlayerStatus[r][kStatusPuppet] > 0;
    }

    void Prune()
    {
        for (auto it = m_Pending.begin(); it != m_Pending.end();)
            it = Standing(it->first, it->second) ? std::next(it) : m_Pending.erase(it);
    }

    // Fixes who the round waits for. Enemies that appear later are not added until the next round
    // starts.
    void StartRound()
    {
        printf("round %d\n", ++m_iRound);
        for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
            if (Standing(FALSE, i)) m_Pending.insert({FALSE, i});
        for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
            if (Standing(TRUE, j)) m_Pending.insert({TRUE, j});
    }

    int m_nRounds;
    int m_iRound = 0;
    bool m_fStopped = false;
    // Fighters who have still to act this round, keyed by side (TRUE for enemies) and place.
    std::set<std::pair<BOOL, int>> m_Pending;
    // State just before the current action, and just after the latest finished one. The gap
    // between them is what "between actions" reports.
    FIGHTERS m_Before{}, m_After{};
    bool m_fActed = false;
};

// The command of an automatic battle: the strongest attack magic the member can pay for, else an
// attack on the default target.
BOOL CMD_AutoCommand(WORD wPlayerIndex, BATTLECOMMAND* lpCommand)
{
    const WORD r = QEL_BattleRole(wPlayerIndex);
    const WORD w = QEL_BattleUIPickAutoMagic(r, 9999);
    const WORD wTarget = static_cast<WORD>(QEL_BattleSelectAutoTarget());
    // Zero means no magic was picked, and the member attacks. Otherwise a magic flagged for all
    // targets gets 0xFFFF in place of the single target chosen above.
    if (w == 0)
        *lpCommand = {kBattleActionAttack, 0, wTarget};
    else
        *lpCommand = {kBattleActionMagic, w,
                      (gpGlobals->g.rgObject[w].magic.wFlags & kMagicFlagApplyToAll) ? WORD(0xFFFF)
                                                                                     : wTarget};
    return TRUE;
}

// The whole text must be one number between lo and hi, both included. The output is written only
// on success, so an option that is refused leaves the caller's default in place.
bool CMD_ParseNumber(const std::string& text, long lo, long hi, long* lpValue)
{
    char* end = nullptr;
    const long v = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
    *lpValue = v;
    return true;
}

bool CMD_ParseParty(const std::string& text, std::vector<WORD>* lpRoles)
{
    size_t start = 0;
    // The <= makes empty text and a trailing comma yield one more, empty piece, which
    // CMD_ParseNumber refuses. "0,2" gives 0, then 2, and start becomes 4, past the length of 3.
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        long r;
        if (!CMD_ParseNumber(text.substr(start, comma - start), 0, MAX_PLAYER_ROLES - 1, &r)) return false;
        lpRoles->push_back(static_cast<WORD>(r));
        start = comma + 1;
    }
    return !lpRoles->empty() && lpRoles->size() <= MAX_PLAYERS_IN_PARTY;
}

// Printed before and after the battle. The second printing shows levels, HP and MP as the victory
// payout left them.
void CMD_PrintParty()
{
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        printf("party %d: %s (role %d, level %d) HP %d/%d MP %d/%d\n", i, CMD_Member(i).c_str(), r,
               pr.rgwLevel[r], pr.rgwHP[r], pr.rgwMaxHP[r], pr.rgwMP[r], pr.rgwMaxMP[r]);
    }
}

const char* CMD_ResultName(BATTLERESULT result)
{
    switch (result)
    {
        case kBattleResultWon:
            return "won";
        case kBattleResultLost:
            return "lost";
        case kBattleResultFleed:
            return "fled";
        default:
            return "terminated";
    }
}

int CMD_Battle(const KITCALL& call)
{
    long iTeam, iSeed = 1, nRounds = 100, iField = 0;
    // This checks only that TEAM is a number that fits a WORD. Whether the team exists can't be
    // known until the data is loaded, so that is tested further down.
    if (!CMD_ParseNumber(call.args[1], 0, 65535, &iTeam))
        return CMD_Usage(call, call.args[1] + ": not a team number");
    std::vector<WORD> roles;
    if (!CMD_ParseParty(call.Value("--party", "0,1,2"), &roles))
        return CMD_Usage(call, "--party takes one to three role numbers 0 to 5, separated by commas");
    if (call.Has("--seed") && !CMD_ParseNumber(call.Value("--seed"), 0, 0x7FFFFFFF, &iSeed))
        return CMD_Usage(call, "--seed takes a number 0 to 2147483647");
    if (call.Has("--rounds") && !CMD_ParseNumber(call.Value("--rounds"), 1, 100000, &nRounds))
        return CMD_Usage(call, "--rounds takes a number 1 to 100000");
    if (call.Has("--field") && !CMD_ParseNumber(call.Value("--field"), 0, 65535, &iField))
        return CMD_Usage(call, "--field takes a battle field number");

    const std::string dir = call.args[0];
    // Looked for up front so that a missing file is named in an ordinary failure; once start-up
    // begins, errors end the whole program. It also has to happen before the change of folder,
    // because DIR may be a relative path.
    for (const char* name : {"pat.mkf", "fbp.mkf", "mgo.mkf", "ball.mkf", "data.mkf", "f.mkf", "fire.mkf",
                             "rgm.mkf", "sss.mkf", "abc.mkf", "word.dat", "m.msg"})
        if (!fs::is_regular_file(fs::path(dir) / name))
            return CMD_Fail((fs::path(dir) / name).string() + ": missing");

    // The engine opens its data from the current folder, so DIR becomes that folder for the length
    // of the battle and the old one is restored at the end.
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    // SDL reads this variable when its video part starts, so it must be set before SDL_Init. The
    // dummy driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    KIT_UseVirtualClock(true);
    // The engine's own start-up without audio; a stage that fails ends with the engine's message.
    if (SDL_Init(SDL_INIT_VIDEO) == -1) TerminateOnError("Could not initialize SDL: %s.\n", SDL_GetError());
    if (VIDEO_Init(320, 200, FALSE) != 0) TerminateOnError("Could not initialize Video.\n");
    if (QEL_InitGlobals() != 0) TerminateOnError("Could not initialize global data.\n");
    QEL_InitFont();
    if (QEL_InitUI() != 0) TerminateOnError("Could not initialize UI subsystem: -1.\n");
    if (QEL_InitText() != 0) TerminateOnError("Could not initialize text subsystem.\n");
    QEL_InitInput();
    QEL_InitGameData(0);
    // Without audio the songs a battle asks for (its music, the victory fanfare) stay silent.
    g_fNoMusic = TRUE;

    int status = kExitOK;
    const GAMEDATA& g = gpGlobals->g;
    // The bounds test comes first so that the table isn't read past its end. A team whose first
    // place is 0xFFFF has no enemies and is refused too.
    if (iTeam >= g.nEnemyTeam || g.lprgEnemyTeam[iTeam].rgwEnemy[0] == 0xFFFF)
    {
        // The status is kept and not returned at once, so that the shutdown, clock and folder
        // steps at the end run in this case too.
        status = CMD_Fail(dir + ": no enemy team " + std::to_string(iTeam) + " (teams 0 to " +
                          std::to_string(g.nEnemyTeam - 1) + ", each with at least one place)");
    }
    else
    {
        // Set after QEL_InitGameData so that it replaces the party a new game starts with. The
        // field is the index of the last member and not a count: three roles store 2.
        gpGlobals->wMaxPartyMemberIndex = static_cast<WORD>(roles.size() - 1);
        for (size_t i = 0; i < roles.size(); i++) gpGlobals->rgParty[i].wPlayerRole = roles[i];
        gpGlobals->wNumBattleField = static_cast<WORD>(iField);
        // Seeded right before the battle, so random numbers drawn during start-up can't shift its
        // course.
        UTIL_SetRandomSeedForTest(static_cast<INT>(iSeed));

        printf("team %ld on field %ld, seed %ld\n", iTeam, iField, iSeed);
        CMD_PrintParty();
        BATTLELOG log(static_cast<int>(nRounds));
        BATTLE_SetCommandSourceForTest(CMD_AutoCommand);
        // The lambda holds log by reference, so the observer has to be cleared before log goes out
        // of scope; that is done right after the battle.
        BATTLE_SetActionObserverForTest([&](BOOL fEnemy, WORD wIndex, BOOL fDone)
                                        { log.OnAction(fEnemy, wIndex, fDone); });
        // The whole battle runs inside this call, and the two hooks are called from within it. All
        // the round and action lines are printed before it returns.
        const BATTLERESULT result = QEL_StartBattle(static_cast<WORD>(iTeam), FALSE);
        BATTLE_SetCommandSourceForTest(nullptr);
        BATTLE_SetActionObserverForTest(nullptr);

        if (log.Stopped())
            printf("stopped after %d rounds\n", log.Rounds());
        else
            printf("result: %s after %d rounds, %d experience and %d money gained\n", CMD_ResultName(result),
                   log.Rounds(), g_Battle.iExpGained, g_Battle.iCashGained);
        CMD_PrintParty();
    }
    QEL_Shutdown();
    KIT_UseVirtualClock(false);
    fs::current_path(old);
    return status;
}

// The defaults named in these texts are set in CMD_Battle: the party in the call to Value, the
// others where the variables are declared. Change both places together.
const KITCOMMAND kBattle = {
    .name = "battle",
    .args = {{"DIR", kArgInDir}, {"TEAM", kArgText}},
    .options = {{"--party", "ROLES", "the fighting roles, e.g. 0,1,2 (the default); one to three of 0 to 5"},
                {"--seed", "N", "the random seed (1 by default; 0 takes one from the clock)"},
                {"--rounds", "N", "stop after N rounds (100 by default)"},
                {"--field", "N", "the battle field whose elements apply (0 by default)"}},
    .summary = "fight enemy team TEAM of the data set in DIR headless and print what every action did",
    .help = "  The engine's own battle, on a clock of its own, for a new game's party: each member's\n"
            "  command is the one an automatic battle picks (the strongest attack magic it can pay for,\n"
            "  else an attack on the default target), under the ordinary rules (magic costs MP). A round\n"
            "  ends when every fighter standing at its start has acted. Each action is one line, followed\n"
            "  by the HP, MP, health, statuses and poisons it changed; the result line follows, then the\n"
            "  party after the victory payout. The same seed gives the same log.\n",
    .run = CMD_Battle,
};
} // namespace

CMD_REGISTER(kBattle);
