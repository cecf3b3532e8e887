// Scenario files: a game-flow run written as text, one step per line (see tests/scenarios/README.md).
// The parser turns a file into a SCENARIO; the runner plays it on the game-flow driver.
#pragma once

#include "common.h"

#include <functional>
#include <string>
#include <vector>

typedef enum tagSTEPKIND
{
    kStepPress,   // key down, and up after dwHold ms
    kStepHold,    // key down
    kStepRelease, // key up
    kStepShot,    // save the screen as NAME.png in the output folder
    kStepGolden,  // compare the screen with the golden picture NAME.png
    kStepWindow,  // compare the window's true-colour picture with the golden picture NAME.png
    kStepDump,    // print named values
    kStepExpect,  // compare a named value (the name "exit": the game must end the process)
    kStepSet,     // change a named value
    kStepStop,    // end the run here
    kStepUntil,   // wait for a condition; the steps after it count from when it held
    kStepWalk,    // hold direction keys in turn, the next after each step taken, until a condition
} STEPKIND;

typedef struct tagSCENARIOSTEP
{
    int iLine;
    std::string strText; // the line as written, for messages
    STEPKIND kind;
    bool fAtEnd; // after the run has ended rather than at dwAt
    Uint32 dwAt;
    SDLKey key;
    SDLMod mod;
    std::vector<SDLKey> rgWalkKeys; // walk: the keys taken in turn
    Uint32 dwHold;
    std::vector<std::string> rgNames; // dump: the names; shot, golden, expect, set: one
    std::string strOp;                // expect: = != < <= > >=
    long long llValue;
    // until, and a press repeated "every" dwEvery ms until: the condition (rgNames[0] strOp
    // llValue, or fRoaming) and the time it may take. Such a step ends a segment: the steps
    // after it are timed from the moment the condition held (dwAt counts from that moment).
    bool fUntil;
    bool fRoaming; // two exploration frames ran since the wait began or the last press
    Uint32 dwEvery;
    Uint32 dwWithin;
    int iSegment; // 0 until the first until; its times count from the start
} SCENARIOSTEP;

typedef enum tagSCENARIOSTART
{
    kStartEntry, // the program's own entry point: start-up, opening screens, the game
    kStartCall,  // start-up, then the "call" and "set" lines in order
    kStartLoad,  // start-up, then the game loading a slot through the opening menu
} SCENARIOSTART;

typedef struct tagSCENARIOPRELUDE
{
    int iLine;
    std::string strText;
    bool fCall; // else a "set"
    std::string strName;
    std::vector<std::string> rgArgs;
    long long llValue; // set
} SCENARIOPRELUDE;

typedef struct tagSCENARIOSLOT
{
    int iSlot;
    std::string strFile; // relative to the scenario's folder; empty: a file of just the counter
    WORD wSavedTimes;
    std::string strFrom; // else the slot file iFromSlot another scenario's run wrote in this build
    int iFromSlot;
} SCENARIOSLOT;

typedef struct tagSCENARIO
{
    std::string strName; // file name without folder and extension
    std::string strDir;  // folder of the file
    SCENARIOSTART start = kStartEntry;
    std::vector<std::string> rgEntryArgs; // command-line options for the entry start
    int iLoadSlot = 0;                    // the slot of the load start
    std::vector<std::string> rgBuilds;    // empty: every build
    INT iSeed = 1;
    Uint32 dwLimit = 0; // virtual time the run may take; 0: 60 s past the last step
    std::vector<SCENARIOSLOT> rgSlots;
    std::string strSettings;                      // a settings file beside the scenario, or none
    WORD wWindowWidth = 320, wWindowHeight = 200; // the window of the call start
    std::vector<SCENARIOPRELUDE> rgPrelude;
    std::vector<SCENARIOSTEP> rgSteps;
} SCENARIO;

// Parses a scenario; false with "LINE: problem" in *lpError.
bool SCENARIO_Parse(const std::string& strText, SCENARIO* lpScenario, std::string* lpError);

// Key names of the scenario language: letters, digits, "return", "escape", arrows, "f1"...
// with optional "alt+", "ctrl+", "shift+" in front. False for an unknown name.
bool SCENARIO_KeyByName(const std::string& strName, SDLKey* lpKey, SDLMod* lpMod);

// Named values of the game state. A name is dot-separated; numeric parts are indices
// ("object.12.state"). Getters fail with a reason when the value does not exist right now.
typedef std::function<bool(const std::vector<long long>& rgIndex, long long* lpValue, std::string* lpError)>
    SCENARIOGETTER;
typedef std::function<bool(const std::vector<long long>& rgIndex, long long llValue, std::string* lpError)>
    SCENARIOSETTER;

typedef struct tagSCENARIOVALUE
{
    const char* lpszPattern; // "#" stands for an index
    const char* lpszHelp;
    SCENARIOGETTER get;
    SCENARIOSETTER set; // may be empty
} SCENARIOVALUE;

const std::vector<SCENARIOVALUE>& SCENARIO_Values();
// The entry whose pattern matches the name, with its indices; null when none does.
const SCENARIOVALUE* SCENARIO_FindValue(const std::string& strName, std::vector<long long>* lpIndex);
bool SCENARIO_GetValue(const std::string& strName, long long* lpValue, std::string* lpError);
bool SCENARIO_SetValue(const std::string& strName, long long llValue, std::string* lpError);

// The value the run's start function returned (for "call"), kept for the name "result".
void SCENARIO_SetResult(long long llResult);
// Forgets it while the next call runs.
void SCENARIO_ClearResult();

// Engine functions a "call" line may run: name, argument count, and the call.
typedef struct tagSCENARIOCALL
{
    const char* lpszName;
    int nArgs;
    const char* lpszHelp;
    std::function<long long(const std::vector<std::string>& rgArgs)> fn;
} SCENARIOCALL;

const std::vector<SCENARIOCALL>& SCENARIO_Calls();
const SCENARIOCALL* SCENARIO_FindCall(const std::string& strName);

typedef struct tagSCENARIOOPTIONS
{
    std::string strData;   // data set folder
    std::string strGolden; // golden pictures folder
    std::string strOut;    // output folder; the run uses OUT/NAME
    bool fUpdateGolden = false;
} SCENARIOOPTIONS;

// Plays a scenario: 0 passed, 1 failed, 77 not for this build. Prints every failure with its
// line, and the verdict.
int SCENARIO_Run(const SCENARIO& scenario, const SCENARIOOPTIONS& options);

// The build this runner was compiled for: "zoom", "stretch" or "classic".
const char* SCENARIO_BuildName();
