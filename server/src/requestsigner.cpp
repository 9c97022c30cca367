/*
 * Builds and checks the MD5 `sign` of a request. sortedString() joins the pairs, signature()
 * appends the salt and hashes, verify() compares the lower-cased given sign with that hash, and
 * verifyCommon() first narrows the fields to the common names.
 */
#include "requestsigner.h"

#include "credentials.h"

#include <QCryptographicHash>

RequestSigner::RequestSigner(const QString &salt)
    : m_salt(salt.toUtf8())
{
}

QByteArray RequestSigner::sortedString(const FormFields &fields)
{
    QByteArray out;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // Skipping `sign` lets verify() hash the whole request, sign included; dropping empty
        // values turns {a=1, b=, c=2} into "a=1&c=2".
        if (it.key() == "sign" || it.value().isEmpty())
            continue;
        if (!out.isEmpty())
            out += '&';
        out += it.key() + '=' + it.value();
    }
    return out;
}

QByteArray RequestSigner::signature(const FormFields &fields) const
{
    return QCryptographicHash::hash(sortedString(fields) + m_salt, QCryptographicHash::Md5).toHex();
}

bool RequestSigner::verify(const FormFields &fields) const
{
    const QByteArray given = fields.value("sign").toLower();
    // An absent or empty sign fails before any hashing is done.
    return !given.isEmpty() && Credentials::equal(given, signature(fields));
}

bool RequestSigner::verifyCommon(const FormFields &fields) const
{
    FormFields common;
    for (const char *name : {"from", "timestamp", "token", "version", "sign"}) {
        if (fields.contains(name))
            common.insert(name, fields.value(name));
    }
    return verify(common);
}
