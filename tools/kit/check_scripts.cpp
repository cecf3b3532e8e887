// Checks of the scripts: every reachable entry in each loop, through the one opcode table.
#include "tools/kit/checker.h"

#include "scene/opcodes.h"

// Walks a script from its start in one mode: every reachable entry is checked for its opcode and
// the numbers in its operands.
void CHECKER::WalkScript(int start, SCRIPTMODE mode)
{
    const GAMEDATA& g = *m_pData;
    // Entries still to follow in this mode. The inner loop runs down one straight path, and branch
    // targets found on the way wait here until that path ends. Scripts that start in a mode of
    // their own do not go on this stack, because everything on it is checked under the one mode
    // passed in.
    std::vector<int> stack = {start};
    while (!stack.empty())
    {
        int e = stack.back();
        stack.pop_back();
        for (;;)
        {
            // Number 0 stands for no script, so a path that arrives there simply ends without a
            // finding.
            if (e <= 0) break;
            // Must come before the table is indexed below, because fall-through can step one past
            // the end. With 100 entries, falling through entry 99 gives e = 100, and the message
            // names e - 1 = 99 as the entry that ran off.
            if (e >= g.nScriptEntry)
            {
                Error("sss.mkf", 4, "entry " + CHECK_Num(e - 1) + ": script runs past the last entry");
                break;
            }
            // The insert doubles as the visited test and is what makes loops in a script
            // terminate. The sets are kept per mode, so an entry shared by a trigger and an auto
            // script is examined once under each set of rules.
            if (!m_rgReached[mode].insert(e).second) break;
            const SCRIPTENTRY& s = g.lprgScriptEntry[e];
            const WORD op = s.wOperation;
            const std::string at = "entry " + CHECK_Num(e);
            const SCRIPTOPINFO* info = SCRIPT_OpInfo(op);
            // Without table information neither the operand kinds nor the next entry can be known,
            // so the path ends here.
            if (info == nullptr)
            {
                Error("sss.mkf", 4, at + ": unknown opcode " + CHECK_Hex(op));
                break;
            }
            // A fatal opcode stops the path, so entries behind it are checked only if another path
            // leads to them. The trigger test below works the same way for the other loop.
            if (mode == kModeAuto && !SCRIPT_RunsIn(op, kScriptLoopAuto))
            {
                Error("sss.mkf", 4, at + ": opcode " + CHECK_Hex(op) + " is fatal in an auto script");
                break;
            }
            if (mode == kModeTrigger && !SCRIPT_RunsIn(op, kScriptLoopTrigger))
            {
                Error("sss.mkf", 4, at + ": opcode " + CHECK_Hex(op) + " is fatal in a trigger script");
                break;
            }
            // A message entry has its index in operand 0 and is handled apart from the operand
            // kinds. A negative m_nMessages turns the test off; otherwise valid indexes run from 0
            // to m_nMessages - 1.
            if (op == 0xFFFF)
            {
                if (m_nMessages >= 0 && s.rgwOperand[0] >= m_nMessages)
                    Warn("sss.mkf", 4,
                         at + ": message " + CHECK_Num(s.rgwOperand[0]) + " is beyond the " +
                             CHECK_Num(m_nMessages) + " messages (shows nothing)");
            }
            else
                for (int k = 0; k < 3; k++)
                {
                    const WORD w = s.rgwOperand[k];
                    const std::string where = at + " (" + CHECK_Hex(op) + ") operand " + CHECK_Num(k);
                    // The table gives each operand a kind, and the kind alone picks the check, so
                    // one opcode can mix, say, an entry with an item.
                    switch (info->rgKind[k])
                    {
                        case kOpEntry:
                            // A jump target stays in the current mode, so it goes on the local
                            // stack. The bound is tested here as well as at the top of the loop,
                            // so that the finding names the operand holding the bad number. Target
                            // 0 is accepted and not followed.
                            if (w >= g.nScriptEntry)
                                Error("sss.mkf", 4,
                                      where + ": entry " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(g.nScriptEntry) + " entries");
                            else if (w != 0)
                                stack.push_back(w);
                            break;
                        case kOpScript:
                            // The operand names a script that runs in the trigger loop whatever
                            // mode this walk has, so the mode is given explicitly instead of being
                            // inherited through the stack.
                            RefScript("sss.mkf", 4, where, w, kModeTrigger);
                            break;
                        case kOpAutoScript:
                            RefScript("sss.mkf", 4, where, w, kModeAuto);
                            break;
                        case kOpEventObject:
                        case kOpEventObjectId:
                        {
                            // These two values name no numbered event object and pass unchecked.
                            if (w == 0 || w == 0xFFFF) break;
                            // Numbers above 0x9000 carry that offset and are reduced first: 0x9005
                            // is tested as event object 5. Event objects count from 1, so an id
                            // equal to nEventObject is still the last valid one.
                            const int id = w > 0x9000 ? w - 0x9000 : w;
                            if (id > g.nEventObject)
                                Error("sss.mkf", 4,
                                      where + ": event object " + CHECK_Num(id) + " is beyond the " +
                                          CHECK_Num(g.nEventObject) + " event objects");
                            break;
                        }
                        case kOpScene:
                            // Only opcode 0x0099 may carry 0xFFFF here; in any other opcode that
                            // value is checked like an ordinary scene number.
                            if (!(op == 0x0099 && w == 0xFFFF)) RefScene("sss.mkf", 4, where, w);
                            break;
                        case kOpItem:
                            RefItem("sss.mkf", 4, where, w);
                            break;
                        case kOpMagic:
                            RefMagic("sss.mkf", 4, where, w);
                            break;
                        case kOpPoison:
                            RefPoison("sss.mkf", 4, where, w);
                            break;
                        case kOpEnemy:
                            if (w != 0xFFFF) RefEnemy("sss.mkf", 4, where, w);
                            break;
                        case kOpStore:
                            if (w >= g.nStore)
                                Error("sss.mkf", 4,
                                      where + ": store " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(g.nStore) + " stores");
                            break;
                        case kOpTeam:
                            RefTeam("sss.mkf", 4, where, w);
                            break;
                        case kOpSound:
                            RefSound("sss.mkf", 4, where, w);
                            break;
                        case kOpSong:
                            RefSong("sss.mkf", 4, where, w);
                            break;
                        case kOpPalette:
                            if (!NonEmpty("pat.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": palette " + CHECK_Num(w) + " (pat.mkf) is missing");
                            break;
                        case kOpMovie:
                            if (!NonEmpty("rng.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": movie " + CHECK_Num(w) + " (rng.mkf) is missing");
                            break;
                        case kOpSprite:
                            if (w != 0) RefWalkSprite("sss.mkf", 4, where, w, false);
                            break;
                        case kOpBattleSprite:
                            if (w >= kBattleSprites)
                                Error("sss.mkf", 4,
                                      where + ": battle sprite " + CHECK_Num(w) + " is not below " +
                                          CHECK_Num(kBattleSprites));
                            break;
                        case kOpField:
                            // The record and the picture share one number but live in different
                            // archives, so both must exist. The picture is looked up only when the
                            // record does, which keeps it to one finding per operand.
                            if (w >= g.nBattleField)
                                Error("sss.mkf", 4,
                                      where + ": battle field " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(g.nBattleField) + " field records");
                            else if (!NonEmpty("fbp.mkf", w))
                                Error("sss.mkf", 4,
                                      where + ": battle field picture " + CHECK_Num(w) +
                                          " (fbp.mkf) is missing");
                            break;
                        case kOpFace:
                            if (w != 0 && !NonEmpty("rgm.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": face " + CHECK_Num(w) + " (rgm.mkf) is missing");
                            break;
                        case kOpMap:
                            if (MapFails(w))
                                Error("sss.mkf", 4, where + ": map " + CHECK_Num(w) + " cannot be loaded");
                            break;
                        case kOpWord:
                            if (w >= m_nWords)
                                Warn("sss.mkf", 4, where + ": word " + CHECK_Num(w) + " is beyond word.dat");
                            break;
                        case kOpRole:
                            if (w >= MAX_PLAYER_ROLES)
                                Error("sss.mkf", 4,
                                      where + ": role " + CHECK_Num(w) + " is not below " +
                                          CHECK_Num(MAX_PLAYER_ROLES));
                            break;
                        case kOpRolePlusOne:
                            // This kind stores the role plus one, so MAX_PLAYER_ROLES itself is
                            // still valid, unlike in the case above. A 0 passes too.
                            if (w > MAX_PLAYER_ROLES)
                                Error("sss.mkf", 4,
                                      where + ": role " + CHECK_Num(w) + " - 1 is not below " +
                                          CHECK_Num(MAX_PLAYER_ROLES));
                            break;
                        case kOpAttribute:
                            // PLAYERROLES is treated as a run of PLAYERS rows, one row per
                            // attribute, so the quotient of the sizes is the number of attributes
                            // and w is a row index.
                            if (w >= sizeof(PLAYERROLES) / sizeof(PLAYERS))
                                Error("sss.mkf", 4,
                                      where + ": attribute " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(sizeof(PLAYERROLES) / sizeof(PLAYERS)) + " of a role");
                            break;
                        case kOpSlotAttribute:
                            if (w < 11 || w > 16)
                                Error("sss.mkf", 4,
                                      where + ": equipment attribute " + CHECK_Num(w) + " is not 11 to 16");
                            break;
                        case kOpStatus:
                            if (w >= kStatusAll)
                                Error("sss.mkf", 4,
                                      where + ": status " + CHECK_Num(w) + " is not below " +
                                          CHECK_Num(kStatusAll));
                            break;
                        // Kinds without a case have no limit to test.
                        default:
                            break;
                    }
                }

            // Where control goes after this entry.
            bool fFallThrough = true;
            if (mode == kModeTrigger)
            {
                // After these opcodes a trigger script does not go on to the next entry in the
                // same run.
                if (op == 0x0000 || op == 0x0001 || op == 0x004E || op == 0x00A0) fFallThrough = false;
                // With operand 1 at zero these two count as unconditional, so the next entry is
                // not reached from here. Any other value leaves both ways open, and both are
                // walked.
                if ((op == 0x0002 || op == 0x0003) && s.rgwOperand[1] == 0) fFallThrough = false;
                // The next run resumes where 0x0001 stopped.
                if (op == 0x0001) m_todo.emplace_back(e + 1, kModeTrigger);
            }
            else
            {
                // The list is the trigger one without 0x0001, which in an auto script lets the
                // walk carry on to the next entry.
                if (op == 0x0000 || op == 0x004E || op == 0x00A0) fFallThrough = false;
                if ((op == 0x0002 || op == 0x0003) && s.rgwOperand[1] == 0) fFallThrough = false;
            }
            // Control may land on any of the operand 0 entries that follow. At entry 50 with
            // operand 3, this pushes 52 and 53, while 51 is reached by the ordinary fall-through
            // below. Operands 0 and 1 push nothing, and a target past the table is caught when it
            // is popped.
            if (op == 0x00A2)
                for (int k = 2; k <= s.rgwOperand[0]; k++) stack.push_back(e + k);
            if (!fFallThrough) break;
            e++;
        }
    }
}

// Walks everything queued in m_todo, so the starting points must have been collected before this
// is called.
void CHECKER::CheckScripts()
{
    if (!m_fTablesLoaded) return;
    const GAMEDATA& g = *m_pData;
    // Unknown opcodes are fatal wherever they are reached; report them even in entries nothing
    // seems to reach, since scripts are also started by numbers computed at run time.
    for (int e = 1; e < g.nScriptEntry; e++)
    {
        if (SCRIPT_OpInfo(g.lprgScriptEntry[e].wOperation) != nullptr) continue;
        Error("sss.mkf", 4,
              "entry " + CHECK_Num(e) + ": unknown opcode " + CHECK_Hex(g.lprgScriptEntry[e].wOperation));
        // Marking the entry in both modes makes a later walk stop at its visited test, so the same
        // opcode is not reported a second time.
        m_rgReached[kModeTrigger].insert(e);
        m_rgReached[kModeAuto].insert(e);
    }
    // A walk can queue further starts, so the list is tested afresh each round. It still runs dry,
    // because the reached sets only grow and an entry is expanded at most once per mode.
    while (!m_todo.empty())
    {
        // The pair is copied out before the pop, since the walk may add to m_todo while it runs.
        const auto [start, mode] = m_todo.back();
        m_todo.pop_back();
        WalkScript(start, mode);
    }
}
