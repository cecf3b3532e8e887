// yj2 command: compress or expand any file with YJ_2.
#include "tools/commands.h"
#include "tools/kit/yj2enc.h"

// Larger than anything a YJ_2 block of the game expands to; a header asking for more is refused.
static constexpr DWORD kMaxDecoded = 64u << 20;

int CMD_YJ2(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[0], "encode") != 0 && strcmp(argv[0], "decode") != 0))
        return CMD_Fail("usage: holtra-data yj2 encode|decode IN OUT");
    KITBYTES in;
    std::string error;
    if (!KIT_ReadFile(argv[1], &in, &error)) return CMD_Fail(error);
    KITBYTES out;
    if (strcmp(argv[0], "encode") == 0)
    {
        if (in.size() > kMaxDecoded) return CMD_Fail(std::string(argv[1]) + ": too large to compress");
        out = KIT_EncodeYJ2(in);
    }
    else
    {
        if (!KIT_DecodeYJ2(in, kMaxDecoded, &out, &error))
            return CMD_Fail(std::string(argv[1]) + ": " + error);
    }
    if (!KIT_WriteFile(argv[2], out, &error)) return CMD_Fail(error);
    return 0;
}
