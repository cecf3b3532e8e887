// The script loops: resume points, counting jumps, chance, waits, nesting and the last event
// object, auto scripts one step per call, and scripts that would read past the table, nest
// without end or loop without waiting ending the program with a message naming the entry.
#include "core/util_seam.h"
#include "scene/opcodes.h"
#include "tests/scripttest.h"
#include "video/video.h"

#include <stdexcept>
#include <string>

namespace
{
constexpr WORD kMsg = 1; // a message the demo holds, an ordinary line (no speaker title)

SCRIPTENTRY E(WORD op, WORD a = 0, WORD b = 0, WORD c = 0)
{
    return SCRIPTENTRY{op, {a, b, c}};
}

class Script : public ScriptTest
{
};

TEST_F(Script, ResumePoints)
{
    UseObjects(2);
    // 1: a line then stop; 3: a line then stop-resume-next; 5: set-resume-next then stop.
    UseScript({E(0xFFFF, kMsg), E(0x0000), E(0xFFFF, kMsg), E(0x0001), E(0x0008), E(0x0000)});
    const Uint32 t0 = GAMEFLOW_Now();
    EXPECT_EQ(Trigger(1, 1), 1);
    EXPECT_GT(GAMEFLOW_Now(), t0) << "the dialog waited for a key when it closed";
    EXPECT_EQ(Trigger(1, 1), 1) << "talking again shows the same line";
    EXPECT_EQ(Trigger(3, 1), 5);
    EXPECT_EQ(Trigger(5, 1), 6);
    EXPECT_EQ(Trigger(0, 1), 0) << "entry 0 is no script";
}

TEST_F(Script, CountingStopAndJump)
{
    UseObjects(2);
    // 1: stop-resume-at 9 with count 3, then stop-resume-next.
    // 3: jump to 6 (which stops) with count 2, then 5 stops with resume 7.
    UseScript({E(0x0002, 9, 3), E(0x0001), E(0x0003, 6, 2), E(0x0002, 7), E(0x0000), E(0x0000)});
    EXPECT_EQ(Trigger(1, 1), 9);
    EXPECT_EQ(Trigger(1, 1), 9);
    EXPECT_EQ(Trigger(1, 1), 3) << "the third run falls through";
    EXPECT_EQ(Object(1).nScriptIdleFrame, 0);
    EXPECT_EQ(Trigger(1, 1), 9) << "the count starts again";

    EXPECT_EQ(Trigger(3, 2), 3) << "the jump to the stop at 6 keeps the start as resume point";
    EXPECT_EQ(Trigger(3, 2), 7) << "the second time falls through to 4";
    EXPECT_EQ(Object(2).nScriptIdleFrame, 0);
}

TEST_F(Script, ChanceOfOnePercentNeverContinues)
{
    UseObjects(1);
    // 1: chance 1 % else 4; 2: stop-resume-next (3); 4: stop-resume-next (5).
    UseScript({E(0x0006, 1, 3), E(0x0001), E(0x0001), E(0x0000)});
    for (int i = 0; i < 50; i++) ASSERT_EQ(Trigger(1, 1), 4);
    UseScript({E(0x0006, 101, 3), E(0x0001), E(0x0001)});
    EXPECT_EQ(Trigger(1, 1), 3) << "101 % always continues";
}

TEST_F(Script, WaitFramesAndRedraw)
{
    UseObjects(1);
    UseScript({E(0x0009, 0), E(0x0000), E(0x0009, 3), E(0x0000), E(0x0005, 0, 2), E(0x0000)});
    struct Case
    {
        WORD entry;
        Uint32 ms;
    } cases[] = {{1, 100}, {3, 300}, {5, 120}};
    for (const Case& c : cases)
    {
        const Uint32 t0 = GAMEFLOW_Now();
        Trigger(c.entry, 1);
        const Uint32 dt = GAMEFLOW_Now() - t0;
        EXPECT_GE(dt, c.ms) << c.entry;
        EXPECT_LT(dt, c.ms + 20) << c.entry;
    }
}

TEST_F(Script, CallsAndTheLastEventObject)
{
    UseObjects(3);
    // 1: call 4 for the same object, then 4 for object 3; 4: set the current object's state.
    UseScript({E(0x0004, 4), E(0x0004, 4, 3), E(0x0000), E(0x0049, 0, 7), E(0x0000)});
    Trigger(1, 2);
    EXPECT_EQ(Object(2).sState, 7);
    EXPECT_EQ(Object(3).sState, 7);
    Object(2).sState = 0;
    Object(3).sState = 0;
    Trigger(4, 0xFFFF);
    EXPECT_EQ(Object(3).sState, 7) << "0xFFFF is the object of the previous trigger script (the call's)";
    EXPECT_EQ(Object(2).sState, 0);
}

TEST_F(Script, AutoScriptsStepOncePerCall)
{
    UseObjects(1);
    // 1: wait 5; 2: jump now to 4 with count 2; 3: stop; 4: chance 1 % else run 6 now;
    // 5: nothing; 6: nothing (0x00A7); 7: jump next frame to 1; 8: jump now to itself.
    UseScript({E(0x0009, 5), E(0x0003, 4, 2), E(0x0000), E(0x0006, 1, 6), E(0x0001), E(0x00A7), E(0x0002, 1),
               E(0x0003, 8)});
    for (int i = 0; i < 4; i++) ASSERT_EQ(QEL_RunAutoScript(1, 1), 1) << i;
    EXPECT_EQ(QEL_RunAutoScript(1, 1), 2);
    EXPECT_EQ(Object(1).wScriptIdleFrameCountAuto, 0);
    EXPECT_EQ(QEL_RunAutoScript(2, 1), 7) << "the jump ran 4, which ran 6 in the same call";
    EXPECT_EQ(QEL_RunAutoScript(2, 1), 3) << "the count was reached";
    EXPECT_EQ(QEL_RunAutoScript(3, 1), 3) << "a stop stays";
    EXPECT_EQ(QEL_RunAutoScript(7, 1), 1);
    EXPECT_EQ(QEL_RunAutoScript(8, 1), 8) << "a jump to itself goes on next frame";
}

TEST_F(Script, DescriptionLinesAreDrawn)
{
    UseScript({E(0xFFFF, kMsg), E(0x0000)});
    SDL_FillRect(gpScreen, nullptr, 0);
    const auto inked = [](int x0, int y0)
    {
        const BYTE* p = static_cast<const BYTE*>(gpScreen->pixels);
        for (int y = y0; y < y0 + 16; y++)
            for (int x = x0; x < x0 + 60; x++)
                if (p[y * gpScreen->pitch + x] == 0x2E) return true;
        return false;
    };
    EXPECT_EQ(QEL_RunAutoScript(1, 2), 2);
    EXPECT_TRUE(inked(100, 2 * 16 + 3));
    EXPECT_EQ(QEL_RunAutoScript(1, 0x8001), 2);
    EXPECT_TRUE(inked(75, 16 + 150));
}

// The engine runs an audio thread: the dying child starts afresh instead of inheriting it.
class ScriptDeath : public Script
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Script::SetUp();
    }
};

