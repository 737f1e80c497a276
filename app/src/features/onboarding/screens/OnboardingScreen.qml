import QtQuick
import QtQuick.Controls.Basic
import Qorvane.App

// "/onboarding": the four-page introduction. Three illustrated pages and a use-case choice;
// finishing stores the choice and skipping only that it was seen (Introduction, C++), both then
// lead to the sign-in screen.
FocusScope {
    id: root
    objectName: "onboardingScreen"

    readonly property int lastPage: 3
    property int page: 0
    readonly property bool atLastPage: page === lastPage
    // Continuous motion runs only while somebody can see the page.
    readonly property bool seen: visible && Window.visibility !== Window.Minimized
                                 && Window.visibility !== Window.Hidden
    readonly property var useCases: [
        { id: "privacy", emoji: "🔐", key: "useCasePrivacy" },
        { id: "streaming", emoji: "📺", key: "useCaseStreaming" },
        { id: "censorship", emoji: "🚫", key: "useCaseCensorship" },
        { id: "all", emoji: "🌐", key: "useCaseAll" }
    ]

    // Each page's content fades in and slides up from 6 % below when the pager settles on it.
    property real contentProgress: 0
    NumberAnimation {
        id: contentIn
        target: root
        property: "contentProgress"
        from: 0
        to: 1
        duration: 500
        easing.type: Easing.OutCubic
    }

    function goTo(target) {
        if (target < 0 || target > lastPage)
            return
        pager.currentIndex = target
    }
    function next() {
        if (atLastPage)
            Introduction.finish()
        else
            goTo(page + 1)
    }

    Component.onCompleted: {
        Introduction.open()
        contentIn.start()
    }
    Component.onDestruction: Introduction.close()

    Connections {
        target: Introduction
        function onNeedChoice() {
            SnackbarQueue.show(Strings.tr("onboardingSelectUseCase"), { background: "#242436", duration: 3000 })
        }
    }

    AnimatedOnboardingBackground {
        anchors.fill: parent
        page: root.page
        running: root.seen
    }

    // Top bar: the page dots and "skip".
    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        height: skipButton.implicitHeight

        OnboardingDots {
            objectName: "onboardingDots"
            anchors.verticalCenter: parent.verticalCenter
            count: 4
            current: root.page
        }
        OnboardingTextButton {
            id: skipButton
            objectName: "onboardingSkipButton"
            anchors.right: parent.right
            label: Strings.tr("skip")
            onClicked: Introduction.skip()
        }
    }

    SwipeView {
        id: pager
        objectName: "onboardingPager"
        anchors.top: topBar.bottom
        anchors.bottom: bottomBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottomMargin: 16
        clip: true
        // The arrow keys and the buttons turn the pages; Tab goes to the controls.
        focusPolicy: Qt.NoFocus
        activeFocusOnTab: false
        Component.onCompleted: contentItem.highlightMoveDuration = 400

        onCurrentIndexChanged: {
            root.page = currentIndex
            contentIn.restart()
        }

        OnboardingInfoPage {
            title: Strings.tr("onboardingTitle1")
            subtitle: Strings.tr("onboardingSubtitle1")
            illustration: Component { ShieldIllustration {} }
            contentOpacity: root.page === 0 ? root.contentProgress : 1
            contentSlide: root.page === 0 ? (1 - root.contentProgress) * 0.06 : 0
        }
        OnboardingInfoPage {
            title: Strings.tr("onboardingTitle2")
            subtitle: Strings.tr("onboardingSubtitle2")
            illustration: Component { WorldMapIllustration {} }
            contentOpacity: root.page === 1 ? root.contentProgress : 1
            contentSlide: root.page === 1 ? (1 - root.contentProgress) * 0.06 : 0
        }
        OnboardingInfoPage {
            title: Strings.tr("onboardingTitle3")
            subtitle: Strings.tr("onboardingSubtitle3")
            illustration: Component { PrivacyIllustration {} }
            contentOpacity: root.page === 2 ? root.contentProgress : 1
            contentSlide: root.page === 2 ? (1 - root.contentProgress) * 0.06 : 0
        }
        // The use-case page.
        Item {
            id: useCasePage
            // Its cards take the keyboard only while the page is the one shown.
            enabled: SwipeView.isCurrentItem
            opacity: root.page === 3 ? root.contentProgress : 1
            transform: Translate { y: root.page === 3 ? (1 - root.contentProgress) * 0.06 * useCasePage.height : 0 }

            Flickable {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                contentHeight: useCaseColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Column {
                    id: useCaseColumn
                    width: parent.width
                    spacing: 0
                    Item { width: 1; height: 16 }
                    Label {
                        width: parent.width
                        text: Strings.tr("onboardingTitle4")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: "white"
                        font.pixelSize: 30
                        font.weight: Font.ExtraBold
                        font.letterSpacing: -0.8
                        lineHeight: 1.2
                    }
                    Item { width: 1; height: 8 }
                    Label {
                        width: parent.width
                        text: Strings.tr("onboardingSubtitle4")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: "#AAAAAC"
                        font.pixelSize: 15
                    }
                    Item { width: 1; height: 28 }
                    Grid {
                        id: grid
                        columns: 2
                        spacing: 12
                        anchors.horizontalCenter: parent.horizontalCenter
                        readonly property real cellWidth: (Math.min(parent.width, 520) - spacing) / 2
                        // Qt 6.4's qmllint cannot see outer ids and model roles from a delegate.
                        // qmllint disable unqualified
                        Repeater {
                            model: root.useCases
                            OnboardingUseCaseCard {
                                required property var modelData
                                objectName: "useCase:" + modelData.id
                                width: grid.cellWidth
                                emoji: modelData.emoji
                                label: Strings.tr(modelData.key)
                                selected: Introduction.selectedUseCase === modelData.id
                                onClicked: Introduction.chooseUseCase(modelData.id)
                            }
                        }
                        // qmllint enable unqualified
                    }
                    Item { width: 1; height: 16 }
                }
            }
        }
    }

    // Bottom bar: back and the main action.
    Item {
        id: bottomBar
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 16 + 8
        height: 52

        AbstractButton {
            id: backButton
            objectName: "onboardingBackButton"
            anchors.left: parent.left
            width: 120
            height: 52
            enabled: root.page > 0
            opacity: enabled ? 1 : 0
            focusPolicy: Qt.StrongFocus
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Accessible.role: Accessible.Button
            Accessible.name: Strings.tr("back")
            Accessible.onPressAction: if (enabled) clicked()
            Keys.onReturnPressed: if (enabled) clicked()
            Keys.onEnterPressed: if (enabled) clicked()
            onClicked: root.goTo(root.page - 1)

            background: Rectangle {
                radius: 12
                color: backButton.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                border.width: backButton.visualFocus ? 2 : 1
                border.color: backButton.visualFocus ? "#6C63FF" : "#454560"
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    QorIcon { name: "arrow_back"; size: 18; color: "#AAAAAC"; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: Strings.tr("back")
                        color: "#AAAAAC"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }

        OnboardingButton {
            id: mainButton
            objectName: "onboardingMainButton"
            focus: true
            anchors.right: parent.right
            // On the first page the back button keeps its place but no gap is kept before it.
            width: parent.width - backButton.width - (root.page > 0 ? 12 : 0)
            height: 52
            label: root.atLastPage ? Strings.tr("getStarted") : Strings.tr("next")
            iconName: root.atLastPage ? "rocket_launch" : "arrow_forward"
            iconFirst: false
            busy: Introduction.completing
            shadowOpacity: 0.3
            onClicked: root.next()
            Behavior on width { NumberAnimation { duration: 200 } }
        }
    }

    Keys.onLeftPressed: goTo(page - 1)
    Keys.onRightPressed: goTo(page + 1)
}
