import QtQuick
import Qorvane.App

// "/settings/ipv6-leak-test": whether the device reaches the internet over IPv6 beside the tunnel.
Item {
    id: root
    objectName: "ipv6LeakTestScreen"
    Ipv6LeakTestController { id: check }
    LeakCheckPage {
        anchors.fill: parent
        controller: check
        title: "Test de fugas IPv6"
        heading: "Verificacion de fugas IPv6"
        subline: "Comprueba que el trafico IPv6 este protegido por el tunel VPN"
        idleIcon: "public"
        idleColor: "#8B5CF6"
        stepLabels: ["Conectando a endpoint IPv6...", "Analizando conectividad...", "Determinando resultado..."]
        leakHeadline: "Fuga IPv6 detectada"
        cleanHeadline: "IPv6 protegido"
    }
}
