// The QML context object's family in the same argument positions, and Qt's QML calls.
import QtQuick 2.15

Item {
    // TRANSLATORS: from QML
    property string a: i18n("qml text 1")
    property string b: i18nc("@label", "qml text 2")
    property string c: i18np("qml text 3", "qml plural 3", 3)
    property string d: i18ndcp("domain", "qml context 4", "qml text 4", "qml plural 4", 4)
    property string e: xi18nc("@info", "qml <filename>text</filename> 5")
    //: window title
    property string f: qsTr("qsTr text")
    property string g: qsTr("qsTr text", "qsTr disambiguation")
    property string h: qsTranslate("Page", "qsTranslate text")
    property string i: qsTranslate("Page", "qsTranslate text", "qsTranslate disambiguation")
    property string j: `template ${a}`
    property var r: /re+gex/
}
