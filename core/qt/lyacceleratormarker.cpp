#include "lyacceleratormarker_p.h"

#include "lylocalizedstring.h"

QString removeAcceleratorMarker(const QString &label)
{
    // Not implemented yet: labels pass through.
    return label;
}

QString LyLocalizedString::removeAcceleratorMarker(const QString &label)
{
    return ::removeAcceleratorMarker(label);
}
