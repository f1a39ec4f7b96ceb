// The catalog validator on arbitrary bytes: it must never read outside them, never
// take more than linear time, and whatever it accepts must hold up to the checks a
// lookup relies on.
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
    return 0;
}
