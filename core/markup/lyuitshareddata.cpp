#include "lyuitshareddata_p.h"

#include "lyuitsetup.h"

#include <algorithm>

using LyuitNames::ownDomain;

LyuitEntityResolver::~LyuitEntityResolver() = default;

QString LyuitEntityResolver::resolveUndeclaredEntity(const QString &name)
{
    return entityMap.value(name);
}

namespace
{
struct RoleCues {
    const char *role;
    std::initializer_list<const char *> cues;
};
}

LyuitSharedData::LyuitSharedData()
{
    // Entities: the five XML specials also have an inverse entry, so rendered text
    // can be turned back into references; nbsp only resolves.
    const std::pair<const char *, char16_t> specials[] = {
        {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"apos", u'\''}, {"quot", u'"'}};
    for (const auto &[name, character] : specials) {
        entityTexts.insert(QLatin1String(name), QString(QChar(character)));
        entityNames.insert(QString(QChar(character)), QLatin1String(name));
    }
    entityTexts.insert(QStringLiteral("nbsp"), QString(QChar(0x00A0)));
    entityResolver.entityMap = entityTexts;

    // UI markers. Role and cue numbers follow the order of the tables, from 1;
    // 0 stands for "none".
    static const char *const cueNames[] = {
        "button", "inmenu", "intoolbar", "window", "menu", "tab", "group", "column", "row", "slider",
        "spinbox", "listbox", "textbox", "chooser", "check", "radio", "inlistbox", "intable", "inrange", "intext",
        "valuesuffix", "tooltip", "whatsthis", "placeholder", "status", "progress", "tipoftheday", "usagetip",
        "credit", "shell"};
    int cueNumber = 0;
    for (const char *cue : cueNames)
        markerCues.insert(QLatin1String(cue), ++cueNumber);

    const RoleCues roles[] = {
        {"action", {"button", "inmenu", "intoolbar"}},
        {"title", {"window", "menu", "tab", "group", "column", "row"}},
        {"option", {"check", "radio"}},
        {"label", {"slider", "spinbox", "listbox", "textbox", "chooser"}},
        {"item", {"inmenu", "inlistbox", "intable", "inrange", "intext", "valuesuffix"}},
        {"info", {"tooltip", "whatsthis", "placeholder", "status", "progress", "tipoftheday", "usagetip", "credit",
                  "shell"}},
    };
    int roleNumber = 0;
    for (const RoleCues &entry : roles) {
        markerRoles.insert(QLatin1String(entry.role), ++roleNumber);
        QSet<int> &cues = roleCues[roleNumber];
        for (const char *cue : entry.cues)
            cues.insert(markerCues.value(QLatin1String(cue)));
    }

    const std::pair<const char *, Lyuit::VisualFormat> formats[] = {{"undefined", Lyuit::FormatUndefined},
                                                                    {"plain", Lyuit::FormatPlain},
                                                                    {"rich", Lyuit::FormatRich},
                                                                    {"term", Lyuit::FormatTerm}};
    for (const auto &[name, format] : formats) {
        markerFormats.insert(QLatin1String(name), format);
        formatNames.insert(format, QLatin1String(name));
    }

    // Key names and delimiters are messages of the library's own catalog, written out
    // as calls so that message extraction finds them.
    const LyLocalizedString keys[] = {
        lyi18ndc(ownDomain, "keyboard-key-name", "Alt"),
        lyi18ndc(ownDomain, "keyboard-key-name", "AltGr"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Backspace"),
        lyi18ndc(ownDomain, "keyboard-key-name", "CapsLock"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Control"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Ctrl"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Del"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Delete"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Down"),
        lyi18ndc(ownDomain, "keyboard-key-name", "End"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Enter"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Esc"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Escape"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Home"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Hyper"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Ins"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Insert"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Left"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Menu"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Meta"),
        lyi18ndc(ownDomain, "keyboard-key-name", "NumLock"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PageDown"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PageUp"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PgDown"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PgUp"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PauseBreak"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PrintScreen"),
        lyi18ndc(ownDomain, "keyboard-key-name", "PrtScr"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Return"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Right"),
        lyi18ndc(ownDomain, "keyboard-key-name", "ScrollLock"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Shift"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Space"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Super"),
        lyi18ndc(ownDomain, "keyboard-key-name", "SysReq"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Tab"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Up"),
        lyi18ndc(ownDomain, "keyboard-key-name", "Win"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F1"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F2"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F3"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F4"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F5"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F6"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F7"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F8"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F9"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F10"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F11"),
        lyi18ndc(ownDomain, "keyboard-key-name", "F12"),
    };
    for (const LyLocalizedString &key : keys)
        keyLabels.insert(QString::fromUtf8(key.untranslatedText()).trimmed().toLower(), key);

    // The terminal format shares the plain delimiter message.
    shortcutDelimiters.insert(Lyuit::FormatPlain, lyi18ndc(ownDomain, "shortcut-key-delimiter/plain", "+"));
    shortcutDelimiters.insert(Lyuit::FormatTerm, shortcutDelimiters.value(Lyuit::FormatPlain));
    shortcutDelimiters.insert(Lyuit::FormatRich, lyi18ndc(ownDomain, "shortcut-key-delimiter/rich", "+"));
    pathDelimiters.insert(Lyuit::FormatPlain, lyi18ndc(ownDomain, "gui-path-delimiter/plain", "→"));
    pathDelimiters.insert(Lyuit::FormatTerm, pathDelimiters.value(Lyuit::FormatPlain));
    pathDelimiters.insert(Lyuit::FormatRich, lyi18ndc(ownDomain, "gui-path-delimiter/rich", "→"));
}

LyuitSharedData::~LyuitSharedData()
{
    // The setups go first: their destructor is private to this registry.
    for (LyuitSetup *setup : std::as_const(setupsByDomain))
        delete setup;
}

LyuitSharedData &LyuitSharedData::instance()
{
    static LyuitSharedData data;
    return data;
}

QString attributeKey(QStringList names)
{
    if (names.isEmpty())
        return QStringLiteral("[]");
    std::sort(names.begin(), names.end());
    return QLatin1Char('[') + names.join(QLatin1Char(' ')) + QLatin1Char(']');
}

QString clipForLog(const QString &text)
{
    constexpr int maxLength = 80;
    if (text.size() > maxLength)
        return text.left(maxLength) + QLatin1String("...");
    return text;
}
