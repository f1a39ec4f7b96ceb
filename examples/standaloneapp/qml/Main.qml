import QtQml 2.15

// The QML part of the application: i18n() calls answered by the LyLocalizedContext of
// the root context, and a qsTr() answered by the translator for the context "Main".
QtObject {
    readonly property var texts: [
        qsTr("Welcome"),
        i18nc("@title:window", "Note editor"),
        i18np("One attachment", "%1 attachments", 2),
        // TRANSLATORS: "File|Open" is the menu path; translate both parts.
        xi18nc("@info", "Choose <interface>File|Open</interface> to load a note"),
        i18n("Last saved: %1", "12:30"),
        i18ncp("@info:status", "%1 note was deleted from %2", "%1 notes were deleted from %2", 2, "Inbox")
    ]
}
