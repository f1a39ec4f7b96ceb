// The catalog validator and reader on arbitrary bytes: the validator must never read
// outside them, never take more than linear time, and whatever it accepts the reader
// must read without reading outside them or looping: every original looked up through
// the reader's index finds what the runtime's way finds, and every translation is
// decoded and the plural rule evaluated.
#include "lymoreader_p.h"
#include "lymovalidator_p.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // libFuzzer hands over exactly size bytes, so the sanitizer sees any read past them.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString verdict = lyValidateMoCatalog(bytes);
    // Deterministic: the same bytes, the same verdict.
    if (lyValidateMoCatalog(bytes) != verdict)
        __builtin_trap();
    if (!verdict.isNull())
        return 0;

    const LyI18nPrivate::MoReader reader(bytes);
    for (quint32 entry = 0; entry < reader.entryCount() && entry < 4096; ++entry) {
        const QByteArrayView key = LyI18nPrivate::MoReader::cString(reader.original(entry));
        const qsizetype separator = key.indexOf('\x04');
        const QByteArrayView context = separator < 0 ? QByteArrayView() : key.first(separator);
        const QByteArrayView msgid = separator < 0 ? key : key.sliced(separator + 1);
        // Both ways find the same entry, or both none (an original the file's table hides).
        if (reader.find(context, msgid) != reader.findAsRuntime(context, msgid))
            __builtin_trap();
        reader.decodeForms(reader.translation(entry));
    }
    for (quint64 n : {quint64(0), quint64(1), quint64(2), quint64(11), quint64(1000), ~quint64(0)})
        reader.pluralForms().form(n);
    return 0;
}
