// yj2 command: compress or expand any file with YJ_2.
#include "tools/commands.h"
#include "tools/kit/yj2enc.h"

#include "data/yj2.h"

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
        if (in.size() < 4)
            return CMD_Fail(std::string(argv[1]) + ": not a YJ_2 block (shorter than its header)");
        const DWORD length = in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<DWORD>(in[3]) << 24);
        if (length > kMaxDecoded) return CMD_Fail(std::string(argv[1]) + ": header length too large");
        out.resize(length);
        const INT n =
            DecodeYJ2Bounded(in.data(), static_cast<DWORD>(in.size()), out.data(), static_cast<INT>(length));
        if (n < 0) return CMD_Fail(std::string(argv[1]) + ": corrupt YJ_2 stream");
    }
    if (!KIT_WriteFile(argv[2], out, &error)) return CMD_Fail(error);
    return 0;
}
