#pragma once
// Keeps passwords out of plain sight in the settings file. A password of up to 20 bytes is packed into a
// salted 25-byte block, masked, bit-chained and written as 40 characters of a 32-character alphabet. The
// scheme is symmetric and keyed by built-in constants: an obfuscation, not a cipher.

#include <QByteArray>
#include <QtGlobal>

class TSymEncoder {
public:
    static constexpr qsizetype MaxWordLength = 20;
    static constexpr qsizetype CodeLength = 40;

    // The code of a single-byte text; empty, with Word and CodedWord kept, when the text is too long.
    QByteArray Encrypt(const QByteArray &value);
    // The same with the block's random fields fixed: head below 2147483647, tail below 255.
    QByteArray Encrypt(const QByteArray &value, quint32 head, quint8 tail);
    // The text of a 40-character code, zero bytes left out; any other length comes back unchanged.
    QByteArray Decrypt(const QByteArray &value);

    QByteArray Word() const { return FWord; }
    QByteArray CodedWord() const { return FCodedWord; }

private:
    QByteArray FWord;
    QByteArray FCodedWord;
};
