#pragma once
// Little-endian 32-bit fields of the upgrade file formats.

#include <QByteArray>
#include <QtEndian>

inline void PutU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The caller has checked that four bytes lie at offset.
inline quint32 GetU32(const QByteArray &in, qsizetype offset)
{
    return qFromLittleEndian<quint32>(in.constData() + offset);
}
