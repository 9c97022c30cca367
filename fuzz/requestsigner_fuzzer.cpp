// The request signature on both ends: any decoded form signed and checked by the service, and any
// parameter values signed by the program and checked by the service after its form decoder.
#include "core/online/myapp.h"
#include "formdecoder.h"
#include "fuzzsupport.h"
#include "requestsigner.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList f = fuzzFields(data, size, 6);
    const QString salt = f.at(5);
    const RequestSigner signer(salt);

    FormFields fields;
    if (FormDecoder::decode(fuzzBytes(data, size), true, &fields)) {
        const QByteArray signature = signer.signature(fields);
        FUZZ_CHECK(signature.size() == 32);
        fields.insert("sign", signature);
        FUZZ_CHECK(signer.verify(fields));
        fields.insert("sign", signature.toUpper());
        FUZZ_CHECK(signer.verify(fields));
        fields.insert("sign", QByteArray(signature).replace(0, 1, signature.at(0) == '0' ? "1" : "0"));
        FUZZ_CHECK(!signer.verify(fields));
        fields.remove("sign");
        FUZZ_CHECK(!signer.verify(fields));
        signer.verifyCommon(fields);
    }

    // The program's body as the service reads it.
    myApp::Params params;
    params.insert(QStringLiteral("title"), f.at(0));
    params.insert(QStringLiteral("content"), f.at(1));
    params.insert(QStringLiteral("username"), f.at(2));
    myApp::Signing signing;
    signing.timestamp = qint64(size) * 1000003;
    signing.token = f.at(3);
    signing.version = f.at(4);
    signing.salt = salt;
    const QByteArray body = myApp::signParams(params, signing).toUtf8();
    FormFields received;
    FUZZ_CHECK(FormDecoder::decode(body, true, &received));
    FUZZ_CHECK(signer.verify(received));
    FUZZ_CHECK(received.value("title") == f.at(0).toUtf8());
    FUZZ_CHECK(received.value("content") == f.at(1).toUtf8());
    FUZZ_CHECK(received.value("token") == f.at(3).toUtf8());
    FUZZ_CHECK(received.value("from") == "pc");
    FUZZ_CHECK(QString::fromLatin1(signer.signature(received)) ==
               myApp::digest(myApp::withCommon(params, signing), salt));
    return 0;
}
