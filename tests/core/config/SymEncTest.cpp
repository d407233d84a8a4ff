/*
 * Checks the symmetric encoder's contract. Every word of up to 20 bytes becomes a 40-character
 * code made only of the build alphabet and decodes back, while longer words are refused. Random
 * salt makes repeated codes of one word differ, and fixed head and tail salts give known codes bit
 * for bit. Texts that are not codes pass through Decrypt unchanged. Each test uses a fresh
 * encoder, which keeps the last word and code it handled.
 */
#include "USymEnc.h"

#include "ZnBuildSettings.h"

#include <gtest/gtest.h>

namespace {
const QByteArray kAlphabet = ZN_SYMENC_ALPHABET;

// True only when the text has exactly CodeLength characters, all found in the alphabet; it checks
// shape, not whether the code decodes.
bool IsCode(const QByteArray &code)
{
    if (code.size() != TSymEncoder::CodeLength)
        return false;
    for (char c : code)
        if (!kAlphabet.contains(c))
            return false;
    return true;
}

// Bytes of every kind, the code page's accented letters and 0xFF included.
QByteArray Password(qsizetype length)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < length; ++i)
        bytes += char(i == 0 ? 0xFF : i % 2 ? 0xE1 + i : 'a' + i);
    return bytes;
}
} // namespace

TEST(SymEncoder, RoundTripsEveryLengthUpToTwenty)
{
    for (qsizetype length = 0; length <= 20; ++length) {
        const QByteArray word = Password(length);
        TSymEncoder encoder;
        const QByteArray code = encoder.Encrypt(word);
        EXPECT_TRUE(IsCode(code)) << length << ": " << code.constData();
        EXPECT_EQ(encoder.CodedWord(), code);
        EXPECT_EQ(encoder.Word(), word);
        TSymEncoder decoder;
        // A separate decoder shows the code alone carries the word, with nothing needed from the
        // encoder that made it.
        EXPECT_EQ(decoder.Decrypt(code), word) << length;
        EXPECT_EQ(decoder.Word(), word);
        EXPECT_EQ(decoder.CodedWord(), code);
    }
}

TEST(SymEncoder, RefusesMoreThanTwentyBytesAndKeepsTheLastWord)
{
    TSymEncoder encoder;
    const QByteArray code = encoder.Encrypt("abc");
    // 21 bytes is one past the limit: the refusal returns an empty array and leaves Word and
    // CodedWord as the last success set them.
    EXPECT_EQ(encoder.Encrypt(QByteArray(21, 'x')), QByteArray());
    EXPECT_EQ(encoder.Word(), QByteArray("abc"));
    EXPECT_EQ(encoder.CodedWord(), code);
}

TEST(SymEncoder, SaltMakesEveryCodeDifferent)
{
    TSymEncoder encoder;
    const QByteArray first = encoder.Encrypt("titok");
    const QByteArray second = encoder.Encrypt("titok");
    // Without salt arguments Encrypt picks its own, so one word gives two codes that both decode
    // to it.
    EXPECT_NE(first, second);
    EXPECT_EQ(encoder.Decrypt(first), QByteArray("titok"));
    EXPECT_EQ(encoder.Decrypt(second), QByteArray("titok"));
}

// Codes worked out from the block layout with the build's mask and alphabet, outside this program.
// First character of the empty word with zero salt: byte 0 is 0x00 ^ 0x5A; its bits 0..4 (0,1,0,1,1)
// chain to (0,1,1,0,1) = 22, and alphabet[22] is '8'.
TEST(SymEncoder, EncodesKnownBlocksBitForBit)
{
    const struct {
        QByteArray word;
        quint32 head;
        quint8 tail;
        QByteArray code;
    } cases[] = {
        {"", 0, 0, "8RLGKX9JVWRA78GKB2F5XC4NNPHBZ28QYYNRU3TX"},
        {"A", 0, 0, "8RLGKXGUVWRA78GKB2F5XC4NNPHBZ28QYYNRU3TX"},
        {"jelsz\xF3", 0x12345678, 0xAB, "AJEQAY724GU22Y7F3ET9G4CHHLN36ERYQQH8KBBR"},
    };
    for (const auto &c : cases) {
        TSymEncoder encoder;
        EXPECT_EQ(encoder.Encrypt(c.word, c.head, c.tail), c.code) << c.word.constData();
        EXPECT_EQ(encoder.Decrypt(c.code), c.word) << c.code.constData();
    }
}

TEST(SymEncoder, ReturnsTextsThatAreNotCodesUnchanged)
{
    for (const QByteArray &text :
         {QByteArray(), QByteArray(39, 'K'), QByteArray(41, 'K'), QByteArray("jelsz\xF3")}) {
        TSymEncoder decoder;
        EXPECT_EQ(decoder.Decrypt(text), text);
        EXPECT_EQ(decoder.Word(), text);
        // A text passed through unchanged is taken as the word itself, with no coded form
        // recorded.
        EXPECT_EQ(decoder.CodedWord(), QByteArray());
    }
}

TEST(SymEncoder, CountsAForeignCharacterAsIndexZero)
{
    const QByteArray code = "AJEQAY724GU22Y7F3ET9G4CHHLN36ERYQQH8KBBR";
    QByteArray foreign = code;
    QByteArray zero = code;
    // Position 10 is set once to a character outside the alphabet and once to the alphabet's
    // first; both must decode alike and differ from the untouched code's word.
    foreign[10] = '*';
    zero[10] = kAlphabet[0];
    TSymEncoder decoder;
    const QByteArray expected = decoder.Decrypt(zero);
    EXPECT_NE(expected, decoder.Decrypt(code));
    EXPECT_EQ(decoder.Decrypt(foreign), expected);
}

TEST(SymEncoder, DropsZeroBytesOfTheWord)
{
    TSymEncoder encoder;
    const QByteArray code = encoder.Encrypt(QByteArray("ab\0cd", 5));
    // The zero byte at index 2 disappears, so the five bytes "ab\0cd" come back as the four bytes
    // "abcd".
    EXPECT_EQ(encoder.Decrypt(code), QByteArray("abcd"));
}