TEST_F(ScriptDeath, BadScriptsEndTheProgramNamingTheEntry)
{
    UseObjects(1);
    UseScript({E(0x0032, 1, 2, 3), E(0x0003, 3), E(0x0003, 99), E(0x0004, 4), E(0x0003, 5), E(0x0005),
               E(0x0002, 1, 2)});
    const auto trigger = [](WORD entry, WORD id) { QEL_RunTriggerScript(entry, id); };
    EXPECT_EXIT(trigger(1, 1), testing::ExitedWithCode(255),
                "SCRIPT: Invalid Instruction at    1: \\(  32 -    1,    2,    3\\)");
    EXPECT_EXIT(trigger(2, 1), testing::ExitedWithCode(255), "entry   63 is past the 8 entries");
    EXPECT_EXIT(trigger(4, 1), testing::ExitedWithCode(255), "inside one another more than 64 deep at    4");
    EXPECT_EXIT(trigger(5, 1), testing::ExitedWithCode(255), "endless loop without a wait at    5");
    EXPECT_EXIT(QEL_RunAutoScript(6, 1), testing::ExitedWithCode(255),
                "Invalid Instruction at    6: \\(   5 -");
    EXPECT_EXIT(trigger(7, 0), testing::ExitedWithCode(255),
                "counting instruction without event object 0 at    7");
}

TEST_F(Script, AnEndlessLoopWithASlowStepInEveryPassStopsSoon)
{
    // Each pass adds 1 to the money and reloads the party's sprites or the scene's map, or fades
    // in a palette that does not exist (at once): such a step counts as many instructions, or
    // the bound takes minutes to reach.
    UseObjects(1);
    const WORD wMap = gpGlobals->g.rgScene[0].wMapNum;
    gpGlobals->wNumPalette = 0xFF;
    for (const SCRIPTENTRY reload : {E(0x0098, 1), E(0x0099, 0xFFFF, wMap), E(0x0051, 1)})
    {
        SCOPED_TRACE(reload.wOperation);
        UseScript({E(0x001E, 1), reload, E(0x0003, 1)});
        gpGlobals->dwCash = 0;
        UTIL_SetFatalHookForTest([](const char* lpszMessage) { throw std::runtime_error(lpszMessage); });
        std::string message;
        try
        {
            QEL_RunTriggerScript(1, 1);
        }
        catch (const std::runtime_error& e)
        {
            message = e.what();
        }
        UTIL_SetFatalHookForTest(nullptr);
        EXPECT_NE(message.find("endless loop without a wait"), std::string::npos) << message;
        EXPECT_GT(gpGlobals->dwCash, 100u);
        EXPECT_LT(gpGlobals->dwCash, 1000u);
    }
}

TEST(ScriptOpTable, DescribesEveryOpcode)
{
    // The interpreter's range, its empty slots, and the loops' own instructions.
    for (unsigned op = 0; op <= 0xFFFF; op++)
    {
        const bool known =
            op == 0xFFFF || (op <= 0x00A7 && op != 0x0032 && op != 0x0048 && op != 0x0072 && op != 0x009D);
        ASSERT_EQ(SCRIPT_OpInfo(static_cast<WORD>(op)) != nullptr, known) << std::hex << op;
    }
    for (WORD op : {0x0005, 0x0007, 0x0008, 0x000A, 0x003B, 0x003C, 0x003D, 0x003E, 0x008E})
        EXPECT_FALSE(SCRIPT_RunsIn(op, kScriptLoopAuto)) << std::hex << op;
    EXPECT_FALSE(SCRIPT_RunsIn(0x00A7, kScriptLoopTrigger));
    EXPECT_EQ(SCRIPT_OpByMnemonic("play_music")->wOp, 0x0043);
    for (const SCRIPTOPINFO& info : g_rgScriptOps)
        EXPECT_EQ(SCRIPT_OpByMnemonic(info.lpszMnemonic), &info) << info.lpszMnemonic << " is unique";
}
} // namespace
