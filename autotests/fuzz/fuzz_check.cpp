// The readers of `lyi18n check` that see a file's raw bytes: the scan for the entries'
// positions (and the walk through string literals to a column), the placeholder and C
// conversion reading, and the account of broken markup.
//
// Input fields (see fuzzinput.h): the bytes of a .po file, then a translation's text.
#include "fuzzinput.h"

#include "checkpofile.h"
#include "checkrules.h"
#include "lyuitsetup_p.h"

#include <LyuitSetup>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QByteArray file = input.bytes(0);
    const QString text = input.text(1);

    const CheckPoFile::Layout layout(file);
    const qsizetype lines = file.count('\n') + 1;
    for (const QByteArray &domain : layout.domains()) {
        for (const CheckPoFile::EntryLayout &entry : layout.entries(domain)) {
            for (const qsizetype offset : entry.formOffsets) {
                for (const qsizetype at : {qsizetype(0), qsizetype(1), qsizetype(7), file.size()}) {
                    const auto [line, column] = layout.position(offset, at, true);
                    if (line < 0 || line > lines || column < 0 || (line == 0) != (column == 0))
                        std::abort();
                }
            }
        }
    }

    for (const CheckRules::Placeholder &placeholder : CheckRules::placeholders(text)) {
        if (placeholder.number < 1)
            std::abort();
    }
    CheckRules::hasAcceleratorMarker(text);
    const CheckRules::Markup markup = CheckRules::readMarkup(text);
    if (!markup.error.isEmpty() && (markup.errorPosition < 0 || markup.errorPosition > text.size()))
        std::abort();
    static const QHash<QString, LyuitTagDef> &tagDefs =
        LyuitSetupPrivate::get(Lyuit::setupForDomain(QByteArrayLiteral("lyi18n-fuzz"))).tagDefs;
    CheckRules::Markup source;
    if (CheckRules::isMarkedUp(QString::fromUtf8(file.left(200)), source))
        CheckRules::compareMarkup(CheckRules::combineSources(source.elements, source.elements), markup.elements, tagDefs,
                                  {QStringLiteral("app")});
    return 0;
}
