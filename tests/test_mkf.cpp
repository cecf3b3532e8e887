/*
 * Checks what the archive readers and the positioned-read helpers return for good, empty,
 * truncated and malformed input. Well-formed archives come from KIT_BuildMKF, while Raw writes
 * offset tables chosen by hand. MEMFILE wraps either in a stream. The expectations rest on the
 * layout: little-endian offsets, the first of which also gives the table's length, then the chunk
 * bodies. Tests share no state, as each builds its own stream.
 */
#include "data/bytes.h"
#include "data/qelcommon.h"
#include "tools/kit/kitfile.h"

#include <gtest/gtest.h>

#include <memory>

// An in-memory stream over archive bytes; closed when the test ends.
struct MEMFILE
{
    // Must outlive fp, since fmemopen reads this buffer in place instead of copying it.
    KITBYTES bytes;
    FILE* fp;
    explicit MEMFILE(KITBYTES b) : bytes(std::move(b))
    {
        fp = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
        // Empty input gets an empty temporary file, so the readers still see a real stream of
        // length 0.
        if (bytes.empty()) fp = tmpfile();
    }
    ~MEMFILE() { fclose(fp); }
};

// Writes the offsets unchecked, then bodySize filler bytes of 0xAB, so a table can contradict its
// own body.
static KITBYTES Raw(std::initializer_list<DWORD> offsets, size_t bodySize = 0)
{
    KITBYTES out;
    for (DWORD o : offsets) QEL_PutLE32(out, o);
    out.resize(out.size() + bodySize, 0xAB);
    return out;
}

TEST(Mkf, CountsAndSizesOfWrittenArchive)
{
    MEMFILE m(KIT_BuildMKF({KITBYTES(1000, 7), {}, KITBYTES{1, 2, 3}}));
    EXPECT_EQ(QEL_MKFGetChunkCount(m.fp), 3);
    EXPECT_EQ(QEL_MKFGetChunkSize(0, m.fp), 1000);
    EXPECT_EQ(QEL_MKFGetChunkSize(1, m.fp), 0);
    EXPECT_EQ(QEL_MKFGetChunkSize(2, m.fp), 3);
    // An index equal to the count is an error, distinct from the 0 of an empty chunk.
    EXPECT_EQ(QEL_MKFGetChunkSize(3, m.fp), -1);

    BYTE buf[1000];
    memset(buf, 0x55, sizeof(buf));
    EXPECT_EQ(QEL_MKFReadChunk(buf, 999, 0, m.fp), -2);
    EXPECT_EQ(buf[0], 0x55); // untouched
    EXPECT_EQ(QEL_MKFReadChunk(buf, 1000, 0, m.fp), 1000);
    EXPECT_EQ(buf[999], 7);
    EXPECT_EQ(QEL_MKFReadChunk(buf, sizeof(buf), 1, m.fp), -1); // empty chunk
    EXPECT_EQ(QEL_MKFReadChunk(buf, 0, 1, m.fp), -1);           // buffer size 0 first
    EXPECT_EQ(QEL_MKFReadChunk(buf, sizeof(buf), 3, m.fp), -1);
    EXPECT_EQ(QEL_MKFReadChunk(nullptr, sizeof(buf), 2, m.fp), -1);
    EXPECT_EQ(QEL_MKFReadChunk(buf, sizeof(buf), 2, m.fp), 3);
    EXPECT_EQ(buf[2], 3);
}

TEST(Mkf, OneEmptyChunk)
{
    // A first offset of 8 means two table words, so 8 / 4 - 1 = 1 chunk; equal offsets make it
    // empty.
    MEMFILE m(Raw({8, 8}));
    EXPECT_EQ(QEL_MKFGetChunkCount(m.fp), 1);
    EXPECT_EQ(QEL_MKFGetChunkSize(0, m.fp), 0);
    BYTE buf[16];
    EXPECT_EQ(QEL_MKFReadChunk(buf, sizeof(buf), 0, m.fp), -1);
    EXPECT_EQ(QEL_MKFDecompressChunk(buf, sizeof(buf), 0, m.fp), 0);
    EXPECT_EQ(QEL_MKFDecompressChunk(buf, sizeof(buf), 1, m.fp), -1);
}

TEST(Mkf, NullStream)
{
    BYTE buf[4];
    EXPECT_EQ(QEL_MKFGetChunkCount(nullptr), 0);
    EXPECT_EQ(QEL_MKFGetChunkSize(0, nullptr), -1);
    EXPECT_EQ(QEL_MKFReadChunk(buf, 4, 0, nullptr), -1);
    EXPECT_EQ(QEL_MKFGetDecompressedSize(0, nullptr), -1);
    EXPECT_EQ(QEL_MKFDecompressChunk(buf, 4, 0, nullptr), -1);
}

