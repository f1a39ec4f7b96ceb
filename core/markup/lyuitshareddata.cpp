#include "lyuitshareddata_p.h"

#include "lyuitsetup_p.h"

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
        // TRANSLATORS: Key name in shortcuts: the Alt key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Alt"),
        // TRANSLATORS: Key name in shortcuts: the AltGr key (right Alt, for third characters), as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "AltGr"),
        // TRANSLATORS: Key name in shortcuts: the Backspace key (deletes before the cursor), as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Backspace"),
        // TRANSLATORS: Key name in shortcuts: the Caps Lock key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "CapsLock"),
        // TRANSLATORS: Key name in shortcuts: the Control key, the full word, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Control"),
        // TRANSLATORS: Key name in shortcuts: the Control key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Ctrl"),
        // TRANSLATORS: Key name in shortcuts: the Delete key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Del"),
        // TRANSLATORS: Key name in shortcuts: the Delete key, the full word, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Delete"),
        // TRANSLATORS: Key name in shortcuts: the Down arrow key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Down"),
        // TRANSLATORS: Key name in shortcuts: the End key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "End"),
        // TRANSLATORS: Key name in shortcuts: the Enter key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Enter"),
        // TRANSLATORS: Key name in shortcuts: the Escape key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Esc"),
        // TRANSLATORS: Key name in shortcuts: the Escape key, the full word, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Escape"),
        // TRANSLATORS: Key name in shortcuts: the Home key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Home"),
        // TRANSLATORS: Key name in shortcuts: the Hyper modifier key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Hyper"),
        // TRANSLATORS: Key name in shortcuts: the Insert key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Ins"),
        // TRANSLATORS: Key name in shortcuts: the Insert key, the full word, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Insert"),
        // TRANSLATORS: Key name in shortcuts: the Left arrow key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Left"),
        // TRANSLATORS: Key name in shortcuts: the Menu key (opens the context menu), as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Menu"),
        // TRANSLATORS: Key name in shortcuts: the Meta modifier key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Meta"),
        // TRANSLATORS: Key name in shortcuts: the Num Lock key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "NumLock"),
        // TRANSLATORS: Key name in shortcuts: the Page Down key, the full words, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PageDown"),
        // TRANSLATORS: Key name in shortcuts: the Page Up key, the full words, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PageUp"),
        // TRANSLATORS: Key name in shortcuts: the Page Down key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PgDown"),
        // TRANSLATORS: Key name in shortcuts: the Page Up key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PgUp"),
        // TRANSLATORS: Key name in shortcuts: the Pause/Break key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PauseBreak"),
        // TRANSLATORS: Key name in shortcuts: the Print Screen key, the full words, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PrintScreen"),
        // TRANSLATORS: Key name in shortcuts: the Print Screen key, abbreviated, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "PrtScr"),
        // TRANSLATORS: Key name in shortcuts: the Return key of the main keyboard, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Return"),
        // TRANSLATORS: Key name in shortcuts: the Right arrow key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Right"),
        // TRANSLATORS: Key name in shortcuts: the Scroll Lock key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "ScrollLock"),
        // TRANSLATORS: Key name in shortcuts: the Shift key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Shift"),
        // TRANSLATORS: Key name in shortcuts: the space bar, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Space"),
        // TRANSLATORS: Key name in shortcuts: the Super modifier key (the system logo key), as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Super"),
        // TRANSLATORS: Key name in shortcuts: the System Request key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "SysReq"),
        // TRANSLATORS: Key name in shortcuts: the Tab key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Tab"),
        // TRANSLATORS: Key name in shortcuts: the Up arrow key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Up"),
        // TRANSLATORS: Key name in shortcuts: the Windows logo key, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "Win"),
        // TRANSLATORS: Key name in shortcuts: the function key F1, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F1"),
        // TRANSLATORS: Key name in shortcuts: the function key F2, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F2"),
        // TRANSLATORS: Key name in shortcuts: the function key F3, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F3"),
        // TRANSLATORS: Key name in shortcuts: the function key F4, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F4"),
        // TRANSLATORS: Key name in shortcuts: the function key F5, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F5"),
        // TRANSLATORS: Key name in shortcuts: the function key F6, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F6"),
        // TRANSLATORS: Key name in shortcuts: the function key F7, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F7"),
        // TRANSLATORS: Key name in shortcuts: the function key F8, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F8"),
        // TRANSLATORS: Key name in shortcuts: the function key F9, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F9"),
        // TRANSLATORS: Key name in shortcuts: the function key F10, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F10"),
        // TRANSLATORS: Key name in shortcuts: the function key F11, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F11"),
        // TRANSLATORS: Key name in shortcuts: the function key F12, as keyboards label it.
        lyi18ndc(ownDomain, "keyboard-key-name", "F12"),
    };
    for (const LyLocalizedString &key : keys)
        keyLabels.insert(QString::fromUtf8(key.untranslatedText()).trimmed().toLower(), key);

    // The terminal format shares the plain delimiter message.
    // TRANSLATORS: Joins the keys of a keyboard shortcut in plain text, as in Ctrl+S.
    shortcutDelimiters.insert(Lyuit::FormatPlain, lyi18ndc(ownDomain, "shortcut-key-delimiter/plain", "+"));
    shortcutDelimiters.insert(Lyuit::FormatTerm, shortcutDelimiters.value(Lyuit::FormatPlain));
    // TRANSLATORS: Joins the keys of a keyboard shortcut in rich text (HTML), as in Ctrl+S.
    shortcutDelimiters.insert(Lyuit::FormatRich, lyi18ndc(ownDomain, "shortcut-key-delimiter/rich", "+"));
    // TRANSLATORS: Joins the steps of a path through the user interface in plain text, as in
    // File→Open. Use an arrow that points in your writing direction.
    pathDelimiters.insert(Lyuit::FormatPlain, lyi18ndc(ownDomain, "gui-path-delimiter/plain", "→"));
    pathDelimiters.insert(Lyuit::FormatTerm, pathDelimiters.value(Lyuit::FormatPlain));
    // TRANSLATORS: Joins the steps of a path through the user interface in rich text (HTML), as in
    // File→Open. Use an arrow that points in your writing direction.
    pathDelimiters.insert(Lyuit::FormatRich, lyi18ndc(ownDomain, "gui-path-delimiter/rich", "→"));
}

LyuitSharedData::~LyuitSharedData()
{
    // The setups go first: only the registry destroys them.
    for (LyuitSetup *setup : std::as_const(setupsByDomain))
        LyuitSetupPrivate::destroy(setup);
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
