// The request signature: MD5 over the sorted parameter string and the signing salt.
#pragma once

#include "formdecoder.h"

#include <QString>

/// Computes and checks the `sign` parameter. The signed text is every non-empty pair except
/// `sign`, in ascending name order, written "name=value" and joined by "&", followed by the
/// salt; the signature is its MD5 digest in lower-case hexadecimal.
class RequestSigner
{
public:
    explicit RequestSigner(const QString &salt);

    /// The joined pairs without the salt (the text the signature covers, less the salt).
    static QByteArray sortedString(const FormFields &fields);
    QByteArray signature(const FormFields &fields) const;
    /// True when `fields` carries a `sign` equal to the signature of the other fields.
    bool verify(const FormFields &fields) const;
    /// The same check over the common pairs only (from, timestamp, token, version): signed page
    /// links carry further, unsigned query pairs after the signature.
    bool verifyCommon(const FormFields &fields) const;

private:
    QByteArray m_salt;
};