TEST(Mkf, DecompressedSizeReadsTheChunkHeader)
{
    KITBYTES body;
    QEL_PutLE32(body, 64000);
    // One byte after the size word is enough, because nothing is decompressed here.
    body.push_back(0);
    MEMFILE m(KIT_BuildMKF({{}, body}));
    EXPECT_EQ(QEL_MKFGetDecompressedSize(1, m.fp), 64000);
    // An empty chunk yields the first word of the next chunk's body.
    EXPECT_EQ(QEL_MKFGetDecompressedSize(0, m.fp), 64000);
    EXPECT_EQ(QEL_MKFGetDecompressedSize(2, m.fp), -1);
}

TEST(Mkf, BadArchivesGiveErrorsNotHugeSizes)
{
    BYTE buf[64];
    struct BADCASE
    {
        const char* what;
        KITBYTES bytes;
        // The expected count, which also bounds the chunk loop below. The huge first offset gives
        // 3 because the 16-byte file holds only four words, the last of them filler.
        INT count;
    };
    const std::vector<BADCASE> cases = {
        {"empty file", {}, 0},
        {"first offset below 8", Raw({4}), 0},
        {"negative first offset", Raw({0xFFFFFFF0u, 0}), 0},
        {"lowest negative first offset", Raw({0x80000000u, 0}), 0},
        {"huge count, short file", Raw({0x7FFFFFFCu, 12, 16}, 4), 3},
        {"decreasing offsets", Raw({12, 20, 16}, 8), 2},
        {"end far past the file", Raw({12, 12, 0xF0000000u}), 2},
    };
    for (const BADCASE& c : cases)
    {
        MEMFILE m(c.bytes);
        EXPECT_EQ(QEL_MKFGetChunkCount(m.fp), c.count) << c.what;
        for (INT i = 0; i < c.count; i++)
        {
            const INT size = QEL_MKFGetChunkSize(static_cast<DWORD>(i), m.fp);
            // Only an upper bound, so an error value passes too.
            EXPECT_LE(size, static_cast<INT>(c.bytes.size())) << c.what << " chunk " << i;
            EXPECT_LE(QEL_MKFReadChunk(buf, sizeof(buf), static_cast<DWORD>(i), m.fp),
                      static_cast<INT>(sizeof(buf)))
                << c.what;
            (void)QEL_MKFDecompressChunk(buf, sizeof(buf), static_cast<DWORD>(i), m.fp);
        }
    }
    // Chunk 1 would run from 20 back to 16; the size must be -1, not -4 or a huge unsigned number.
    MEMFILE dec(Raw({12, 20, 16}, 8));
    EXPECT_EQ(QEL_MKFGetChunkSize(1, dec.fp), -1);
    EXPECT_EQ(QEL_MKFReadChunk(buf, sizeof(buf), 1, dec.fp), -1);
}

TEST(Mkf, TruncatedBodyReadsAsZero)
{
    // The offsets promise 8 bytes; only 3 are present.
    KITBYTES bytes = Raw({8, 16});
    bytes.insert(bytes.end(), {9, 9, 9});
    MEMFILE m(bytes);
    BYTE buf[8];
    // The non-zero prefill shows that the missing bytes are really written as zero.
    memset(buf, 0x77, sizeof(buf));
    ASSERT_EQ(QEL_MKFReadChunk(buf, sizeof(buf), 0, m.fp), 8);
    EXPECT_EQ(buf[2], 9);
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(buf[7], 0);
}

TEST(Mkf, PositionedReadsOfTheFileHelpers)
{
    MEMFILE m(KITBYTES{1, 2, 3, 4, 5, 6});
    // The size is told without moving the stream.
    fseek(m.fp, 2, SEEK_SET);
    EXPECT_EQ(QEL_FileSize(m.fp), 6u);
    EXPECT_EQ(ftell(m.fp), 2);
    // A read that runs past the end delivers what is there and zero for the rest.
    BYTE b[4];
    // Only bytes 4 and 5 of the six remain, so 2 is returned and b becomes 5, 6, 0, 0.
    EXPECT_EQ(QEL_ReadAt(m.fp, 4, b, 4), 2u);
    EXPECT_EQ(QEL_GetLE32(b), 0x0605u);
    // An offset above 32 bits must not wrap round to the start of the file.
    EXPECT_EQ(QEL_ReadAt(m.fp, 1ull << 40, b, 4), 0u);
    EXPECT_EQ(QEL_ReadLE32At(m.fp, 0), 0x04030201u);
    EXPECT_EQ(QEL_FileSize(nullptr), 0u);
}
