/*
 * Turns a text of up to 20 bytes into a 40-character code and back. Encrypt packs a 4-byte head,
 * the text zero-padded to 20 bytes and a 1-byte tail into a 25-byte block. It then XORs the block
 * with the build mask, replaces each bit by a running parity and writes every 5 bits as one
 * alphabet character. Decrypt runs the same steps in reverse order.
 */
#include "USymEnc.h"

#include "ZnBuildSettings.h"

#include <QRandomGenerator>

#include <array>
#include <string_view>

namespace {
constexpr quint8 kMask[] = {ZN_SYMENC_MASK};
constexpr std::string_view kAlphabet = ZN_SYMENC_ALPHABET;
constexpr int kBlockSize = 25;
constexpr int kBlockBits = kBlockSize * 8;
constexpr int kBitsPerChar = 5;
constexpr int kWordOffset = 4;
// 4 + 20 = 24, the last byte of the block.
constexpr int kTailOffset = kWordOffset + TSymEncoder::MaxWordLength;

// Runs at compile time: each character is searched for only after its own position, so a repeat is
// found once.
constexpr bool AllDistinct(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text.find(text[i], i + 1) != std::string_view::npos)
            return false;
    return true;
}

static_assert(sizeof(kMask) == kBlockSize, "the encoder mask must have 25 bytes");
static_assert(kAlphabet.size() == 32, "the encoder alphabet must have 32 characters");
// With distinct characters, find in FromCode yields exactly the index ToCode used, so decoding
// inverts encoding.
static_assert(AllDistinct(kAlphabet), "the encoder alphabet must not repeat a character");
// 40 × 5 = 200 = 25 × 8, so every bit of the block lands in exactly one character.
static_assert(TSymEncoder::CodeLength * kBitsPerChar == kBlockBits);
static_assert(kTailOffset == kBlockSize - 1);

using TBlock = std::array<quint8, kBlockSize>;

bool Bit(const TBlock &block, int i)
{
    // Bits are numbered lowest first within each byte: bit 13 is bit 5 of byte 1.
    return (block[i / 8] >> (i % 8)) & 1;
}

void SetBit(TBlock &block, int i, bool on)
{
    const quint8 bit = quint8(1u << (i % 8));
    block[i / 8] = on ? quint8(block[i / 8] | bit) : quint8(block[i / 8] & ~bit);
}

void ApplyMask(TBlock &block)
{
    // XOR with the same mask undoes itself, so one function serves both directions.
    for (int i = 0; i < kBlockSize; ++i)
        block[i] ^= kMask[i];
}

// Each bit becomes the parity of itself and every bit before it.
void Chain(TBlock &block)
{
    bool parity = false;
    for (int i = 0; i < kBlockBits; ++i) {
        parity ^= Bit(block, i);
        SetBit(block, i, parity);
    }
}

void Unchain(TBlock &block)
{
    // Each bit is XORed with the chained bit before it, which restores the original bits: chained
    // 1,1,0 becomes 1,0,1.
    bool previous = false;
    for (int i = 0; i < kBlockBits; ++i) {
        const bool current = Bit(block, i);
        SetBit(block, i, previous ^ current);
        previous = current;
    }
}

QByteArray ToCode(const TBlock &block)
{
    QByteArray code;
    for (int k = 0; k < TSymEncoder::CodeLength; ++k) {
        int index = 0;
        for (int j = 0; j < kBitsPerChar; ++j)
            index |= int(Bit(block, k * kBitsPerChar + j)) << j;
        code += kAlphabet[std::size_t(index)];
    }
    return code;
}

// A character outside the alphabet stands for 0; a forged code is not rejected.
TBlock FromCode(const QByteArray &code)
{
    TBlock block{};
    for (int k = 0; k < TSymEncoder::CodeLength; ++k) {
        const std::size_t found = kAlphabet.find(code[k]);
        const int index = found == std::string_view::npos ? 0 : int(found);
        for (int j = 0; j < kBitsPerChar; ++j)
            SetBit(block, k * kBitsPerChar + j, (index >> j) & 1);
    }
    return block;
}
} // namespace

QByteArray TSymEncoder::Encrypt(const QByteArray &value)
{
    QRandomGenerator *random = QRandomGenerator::system();
    // The random head and tail make the same text give a different code on each call.
    const quint32 head = random->bounded(2147483647u);
    const quint8 tail = quint8(random->bounded(255u));
    return Encrypt(value, head, tail);
}

QByteArray TSymEncoder::Encrypt(const QByteArray &value, quint32 head, quint8 tail)
{
    // A too-long text gives an empty code and leaves both stored fields as they were.
    if (value.size() > MaxWordLength)
        return {};
    FWord = value;
    TBlock block{};
    // The head is stored little-endian in bytes 0 to 3.
    for (int i = 0; i < kWordOffset; ++i)
        block[i] = quint8(head >> (8 * i));
    for (qsizetype i = 0; i < value.size(); ++i)
        block[kWordOffset + i] = quint8(value[i]);
    block[kTailOffset] = tail;
    // Mask first, then chain; Decrypt must undo them in the opposite order: unchain, then mask.
    ApplyMask(block);
    Chain(block);
    FCodedWord = ToCode(block);
    return FCodedWord;
}

QByteArray TSymEncoder::Decrypt(const QByteArray &value)
{
    // Any input that is not 40 characters long is taken as plain text and returned as is.
    if (value.size() != CodeLength) {
        FWord = value;
        return FWord;
    }
    FCodedWord = value;
    TBlock block = FromCode(value);
    Unchain(block);
    ApplyMask(block);
    FWord.clear();
    // Only the word bytes 4 to 23 are read; the head and tail are dropped.
    for (int i = kWordOffset; i < kTailOffset; ++i)
        if (block[i] != 0)
            FWord += char(block[i]);
    return FWord;
}
