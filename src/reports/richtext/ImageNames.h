#pragma once
// Names of pictures inside documents. A picture is named after a hash of
// its bytes, so pictures of two documents never clash when one document is
// inserted into another, and the same picture is stored once.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace kv::reports {

inline QString imageNameFor(const QByteArray &bytes)
{
    return QStringLiteral("kvimg-")
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(20));
}

} // namespace kv::reports
