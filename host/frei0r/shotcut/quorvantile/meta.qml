// The Quorvantile frei0r filter in Shotcut's filter list.
import QtQuick 2.0
import org.shotcut.qml 1.0

Metadata {
    type: Metadata.Filter
    name: qsTr("Quorvantile Show")
    keywords: qsTr('pictures animation slide show', 'search keywords for the Quorvantile Show video filter') + ' quorvantile qvs'
    mlt_service: "frei0r.quorvantile"
    objectName: "quorvantile"
    qml: "ui.qml"
}
