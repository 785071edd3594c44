// The Quorvantile filter's panel in Shotcut: the show file, the frame rate
// (0: the clip's), the stage aspect and whether a show that cannot be read
// lets the video pass.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.2
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut
import org.shotcut.qml 1.0 as Shotcut

Item {
    id: quorvantileRoot

    // The filter's parameters (host/frei0r/filter_parameters.h): each one's
    // default, and for a number the values it takes, or its choices, and
    // the factor it is shown by here.
    readonly property var parameters: ({
        "show": {"type": "string", "default": ""},
        "rate": {"type": "double", "default": 0, "minimum": 0, "maximum": 1, "scale": 1000},
        "aspect": {"type": "double", "default": 0.75, "choices": [0.75, 0.5625]},
        "passthrough": {"type": "bool", "default": 0}
    })
    property url settingsOpenPath: 'file:///' + settings.openPath
    property bool blockUpdate: true

    // Context properties are not seen inside the dialog's handler on some Qt versions.
    signal fileOpened(string path)

    function fileName(path) {
        var parts = path.split('/');
        return parts[parts.length - 1];
    }

    function setControls() {
        blockUpdate = true;
        var show = filter.get('show');
        if (show) {
            showLabel.text = fileName(show);
            showLabel.color = activePalette.text;
            showTip.text = show;
        } else {
            showLabel.text = qsTr('No show file');
            showLabel.color = 'red';
            showTip.text = qsTr('Click "Open..." to choose a show file (.qvs).');
        }
        rateSpinner.value = filter.getDouble('rate') * parameters.rate.scale;
        var aspect = parameters.aspect.choices.indexOf(filter.getDouble('aspect'));
        aspectCombo.currentIndex = aspect < 0 ? 0 : aspect;
        passCheck.checked = filter.getDouble('passthrough') >= 0.5;
        blockUpdate = false;
    }

    width: 350
    height: 150
    onFileOpened: settings.openPath = path
    Component.onCompleted: {
        if (filter.isNew) {
            for (var name in parameters)
                filter.set(name, parameters[name]["default"]);
        }
        setControls();
    }

    SystemPalette {
        id: activePalette

        colorGroup: SystemPalette.Active
    }

    Shotcut.File {
        id: showFile
    }

    FileDialog {
        id: fileDialog

        modality: application.dialogModality
        selectMultiple: false
        selectFolder: false
        selectExisting: true
        title: qsTr('Open Show File')
        folder: settingsOpenPath
        nameFilters: ['Quorvantile shows (*.qvs)', 'All Files (*)']
        onAccepted: {
            showFile.url = fileDialog.fileUrl;
            quorvantileRoot.fileOpened(showFile.path);
            filter.set('show', showFile.filePath);
            setControls();
        }
    }

    GridLayout {
        columns: 3
        anchors.fill: parent
        anchors.margins: 8

        Shotcut.Button {
            text: qsTr('Open...')
            Layout.alignment: Qt.AlignRight
            onClicked: fileDialog.open()
        }

        Label {
            id: showLabel

            Layout.columnSpan: 2
            Layout.fillWidth: true

            Shotcut.HoverTip {
                id: showTip
            }
        }

        Label {
            text: qsTr('Frame rate')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.SliderSpinner {
            id: rateSpinner

            minimumValue: parameters.rate.minimum * parameters.rate.scale
            maximumValue: parameters.rate.maximum * parameters.rate.scale
            decimals: 3
            suffix: ' fps'
            onValueChanged: if (!blockUpdate) filter.set('rate', value / parameters.rate.scale)
        }

        Shotcut.UndoButton {
            onClicked: rateSpinner.value = parameters.rate["default"] * parameters.rate.scale
        }

        Label {
            text: qsTr('Stage aspect')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.ComboBox {
            id: aspectCombo

            implicitWidth: 180
            model: [qsTr('4:3'), qsTr('16:9')]
            onActivated: filter.set('aspect', parameters.aspect.choices[currentIndex])
        }

        Shotcut.UndoButton {
            onClicked: {
                aspectCombo.currentIndex = 0;
                filter.set('aspect', parameters.aspect["default"]);
            }
        }

        CheckBox {
            id: passCheck

            Layout.columnSpan: 3
            text: qsTr('Pass the video through when the show cannot be read')
            onClicked: filter.set('passthrough', checked ? 1 : 0)
        }

        Item {
            Layout.fillHeight: true
            Layout.columnSpan: 3
        }
    }

    Connections {
        function onChanged() {
            setControls();
        }

        target: filter
    }
}
