// Any request body or query string through the service's form decoder, and the typed reads of its fields.
#include "apirequest.h"
#include "formdecoder.h"
#include "fuzzsupport.h"

#include <QTextCodec>

namespace
{

// Converts with the codec for MIB 106 and returns true only when no byte was invalid and no
// incomplete sequence is left at the end.
bool isUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Percent-encodes both key and value, so '+', '&', '=' and '%' in them are escaped and the output
// decodes the same whether or not '+' means a space.
QByteArray encode(const FormFields &fields)
{
    QByteArray out;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += it.key().toPercentEncoding() + '=' + it.value().toPercentEncoding();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzzBytes(data, size);
    // The same input runs through both ways of reading '+'.
    for (const bool plusIsSpace : {true, false}) {
        FormFields fields;
        // Input that the decoder refuses is not checked any further.
        if (!FormDecoder::decode(text, plusIsSpace, &fields))
            continue;
        ApiRequest request;
        request.fields = fields;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            FUZZ_CHECK(!it.key().isEmpty());
            FUZZ_CHECK(isUtf8(it.key()) && isUtf8(it.value()));
            // The typed reads are only run, to catch crashes; their results are not checked.
            request.integer(it.key().constData());
            request.number(it.key().constData());
            request.text(it.key().constData());
        }
        // What was decoded, encoded again, decodes to the same fields in either mode.
        FormFields again;
        FUZZ_CHECK(FormDecoder::decode(encode(fields), true, &again));
        FUZZ_CHECK(again == fields);
        FUZZ_CHECK(FormDecoder::decode(encode(fields), false, &again));
        FUZZ_CHECK(again == fields);
    }
    return 0;
}
