import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ApplicationWindow {
    id: window
    objectName: "window"
    width: 520
    height: 300
    visible: true
    // A tr() text: Qt asks the installed LyLocalizedTranslator, which monitors "Main".
    title: qsTr("QML example")
    // Laid out right to left when the application is (the pseudo-language ar_XB).
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // The i18n() calls go to the LyLocalizedContext of the root context. When the
    // languages change, every binding that called it is evaluated again, and so is the
    // qsTr() title: the window follows LyLocalizedString::setLanguages() by itself.
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label {
            objectName: "greeting"
            font.pixelSize: 20
            text: i18n("Hello, %1!", "QML")
        }
        Label {
            objectName: "selection"
            text: i18ncp("@info:status", "%1 item selected", "%1 items selected", files.count)
        }
        Label {
            objectName: "copied"
            text: i18np("%1 file was copied to %2.", "%1 files were copied to %2.", 5, "/tmp")
        }
        Label {
            objectName: "hint"
            textFormat: Text.RichText
            // @info asks for rich text: the markup becomes HTML for the label.
            text: xi18nc("@info", "Press <shortcut>Ctrl+S</shortcut> to save <filename>%1</filename>.", "notes.txt")
        }
        ListModel {
            id: files
            ListElement { name: "a.txt" }
            ListElement { name: "b.txt" }
        }
        RowLayout {
            Label {
                objectName: "languageLabel"
                text: i18n("Language")
            }
            // Each language under its own name, which stays the same whatever the
            // window's language is.
            ComboBox {
                objectName: "languageBox"
                model: languageSwitch.languages
                textRole: "name"
                valueRole: "code"
                implicitContentWidthPolicy: ComboBox.WidestText
                currentIndex: languageSwitch.currentIndex
                onActivated: languageSwitch.setLanguage(currentValue)
            }
            Button {
                objectName: "openButton"
                text: i18nc("@action:button", "Open")
            }
        }
    }
}
