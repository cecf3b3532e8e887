// Sub-commands of holtra-data. Each takes the arguments after its own name and returns the
// exit status; errors go to standard error as "holtra-data: FILE: problem".
#pragma once

#include <string>

int CMD_List(int argc, char** argv);
int CMD_Extract(int argc, char** argv);
int CMD_Pack(int argc, char** argv);
int CMD_Tables(int argc, char** argv);
int CMD_TablesBuild(int argc, char** argv);
int CMD_Words(int argc, char** argv);
int CMD_WordsBuild(int argc, char** argv);
int CMD_Messages(int argc, char** argv);
int CMD_MessagesBuild(int argc, char** argv);
int CMD_Font(int argc, char** argv);
extern const char* const CMD_FontHelp;
int CMD_Check(int argc, char** argv);
extern const char* const CMD_CheckHelp;
int CMD_Picture(int argc, char** argv);
extern const char* const CMD_PictureHelp;
int CMD_YJ2(int argc, char** argv);
int CMD_Palette(int argc, char** argv);
extern const char* const CMD_PaletteHelp;
int CMD_Rix(int argc, char** argv);
int CMD_Midi(int argc, char** argv);
int CMD_Wave(int argc, char** argv);
extern const char* const CMD_RixHelp;
extern const char* const CMD_MidiHelp;
extern const char* const CMD_WaveHelp;
int CMD_Map(int argc, char** argv);
extern const char* const CMD_MapHelp;
int CMD_Save(int argc, char** argv);
extern const char* const CMD_SaveHelp;

// Prints "holtra-data: MESSAGE" to standard error and returns the failure status 1.
int CMD_Fail(const std::string& message);
