// holtra-data: inspect, convert and build the data files of a game data set.
#include "tools/commands.h"

#include <cstdio>
#include <cstring>

struct KITCOMMAND
{
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(int argc, char** argv);
    const char* const* details = nullptr; // longer help for 'COMMAND --help'
};

static const KITCOMMAND g_rgCommands[] = {
    {"list", "list ARCHIVE", "list the chunks of an MKF archive with their sizes", CMD_List},
    {"extract", "extract ARCHIVE DIR", "write chunk n of an archive to DIR/n.bin", CMD_Extract},
    {"pack", "pack DIR ARCHIVE", "build an archive from DIR/0.bin, 1.bin, ... (a missing number is empty)",
     CMD_Pack},
    {"tables", "tables DIR", "print the tables of DIR/sss.mkf and DIR/data.mkf as JSON", CMD_Tables},
    {"tables-build", "tables-build JSON OUTDIR",
     "build OUTDIR/sss.mkf and OUTDIR/data.mkf from a tables JSON dump", CMD_TablesBuild},
    {"words", "words DIR", "print DIR/word.dat as numbered UTF-8 lines", CMD_Words},
    {"words-build", "words-build TEXTFILE DIR", "build DIR/word.dat (GB2312) from numbered UTF-8 lines",
     CMD_WordsBuild},
    {"messages", "messages DIR", "print the messages of DIR (m.msg, sss.mkf chunk 3) as numbered UTF-8 lines",
     CMD_Messages},
    {"messages-build", "messages-build TEXTFILE DIR",
     "build DIR/m.msg and chunk 3 of DIR/sss.mkf (GB2312) from numbered UTF-8 lines", CMD_MessagesBuild},
    {"font", "font render TEXT OUT.png [--gb|--big5]",
     "draw UTF-8 text with the engine's built-in fonts into a PNG (translation preview)", CMD_Font,
     &CMD_FontHelp},
    {"check", "check DIR", "validate the data set in DIR the way the engine reads it", CMD_Check,
     &CMD_CheckHelp},
    {"picture", "picture export|import [OPTIONS] FROM TO",
     "convert an FBP picture, RLE bitmap or sprite set (file or ARCHIVE:N) to PNG and back", CMD_Picture,
     &CMD_PictureHelp},
    {"yj2", "yj2 encode|decode IN OUT", "compress a file with YJ_2, or expand a YJ_2 block", CMD_YJ2},
    {"palette", "palette export|import|render ...",
     "palettes to and from JSON lists and PNG swatches, and pictures rendered with a palette", CMD_Palette,
     &CMD_PaletteHelp},
    {"rix", "rix list|dump|to-midi|build|render ...", "list, convert, write and play RIX songs (\"mus.mkf\")",
     CMD_Rix, &CMD_RixHelp},
    {"midi", "midi info|build ...", "check a standard MIDI file, or write one from a song source", CMD_Midi,
     &CMD_MidiHelp},
    {"wave", "wave info|synth ...",
     "describe WAVE sound effects (\"sounds.mkf\"), synthesise one from definitions", CMD_Wave,
     &CMD_WaveHelp},
    {"map", "map render|dump DIR N ...", "draw a map of a data set to PNG, or list its tile words", CMD_Map,
     &CMD_MapHelp},
    {"save", "save dump|build ...", "print a saved game (N.rpg) as JSON, or write one from that JSON", CMD_Save,
     &CMD_SaveHelp},
};

int CMD_Fail(const std::string& message)
{
    fprintf(stderr, "holtra-data: %s\n", message.c_str());
    return 1;
}

static void KIT_PrintHelp(FILE* out)
{
    fprintf(out, "usage: holtra-data COMMAND [ARGS...]\n\ncommands:\n");
    for (const KITCOMMAND& c : g_rgCommands) fprintf(out, "  %-34s %s\n", c.usage, c.summary);
    fprintf(out, "\n'holtra-data COMMAND --help' shows one command's usage.\n");
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        KIT_PrintHelp(stderr);
        return 2;
    }
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "help") == 0)
    {
        KIT_PrintHelp(stdout);
        return 0;
    }
    for (const KITCOMMAND& c : g_rgCommands)
    {
        if (strcmp(argv[1], c.name) != 0) continue;
        if (argc >= 3 && (strcmp(argv[2], "--help") == 0 || strcmp(argv[2], "-h") == 0))
        {
            printf("usage: holtra-data %s\n%s\n", c.usage, c.summary);
            if (c.details != nullptr) printf("%s", *c.details);
            return 0;
        }
        return c.run(argc - 2, argv + 2);
    }
    fprintf(stderr, "holtra-data: unknown command '%s'\n", argv[1]);
    KIT_PrintHelp(stderr);
    return 2;
}
