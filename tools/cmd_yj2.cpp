// yj2 commands: compress or expand any file with YJ_2.
#include "tools/command.h"
#include "tools/kit/yj2enc.h"

namespace
{
// Larger than anything a YJ_2 block of the game expands to; a header asking for more is refused.
constexpr DWORD kMaxDecoded = 64u << 20;

// Reads the whole input into memory, compresses it as one block and writes it out.
int CMD_YJ2Encode(const KITCALL& call)
{
    KITBYTES in;
    std::string error;
    if (!KIT_ReadFile(call.args[0], &in, &error)) return CMD_Fail(error);
    // Uses the same limit as decoding, 67108864 bytes, so that a block made here does not expand
    // past what the decoder accepts.
    if (in.size() > kMaxDecoded) return CMD_Fail(call.args[0] + ": too large to compress");
    if (!KIT_WriteFile(call.args[1], KIT_EncodeYJ2(in), &error)) return CMD_Fail(error);
    return 0;
}

// The limit is handed to the decoder, which reports a block it cannot expand through error;
// nothing is written in that case.
int CMD_YJ2Decode(const KITCALL& call)
{
    KITBYTES in, out;
    std::string error;
    if (!KIT_ReadFile(call.args[0], &in, &error)) return CMD_Fail(error);
    if (!KIT_DecodeYJ2(in, kMaxDecoded, &out, &error)) return CMD_Fail(call.args[0] + ": " + error);
    if (!KIT_WriteFile(call.args[1], out, &error)) return CMD_Fail(error);
    return 0;
}

const KITCOMMAND kGroup = {
    .name = "yj2",
    .summary = "compress a file with YJ_2, or expand a YJ_2 block",
    .help = "  IN and OUT may be - for standard input and output.\n",
};
// Both arguments are of stream kinds, so CMD_ArgProblem lets "-" pass for either one.
const KITCOMMAND kEncode = {
    .name = "yj2 encode",
    .args = {{"IN", kArgIn}, {"OUT", kArgOut}},
    .summary = "compress IN into one YJ_2 block",
    .run = CMD_YJ2Encode,
};
const KITCOMMAND kDecode = {
    .name = "yj2 decode",
    .args = {{"IN", kArgIn}, {"OUT", kArgOut}},
    .summary = "expand the YJ_2 block IN",
    .run = CMD_YJ2Decode,
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kEncode);
CMD_REGISTER(kDecode);
