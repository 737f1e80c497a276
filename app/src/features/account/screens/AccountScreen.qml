import QtQuick
import Qorvane.App

// "/account": the skeleton while the account loads (an error view with a retry when it takes
// too long), the error view when the load failed, or the account page. It owns the account's
// dialogs and sheets, which go with it when the tab is left.
Item {
    id: root
    objectName: "accountScreen"

    // Read through a `var`, as the sign-in screens do with theirs.
    readonly property var accountState: Account.state
    readonly property bool showsBody: root.accountState.loaded && root.accountState.hasAccount
    readonly property bool showsError: root.accountState.failed || (root.accountState.loaded && !root.accountState.hasAccount)
    // How long the skeleton waits before it offers a retry (tests shorten it).
    property int shimmerTimeoutMs: 12000

    function openEditProfile() {
        editProfileSheet.name = root.accountState.account.name
        editProfileSheet.email = root.accountState.account.email
        editProfileSheet.open()
    }

    // Each load gets a fresh skeleton, so its wait starts anew.
    Loader {
        objectName: "accountSkeleton"
        anchors.fill: parent
        active: root.accountState.loading
        sourceComponent: skeleton
        onLoaded: item.timeoutMs = Qt.binding(() => root.shimmerTimeoutMs)
    }
    AccountErrorView {
        anchors.fill: parent
        visible: root.showsError
        onRetry: Account.refresh()
    }
    Loader {
        anchors.fill: parent
        active: root.showsBody
        sourceComponent: body
        onLoaded: {
            // Qt 6.4's qmllint cannot see this one through (an id inside an inline or deferred part, or a loaded item).
            // qmllint disable
            item.editProfile.connect(root.openEditProfile)
            // qmllint enable
            item.changePassword.connect(changePasswordSheet.open)
            item.deleteAccount.connect(deleteDialog.open)
            item.signOut.connect(logoutDialog.open)
        }
    }
    Component { id: skeleton; TimedShimmer {} }
    Component { id: body; AccountBody {} }

    AccountConfirmDialog {
        id: logoutDialog
        objectName: "logoutDialog"
        parent: root
        title: Strings.tr("logout")
        message: "¿Estás seguro que quieres cerrar sesión?"
        confirmText: Strings.tr("logout")
        accent: "#FF9800"
        // The sign-in state's change takes the page to the welcome screen once the session is
        // gone; a failure to end it is said below.
        onConfirmed: Account.signOut()
    }
    AccountConfirmDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        parent: root
        title: Strings.tr("deleteAccount")
        message: Strings.tr("deleteAccountConfirm")
        confirmText: Strings.tr("deleteAccount")
        accent: "#FF4444"
        onConfirmed: Account.deleteAndSignOut()
    }
    ChangePasswordSheet { id: changePasswordSheet }
    EditProfileSheet { id: editProfileSheet }

    Connections {
        target: Account
        function onDeletionFinished(ok, error) {
            if (!ok)
                SnackbarQueue.show(error, { background: "#FF4444", icon: "error_outline" })
        }
        function onSignOutFailed(message) {
            SnackbarQueue.show(message, { background: "#FF4444", icon: "error_outline" })
        }
    }
}
